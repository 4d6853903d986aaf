#include "outputformat/optionrules.h"

#include "model/dependentcontrols.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "session/changedetection.h"
#include "session/connection.h"

using formfields::isTicked;

namespace {

// One step of quiet mode's fixed states, applied to its controls in order.
struct QuietStep {
    enum Action { Enable, Disable, Show, Hide } action;
    QList<Control*> controls;
};

void apply(const QList<QuietStep>& steps) {
    for (const QuietStep& step : steps)
        for (Control* control : step.controls) {
            switch (step.action) {
            case QuietStep::Enable:
                control->setEnabled(true);
                break;
            case QuietStep::Disable:
                control->setEnabled(false);
                break;
            case QuietStep::Show:
                control->setVisible(true);
                break;
            case QuietStep::Hide:
                control->setVisible(false);
                break;
            }
        }
}

// Quiet mode on: the reader types nothing, the host fetches the card itself (GET ID).
QList<QuietStep> quietModeOn(FormModel& ui) {
    return {
        {QuietStep::Enable, {ui.Command1}},
        {QuietStep::Show, {ui.Label33, ui.Label34, ui.Label35, ui.Text4, ui.Text5, ui.Text6}},
        {QuietStep::Enable, {ui.Text2, ui.Text4, ui.Text5, ui.Text6}},
        {QuietStep::Disable,
         {ui.bStripFac,    ui.iIDBitCnt, ui.bSndFac,    ui.bUseDelFac2Id, ui.Combo1,
          ui.bNoUseELChar, ui.Combo2,    ui.bFixLenDsp, ui.iIDDispLen,    ui.iFACDispLen,
          ui.bSndSFFC,     ui.bUseNumKP, ui.bPrxProEm,  ui.bUse64Bit,     ui.Combo3,
          ui.Combo4,       ui.Combo7,    ui.Combo8,     ui.Combo9,        ui.Combo10}},
    };
}

// Quiet mode off: fixed states that take no account of the other rules. Text2 keeps its
// state.
QList<QuietStep> quietModeOff(FormModel& ui) {
    return {
        {QuietStep::Disable, {ui.Command1}},
        {QuietStep::Hide, {ui.Text4, ui.Text5, ui.Text6, ui.Label33, ui.Label34, ui.Label35}},
        {QuietStep::Disable, {ui.Text4, ui.Text5, ui.Text6}},
        {QuietStep::Enable,
         {ui.bStripFac, ui.iIDBitCnt, ui.bSndFac, ui.bUseDelFac2Id, ui.Combo1, ui.bNoUseELChar,
          ui.Combo2, ui.bFixLenDsp, ui.iIDDispLen, ui.iFACDispLen, ui.bSndSFFC, ui.bUseNumKP,
          ui.bPrxProEm, ui.bUse64Bit, ui.Combo3}},
        {QuietStep::Disable, {ui.Combo7}},
        {QuietStep::Enable, {ui.Combo8}},
        {QuietStep::Disable, {ui.Combo9, ui.Combo10, ui.Combo4}},
        {QuietStep::Enable, {ui.bDspHex, ui.bBeepID, ui.bRevBytes}},
    };
}

} // namespace

void OptionRules::connectHandlers() {
    FormModel& ui = ui_;
    const auto checkUpdate = [this] { changes_.compare(); };
    for (CheckControl* box : {ui.bAppCtrlsLED, ui.bBeepID, ui.bPrxProEm, ui.bRevBytes, ui.bDspHex,
                              ui.bRevWiegBits, ui.bSndSFID, ui.bSndSFON, ui.bUse64Bit, ui.bUseNumKP,
                              ui.bWiegInvData, ui.IgnoreHW, ui.iGrnLEDState, ui.iRedLEDState})
        box->onChange(checkUpdate);

    dependents_ = dependentcontrols::rules(ui);
    for (const dependentcontrols::Rule& rule : dependents_)
        rule.box->onChange([this, &rule] {
            dependentcontrols::apply(rule);
            changes_.compare();
        });
    ui.bSndSFFC->onChange([this] { facHexChanged(); });
    ui.bFixLenDsp->onChange([this] { fixedLengthChanged(); });
    ui.bHaltKBSnd->onChange([this] { quietModeChanged(); });

    for (TextControl* field :
         {ui.iBitStrmTO, ui.iELDelim, ui.iFACDispLen, ui.iFACIDDelim, ui.iIDBitCnt, ui.iIDDispLen,
          ui.iIDHoldTO, ui.iIDLockOutTm, ui.iLeadParityBitCnt, ui.iTotalBitCnt, ui.iTPCfgFlg3,
          ui.iTrailParityBitCnt, ui.iUSBKeyPrsTm, ui.iUSBKeyRlsTm})
        field->onChange(checkUpdate);
    ui.LuidEntry->onChange([this] { addressEntryChanged(); });
}

// The hidden special-format flag follows "Fac Hex".
void OptionRules::facHexChanged() {
    ui_.bSndSFON->setState(ui_.bSndSFFC->state());
    changes_.compare();
}

void OptionRules::fixedLengthChanged() {
    dependentcontrols::applyFixedLength(ui_);
    changes_.compare();
}

void OptionRules::quietModeChanged() {
    if (isTicked(ui_.bHaltKBSnd)) {
        apply(quietModeOn(ui_));
    } else {
        apply(quietModeOff(ui_));
        // The fixed states enable options wholesale; what the connected reader's firmware
        // lacks must stay off.
        connection_.disableWhatTheReaderLacks();
    }
    changes_.compare();
}

void OptionRules::addressEntryChanged() {
    const double address = formfields::leadingValue(ui_.LuidEntry);
    if (address > 127 || address < 0) {
        messages_.notice(QStringLiteral("Must be between 0 and 128"));
        ui_.LuidEntry->setText(QStringLiteral("127"));
    }
    changes_.compare();
}

// A card ID must stay valid for at least 900 ms; anything else becomes 900, silently.
void OptionRules::correctIdHoldTime() {
    const QString text = ui_.iIDHoldTO->text();
    if (!numbertext::isNumber(text) || numbertext::leadingValue(text) < 900)
        ui_.iIDHoldTO->setText(QStringLiteral("900"));
}

void OptionRules::correctLeadingParityBitCount() {
    validateParityBitCount(ui_.iLeadParityBitCnt);
}

void OptionRules::correctTrailingParityBitCount() {
    validateParityBitCount(ui_.iTrailParityBitCnt);
}

// The reader strips at most 15 parity bits at either end.
void OptionRules::validateParityBitCount(TextControl* field) {
    if (formfields::leadingValue(field) > 15)
        field->setText(QStringLiteral("0"));
}
