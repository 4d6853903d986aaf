// "Find the card's format", on the Card Formats tab: a card's bits (typed, or the last card GET
// ID read in quiet mode), the formats they fit, and "Use this format", which puts the format's
// bit counts and filter mask into the form as if typed. Which formats fit and what a format
// sets are the card-format table's; the panel shows them.
#pragma once

#include "filter/cardformats.h"

#include <QPointer>
#include <QWidget>

class BitStrip;
class FormModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CardFormatPanel : public QWidget {
    Q_OBJECT

public:
    // On the tab page `page`, below its information box; opened over the page by its button.
    CardFormatPanel(FormModel& model, QWidget* page);

    // The card's bits, first bit first, as the panel reads them now.
    QString bits() const { return bits_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // The panel's content, made when the panel is first opened: a run that never opens it
    // (the unattended run) pays only for its button.
    void makeContent();
    void showCard(const QString& bits);
    void bitsTyped();
    void hexTyped();
    void refresh();
    void formatChosen();
    void useFormat();
    const cardformats::Format* chosenFormat() const;

    FormModel& model_;
    // What the user's file of formats had refused, said in the panel.
    QStringList userFileProblems_;
    cardformats::FormatTable table_;
    QString bits_;

    QPushButton* open_;
    QWidget* content_ = nullptr;
    QLineEdit* bitsField_ = nullptr;
    QLineEdit* hexField_ = nullptr;
    QLineEdit* countField_ = nullptr;
    QTableWidget* fitting_ = nullptr;
    QLabel* reason_ = nullptr;
    QPushButton* use_ = nullptr;
    BitStrip* strip_ = nullptr;
    // The information box's widgets, hidden while the panel is open.
    QList<QPointer<QWidget>> steppedAside_;
};
