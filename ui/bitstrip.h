// A card's bits drawn as a strip of cells coloured by what each bit is (parity, facility code,
// card number, issue level, OEM code), with a legend below; told to a screen reader in words.
#pragma once

#include "filter/cardformats.h"

#include <QWidget>

class BitStrip : public QWidget {
    Q_OBJECT

public:
    explicit BitStrip(QWidget* parent = nullptr);

    // The card's bits as the format reads them; no format clears the strip.
    void setCard(const cardformats::Format* format, const QString& bits);
    // The strip in words: "C1k35s: bits 1 to 2, parity; bits 3 to 14, facility code 123; ...".
    QString description() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<cardformats::BitRole> roles_;
    QString bits_;
    QString description_;
};
