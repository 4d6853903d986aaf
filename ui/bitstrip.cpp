#include "ui/bitstrip.h"

#include <QAccessible>
#include <QPainter>

namespace {

using cardformats::BitRole;

constexpr int kCellHeight = 18;
constexpr int kLegendHeight = 16;

// Light fills with black digits: legible on a light or a dark window alike, and far enough
// apart in hue and lightness to be told apart.
QColor fill(BitRole role) {
    switch (role) {
    case BitRole::Parity:
        return QColor(0xF4, 0xB1, 0x83);
    case BitRole::Facility:
        return QColor(0x9D, 0xC3, 0xE6);
    case BitRole::Card:
        return QColor(0xA9, 0xD1, 0x8E);
    case BitRole::Issue:
        return QColor(0xFF, 0xE0, 0x70);
    case BitRole::Oem:
        return QColor(0xD5, 0xB3, 0xE8);
    case BitRole::Fixed:
    case BitRole::Unused:
        break;
    }
    return QColor(0xDD, 0xDD, 0xDD);
}

} // namespace

BitStrip::BitStrip(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("The card's bits by field"));
}

QSize BitStrip::sizeHint() const {
    return {400, kCellHeight + kLegendHeight + 4};
}

void BitStrip::setCard(const cardformats::Format* format, const QString& bits) {
    roles_ =
        format && format->bits == bits.size() ? cardformats::bitRoles(*format) : QList<BitRole>();
    bits_ = roles_.isEmpty() ? QString() : bits;
    QStringList runs;
    for (qsizetype first = 0; first < roles_.size();) {
        qsizetype last = first;
        while (last + 1 < roles_.size() && roles_.at(last + 1) == roles_.at(first))
            ++last;
        QString run = first == last ? QStringLiteral("bit %1").arg(first + 1)
                                    : QStringLiteral("bits %1 to %2").arg(first + 1).arg(last + 1);
        runs << run + QStringLiteral(", ") + cardformats::roleName(roles_.at(first));
        first = last + 1;
    }
    description_ = runs.isEmpty()
                       ? QString()
                       : format->name + QStringLiteral(": ") + runs.join(QStringLiteral("; "));
    setAccessibleDescription(description_);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    update();
}

QString BitStrip::description() const {
    return description_;
}

void BitStrip::paintEvent(QPaintEvent*) {
    if (roles_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const qreal cell = qreal(width() - 1) / roles_.size();
    QFont digits = font();
    digits.setPixelSize(qMax(7, qMin(11, int(cell) - 1)));
    painter.setFont(digits);
    for (qsizetype i = 0; i < roles_.size(); ++i) {
        const QRectF box(i * cell, 0, cell, kCellHeight);
        painter.fillRect(box, fill(roles_.at(i)));
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, bits_.mid(i, 1));
    }
    // The legend: one swatch and name for each kind of bit the format has.
    QList<BitRole> shown;
    for (BitRole role : roles_)
        if (!shown.contains(role))
            shown << role;
    painter.setFont(font());
    qreal x = 0;
    const qreal y = kCellHeight + 4;
    for (BitRole role : shown) {
        const QRectF swatch(x, y + 3, 10, 10);
        painter.fillRect(swatch, fill(role));
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawRect(swatch);
        const QString name = cardformats::roleName(role);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPointF(x + 14, y + 12), name);
        x += 24 + fontMetrics().horizontalAdvance(name);
    }
}
