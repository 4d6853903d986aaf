#include "ui/cardformatpanel.h"

#include "model/formmodel.h"
#include "ui/bitstrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The information box ends at 5175 twips from the tab control's top, whose tab strip takes
// 590: the panel's button row lies below it.
constexpr int kBelowInformationBox = (5175 - 590) / 15 + 3;

QLabel* labelFor(QWidget* control, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    control->setAccessibleName(caption);
    return label;
}

QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QString number(const std::optional<quint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("-");
}

} // namespace

CardFormatPanel::CardFormatPanel(FormModel& model, QWidget* page) : QWidget(page), model_(model) {
    setObjectName(QStringLiteral("CardFormatPanel"));

    open_ = new QPushButton(QStringLiteral("Find the card's format"), this);
    open_->setObjectName(QStringLiteral("FindCardFormat"));
    open_->setCheckable(true);
    open_->setAccessibleName(open_->text());

    connect(open_, &QPushButton::toggled, this, &CardFormatPanel::place);
    // The last card GET ID read, as it shows it: "35 bits: 00.00.00.06.07.D0.0F.A1.".
    model_.Text2->addObserver([this](Control::Change change) {
        if (change != Control::Change::Value)
            return;
        const QString bits = cardformats::bitsOfReaderText(model_.Text2->text());
        if (bits.isEmpty())
            return;
        bits_ = bits;
        if (content_)
            showCard(bits);
    });
    page->installEventFilter(this);
    place();
}

void CardFormatPanel::makeContent() {
    table_ = cardformats::FormatTable::withUserFormats({}, userFileProblems_);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("CardFormatContent"));
    auto* title = new QLabel(QStringLiteral("Find the card's format"), content_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    bitsField_ = new QLineEdit(content_);
    bitsField_->setObjectName(QStringLiteral("CardBits"));
    bitsField_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[01]{0,128}")), bitsField_));
    hexField_ = new QLineEdit(content_);
    hexField_->setObjectName(QStringLiteral("CardHex"));
    hexField_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,32}")), hexField_));
    countField_ = new QLineEdit(content_);
    countField_->setObjectName(QStringLiteral("CardBitCount"));
    countField_->setValidator(new QIntValidator(1, 128, countField_));
    countField_->setMaximumWidth(40);

    fitting_ = new QTableWidget(0, 5, content_);
    fitting_->setObjectName(QStringLiteral("FittingFormats"));
    fitting_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description"),
                                         QStringLiteral("Facility code"),
                                         QStringLiteral("Card number"), QStringLiteral("Parity")});
    fitting_->setSelectionBehavior(QAbstractItemView::SelectRows);
    fitting_->setSelectionMode(QAbstractItemView::SingleSelection);
    fitting_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fitting_->verticalHeader()->hide();
    fitting_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    fitting_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    fitting_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    reason_ = new QLabel(content_);
    reason_->setObjectName(QStringLiteral("CardFormatReason"));
    reason_->setWordWrap(true);
    use_ = new QPushButton(QStringLiteral("Use this format"), content_);
    use_->setObjectName(QStringLiteral("UseCardFormat"));
    use_->setAccessibleName(use_->text());
    use_->setEnabled(false);
    strip_ = new BitStrip(content_);
    strip_->setObjectName(QStringLiteral("CardBitStrip"));

    auto* card = new QHBoxLayout;
    card->addWidget(labelFor(bitsField_, QStringLiteral("Card's bits"), content_));
    card->addWidget(bitsField_, 3);
    card->addWidget(labelFor(hexField_, QStringLiteral("or hex"), content_));
    hexField_->setAccessibleName(QStringLiteral("Card's bits in hexadecimal"));
    card->addWidget(hexField_, 1);
    card->addWidget(labelFor(countField_, QStringLiteral("Bit count"), content_));
    card->addWidget(countField_);
    auto* choice = new QHBoxLayout;
    choice->addWidget(reason_, 1);
    choice->addWidget(use_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(8, 4, 8, 0);
    column->setSpacing(3);
    column->addWidget(title);
    column->addLayout(card);
    column->addWidget(labelFor(fitting_, QStringLiteral("Formats that fit"), content_));
    column->addWidget(fitting_, 1);
    column->addLayout(choice);
    column->addWidget(strip_);

    setTabOrder(open_, bitsField_);
    setTabOrder(bitsField_, hexField_);
    setTabOrder(hexField_, countField_);
    setTabOrder(countField_, fitting_);
    setTabOrder(fitting_, use_);

    connect(bitsField_, &QLineEdit::textEdited, this, &CardFormatPanel::bitsTyped);
    connect(hexField_, &QLineEdit::textEdited, this, &CardFormatPanel::hexTyped);
    connect(countField_, &QLineEdit::textEdited, this, &CardFormatPanel::hexTyped);
    connect(fitting_, &QTableWidget::itemSelectionChanged, this, &CardFormatPanel::formatChosen);
    connect(use_, &QPushButton::clicked, this, &CardFormatPanel::useFormat);
    if (bits_.isEmpty())
        refresh();
    else
        showCard(bits_);
}

bool CardFormatPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

// Closed, the panel is its button's row below the information box; open, it covers the page
// and the information box steps aside until it is closed again.
void CardFormatPanel::place() {
    QWidget* page = parentWidget();
    const bool open = open_->isChecked();
    if (open && !content_)
        makeContent();
    if (open && steppedAside_.isEmpty()) {
        for (QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != this && !other->isHidden()) {
                steppedAside_ << other;
                other->hide();
            }
    } else if (!open) {
        for (QWidget* other : std::as_const(steppedAside_))
            if (other)
                other->show();
        steppedAside_.clear();
    }
    const int rowHeight = qMax(page->height() - kBelowInformationBox, open_->sizeHint().height());
    const int top = open ? 0 : page->height() - rowHeight;
    setGeometry(0, top, page->width(), page->height() - top);
    const QSize button(open_->sizeHint().width() + 8, qMin(open_->sizeHint().height(), rowHeight));
    open_->setGeometry(width() - button.width() - 8, height() - rowHeight, button.width(),
                       button.height());
    if (content_) {
        content_->setGeometry(0, 0, width(), height() - rowHeight);
        content_->setVisible(open);
    }
    raise();
}

void CardFormatPanel::showCard(const QString& bits) {
    bits_ = bits;
    bitsField_->setText(bits);
    hexField_->setText(cardformats::hexOfBits(bits));
    countField_->setText(QString::number(bits.size()));
    refresh();
}

void CardFormatPanel::bitsTyped() {
    bits_ = bitsField_->text();
    hexField_->setText(bits_.isEmpty() ? QString() : cardformats::hexOfBits(bits_));
    countField_->setText(bits_.isEmpty() ? QString() : QString::number(bits_.size()));
    refresh();
}

void CardFormatPanel::hexTyped() {
    bits_ = cardformats::bitsOfHex(hexField_->text(), countField_->text().toInt());
    if (hexField_->text().isEmpty())
        bits_.clear();
    bitsField_->setText(bits_);
    refresh();
}

void CardFormatPanel::refresh() {
    const QList<cardformats::Reading> readings = table_.decode(bits_);
    fitting_->setRowCount(0);
    for (const cardformats::Reading& reading : readings) {
        const int row = fitting_->rowCount();
        fitting_->insertRow(row);
        fitting_->setItem(row, 0, cell(reading.name));
        fitting_->setItem(row, 1, cell(reading.description));
        fitting_->setItem(row, 2, cell(number(reading.facility)));
        fitting_->setItem(row, 3, cell(QString::number(reading.card)));
        fitting_->setItem(row, 4,
                          cell(reading.parityOk ? QStringLiteral("OK") : QStringLiteral("failed")));
    }
    if (fitting_->rowCount() > 0)
        fitting_->selectRow(0);
    formatChosen();
}

const cardformats::Format* CardFormatPanel::chosenFormat() const {
    const QList<QTableWidgetItem*> chosen = fitting_->selectedItems();
    return chosen.isEmpty() ? nullptr
                            : table_.find(fitting_->item(chosen.first()->row(), 0)->text());
}

void CardFormatPanel::formatChosen() {
    const cardformats::Format* format = chosenFormat();
    strip_->setCard(format, bits_);
    if (!format) {
        use_->setEnabled(false);
        // A refused file of the user's formats is said where its formats would show.
        reason_->setText(
            (bits_.isEmpty() ? QStringLiteral("Read a card with GET ID, or type its bits.")
                             : QStringLiteral("No known format has %1 bits.").arg(bits_.size())) +
            (userFileProblems_.isEmpty() ? QString() : u' ' + userFileProblems_.join(u' ')));
        return;
    }
    const cardformats::Settability settable = cardformats::settability(*format);
    use_->setEnabled(settable.settings.has_value());
    reason_->setText(
        settable.settings
            ? QStringLiteral("Sets the parity, ID and total bit counts and the Filter Mask for %1.")
                  .arg(format->name)
            : QStringLiteral("A reader cannot be set for %1: %2.")
                  .arg(format->name, settable.reason));
}

// As a person would type each value: every rule of the field runs and the form marks the
// change; nothing goes to the reader until it is written.
void CardFormatPanel::useFormat() {
    const cardformats::Format* format = chosenFormat();
    const cardformats::Settability settable =
        format ? cardformats::settability(*format) : cardformats::Settability{};
    if (!settable.settings)
        return;
    for (const auto& [field, count] : settable.settings->counts())
        static_cast<TextControl*>(model_.find(field))->setText(QString::number(count));
    model_.Text4->setText(settable.settings->mask);
}
