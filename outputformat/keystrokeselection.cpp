#include "outputformat/keystrokeselection.h"

#include "model/capabilitygates.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "model/numbertext.h"
#include "session/changedetection.h"
#include "session/connection.h"

namespace {

// A list counts as chosen while it shows a keystroke. "NONE" is no keystroke, and nor is
// a freshly filled list without a selection: the write counts keystrokes the same way,
// so the counts shown always match what is written.
bool chosen(const ListControl* list) {
    return list->currentIndex() > 0;
}

// The last position the text-change handlers examine; a shorter list just ends sooner.
constexpr int kLastTextPosition = 131;
// Combo5 holds the ASCII vocabulary only.
constexpr int kLastAsciiPosition = 127;

} // namespace

QString KeystrokeSelection::tooManyRemovedMessage() {
    return QStringLiteral("A maximum of 3 characters for pre- and post characters are allowed, "
                          "we are removing a post character.");
}

QString KeystrokeSelection::tooManyMessage() {
    return QStringLiteral("A maximum of 3 characters for pre- and post characters are allowed");
}

void KeystrokeSelection::connectHandlers() {
    FormModel& ui = ui_;
    // Direct connections: a selection made from code inside a handler runs the list's
    // handler at once, before the next step.
    const auto on = [this](ListControl* list, void (KeystrokeSelection::*handler)()) {
        list->onIndexChanged([this, handler] { (this->*handler)(); });
    };
    on(ui.Combo1, &KeystrokeSelection::Combo1_Click);
    on(ui.Combo2, &KeystrokeSelection::Combo2_Click);
    on(ui.Combo3, &KeystrokeSelection::Combo3_Click);
    on(ui.Combo4, &KeystrokeSelection::Combo4_Click);
    on(ui.Combo5, &KeystrokeSelection::Combo5_Click);
    on(ui.Combo6, &KeystrokeSelection::Combo6_Click);
    on(ui.Combo7, &KeystrokeSelection::Combo7_Click);
    on(ui.Combo8, &KeystrokeSelection::Combo8_Click);
    on(ui.Combo9, &KeystrokeSelection::Combo9_Click);
    on(ui.Combo10, &KeystrokeSelection::Combo10_Click);
    for (ListControl* list : {ui.Combo3, ui.Combo4, ui.Combo7, ui.Combo8, ui.Combo9, ui.Combo10})
        list->onTextChanged([list] { selectByText(list, kLastTextPosition); });
}

int KeystrokeSelection::writeCode(ListControl* list, TextControl* field) {
    const int code = list->currentData().toInt();
    field->setText(numbertext::text(code));
    return code;
}

double KeystrokeSelection::leadingCount() const {
    return formfields::leadingValue(ui_.iLeadChrCnt);
}
double KeystrokeSelection::trailingCount() const {
    return formfields::leadingValue(ui_.iTrailChrCnt);
}
void KeystrokeSelection::setLeadingCount(int count) {
    formfields::setNumber(ui_.iLeadChrCnt, count);
}
void KeystrokeSelection::setTrailingCount(int count) {
    formfields::setNumber(ui_.iTrailChrCnt, count);
}

void KeystrokeSelection::setNone(ListControl* list) {
    formfields::selectPosition(list, 0);
}

void KeystrokeSelection::setNoneAndDisable(ListControl* list) {
    setNone(list);
    list->setEnabled(false);
}

bool KeystrokeSelection::refuseAboveThree(ListControl* list) {
    if (leadingCount() + trailingCount() <= 3)
        return false;
    list->setEnabled(true);
    setNone(list);
    messages_.notice(tooManyMessage());
    return true;
}

void KeystrokeSelection::selectByText(ListControl* list, int lastPosition) {
    const QString text = list->currentText();
    if (text.isEmpty())
        return;
    for (int position = 0; position <= lastPosition && position < list->count(); ++position)
        if (list->itemText(position) == text)
            list->setCurrentIndex(position);
}

// The field handlers of iFACIDDelim and iELDelim run the change detection.
void KeystrokeSelection::Combo1_Click() {
    if (ui_.Combo1->currentIndex() >= 0)
        writeCode(ui_.Combo1, ui_.iFACIDDelim);
}

void KeystrokeSelection::Combo2_Click() {
    if (ui_.Combo2->currentIndex() >= 0)
        writeCode(ui_.Combo2, ui_.iELDelim);
}

void KeystrokeSelection::Combo5_Click() {
    if (ui_.Combo5->currentIndex() < 0)
        return;
    writeCode(ui_.Combo5, ui_.iCrdGnChr0);
    // The list also takes typed text: the item of that text is the one meant.
    selectByText(ui_.Combo5, kLastAsciiPosition);
    changes_.compare();
}

void KeystrokeSelection::Combo6_Click() {
    if (ui_.Combo6->currentIndex() < 0)
        return;
    writeCode(ui_.Combo6, ui_.iCrdGnChr1);
    changes_.compare();
}

void KeystrokeSelection::Combo3_Click() {
    FormModel& ui = ui_;
    if (ui.Combo3->currentIndex() < 0)
        return;
    if (writeCode(ui.Combo3, ui.iLeadChr0) != 0) {
        setLeadingCount(1);
        // A first leading keystroke against three trailing ones: the third goes.
        if (trailingCount() >= 3) {
            setNoneAndDisable(ui.Combo10);
            messages_.notice(tooManyRemovedMessage());
        }
        if (chosen(ui.Combo4)) {
            setLeadingCount(2);
            if (trailingCount() >= 3) {
                setNoneAndDisable(ui.Combo10);
                setNoneAndDisable(ui.Combo9);
                messages_.notice(tooManyRemovedMessage());
            }
        }
        if (chosen(ui.Combo7))
            setLeadingCount(3);
        if (trailingCount() < 3)
            ui.Combo4->setEnabled(true);
    } else {
        setLeadingCount(0);
        setNoneAndDisable(ui.Combo4);
        if (trailingCount() == 2) {
            ui.Combo8->setEnabled(true);
            ui.Combo9->setEnabled(true);
            ui.Combo10->setEnabled(true);
        }
        if (trailingCount() == 1) {
            ui.Combo8->setEnabled(true);
            ui.Combo9->setEnabled(true);
            ui.Combo10->setEnabled(false);
        }
        if (trailingCount() == 0) {
            ui.Combo8->setEnabled(true);
            ui.Combo9->setEnabled(false);
            ui.Combo10->setEnabled(false);
        }
    }
    changes_.compare();
    disableTrailingWithoutFirmware5();
}

void KeystrokeSelection::Combo4_Click() {
    FormModel& ui = ui_;
    if (ui.Combo4->currentIndex() < 0)
        return;
    if (writeCode(ui.Combo4, ui.iLeadChr1) != 0) {
        setLeadingCount(2);
        if (chosen(ui.Combo7)) {
            setLeadingCount(3);
        } else {
            ui.Combo7->setEnabled(true);
            setNone(ui.Combo7);
            setLeadingCount(2);
        }
        // A second leading keystroke against two trailing ones: the second goes.
        if (trailingCount() >= 2) {
            setNoneAndDisable(ui.Combo9);
            messages_.notice(tooManyRemovedMessage());
        }
        if (trailingCount() < 2)
            ui.Combo7->setEnabled(true);
    } else {
        if (ui.iLeadChrCnt->text() == QLatin1String("2"))
            setLeadingCount(1);
        setNoneAndDisable(ui.Combo7);
        if (trailingCount() == 1)
            ui.Combo9->setEnabled(true);
        if (trailingCount() == 0) {
            ui.Combo8->setEnabled(true);
            ui.Combo9->setEnabled(false);
        }
        if (trailingCount() == 2) {
            ui.Combo8->setEnabled(true);
            ui.Combo9->setEnabled(true);
        }
    }
    changes_.compare();
    disableTrailingWithoutFirmware5();
}

void KeystrokeSelection::Combo7_Click() {
    FormModel& ui = ui_;
    if (ui.Combo7->currentIndex() < 0)
        return;
    if (writeCode(ui.Combo7, ui.iLeadChr2) != 0) {
        setLeadingCount(3);
        // A third leading keystroke leaves no room for trailing ones.
        if (trailingCount() > 0) {
            setNoneAndDisable(ui.Combo8);
            setNone(ui.Combo9);
            setNone(ui.Combo10);
            ui.Combo9->setEnabled(false);
            ui.Combo10->setEnabled(false);
            messages_.notice(tooManyRemovedMessage());
        }
        setTrailingCount(0);
    } else {
        ui.Combo8->setEnabled(true);
        if (chosen(ui.Combo4))
            setLeadingCount(2);
        else if (chosen(ui.Combo3))
            setLeadingCount(1);
    }
    changes_.compare();
    disableTrailingWithoutFirmware5();
}

void KeystrokeSelection::Combo8_Click() {
    FormModel& ui = ui_;
    if (ui.Combo8->currentIndex() < 0)
        return;
    if (writeCode(ui.Combo8, ui.iTrailChr0) != 0) {
        setTrailingCount(1);
        ui.Combo9->setEnabled(true);
        if (chosen(ui.Combo9)) {
            setTrailingCount(2);
            ui.Combo10->setEnabled(true);
        }
        if (chosen(ui.Combo10))
            setTrailingCount(3);
        ui.Combo9->setEnabled(leadingCount() < 2);
        refuseAboveThree(ui.Combo8);
    } else {
        setTrailingCount(0);
        ui.Combo9->setEnabled(false);
        setNone(ui.Combo9);
        ui.Combo10->setEnabled(false);
        setNone(ui.Combo10);
    }
    changes_.compare();
}

void KeystrokeSelection::Combo9_Click() {
    FormModel& ui = ui_;
    if (ui.Combo9->currentIndex() < 0)
        return;
    if (writeCode(ui.Combo9, ui.iTrailChr1) != 0) {
        setTrailingCount(2);
        ui.Combo10->setEnabled(leadingCount() < 2);
        if (chosen(ui.Combo10))
            setTrailingCount(3);
        refuseAboveThree(ui.Combo9);
    } else {
        if (ui.iTrailChrCnt->text() == QLatin1String("2"))
            setTrailingCount(1);
        if (ui.iTrailChrCnt->text() == QLatin1String("0"))
            setNoneAndDisable(ui.Combo9);
        setNoneAndDisable(ui.Combo10);
        if (ui.Combo8->currentIndex() == 0)
            setTrailingCount(0);
    }
    changes_.compare();
}

// A third trailing keystroke is refused while any leading keystroke is chosen; the
// refusal runs this handler once more, nested, with "NONE".
void KeystrokeSelection::Combo10_Click() {
    FormModel& ui = ui_;
    if (ui.Combo10->currentIndex() < 0)
        return;
    if (writeCode(ui.Combo10, ui.iTrailChr2) != 0) {
        setTrailingCount(3);
        refuseAboveThree(ui.Combo10);
    } else if (chosen(ui.Combo9)) {
        setTrailingCount(2);
    } else if (chosen(ui.Combo8)) {
        setTrailingCount(1);
    }
    changes_.compare();
}

void KeystrokeSelection::clearTrailingKeystrokes() {
    setNone(ui_.Combo8);
}

// Trailing keystrokes need firmware 5 or later: the lists stay off for the firmware shown, or
// while none is.
void KeystrokeSelection::disableTrailingWithoutFirmware5() {
    if (Capabilities::of(connection_.shownFirmware()).has(Capability::TrailingKeystrokes))
        return;
    for (Control* list : gatedBy(ui_, Capability::TrailingKeystrokes))
        list->setEnabled(false);
}
