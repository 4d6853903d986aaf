#include "outputformat/optionrules.h"

#include "form/formcore.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/messages.h"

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
    FormModel& ui = f.ui;
    const auto checkUpdate = [this] { f.changes.CheckUpdate(); };
    for (CheckControl* box : {ui.bAppCtrlsLED, ui.bBeepID, ui.bPrxProEm, ui.bRevBytes, ui.bDspHex,
                              ui.bRevWiegBits, ui.bSndSFID, ui.bSndSFON, ui.bUse64Bit, ui.bUseNumKP,
                              ui.bWiegInvData, ui.IgnoreHW, ui.iGrnLEDState, ui.iRedLEDState})
        box->onChange(checkUpdate);

    dependents_ = {
        {ui.bFrcBitCntEx, {ui.iTotalBitCnt}, true},       {ui.bNoUseELChar, {ui.Combo2}, false},
        {ui.bSndFac, {ui.bUseDelFac2Id}, true},           {ui.bSndOnRx, {ui.iIDLockOutTm}, false},
        {ui.bStripFac, {ui.iIDBitCnt, ui.bSndFac}, true}, {ui.bUseDelFac2Id, {ui.Combo1}, true},
    };
    for (const DependentControls& rule : dependents_)
        rule.box->onChange([this, &rule] {
            applyDependents(rule);
            f.changes.CheckUpdate();
        });
    ui.bSndSFFC->onChange([this] { bSndSFFC_Click(); });
    ui.bFixLenDsp->onChange([this] { bFixLenDsp_Click(); });
    ui.bHaltKBSnd->onChange([this] { bHaltKBSnd_Click(); });

    for (TextControl* field :
         {ui.iBitStrmTO, ui.iELDelim, ui.iFACDispLen, ui.iFACIDDelim, ui.iIDBitCnt, ui.iIDDispLen,
          ui.iIDHoldTO, ui.iIDLockOutTm, ui.iLeadParityBitCnt, ui.iTotalBitCnt, ui.iTPCfgFlg3,
          ui.iTrailParityBitCnt, ui.iUSBKeyPrsTm, ui.iUSBKeyRlsTm})
        field->onChange(checkUpdate);
    ui.LuidEntry->onChange([this] { LuidEntry_Change(); });
}

void OptionRules::applyDependents(const DependentControls& rule) {
    const bool enabled = isTicked(rule.box) == rule.enabledWhenTicked;
    for (Control* control : rule.controls)
        control->setEnabled(enabled);
}

// The hidden special-format flag follows "Fac Hex".
void OptionRules::bSndSFFC_Click() {
    f.ui.bSndSFON->setState(f.ui.bSndSFFC->state());
    f.changes.CheckUpdate();
}

void OptionRules::enableDependents() {
    for (const DependentControls& rule : dependents_)
        applyDependents(rule);
    applyFixedLength();
}

void OptionRules::bFixLenDsp_Click() {
    applyFixedLength();
    f.changes.CheckUpdate();
}

// The ID bit count also serves "Strip facility code": a greyed bStripFac is not cleared,
// so the field keeps its state.
void OptionRules::applyFixedLength() {
    FormModel& ui = f.ui;
    if (isTicked(ui.bFixLenDsp)) {
        ui.iIDDispLen->setEnabled(true);
        ui.iFACDispLen->setEnabled(true);
        ui.iIDBitCnt->setEnabled(true);
    } else {
        if (ui.bStripFac->state() == 0)
            ui.iIDBitCnt->setEnabled(false);
        ui.iIDDispLen->setEnabled(false);
        ui.iFACDispLen->setEnabled(false);
    }
}

void OptionRules::bHaltKBSnd_Click() {
    if (isTicked(f.ui.bHaltKBSnd)) {
        apply(quietModeOn(f.ui));
    } else {
        apply(quietModeOff(f.ui));
        // The fixed states enable options wholesale; what the connected reader's firmware
        // lacks must stay off.
        f.connection.disableWhatTheReaderLacks();
    }
    f.changes.CheckUpdate();
}

void OptionRules::LuidEntry_Change() {
    const double address = formfields::leadingValue(f.ui.LuidEntry);
    if (address > 127 || address < 0) {
        f.dialogs.notice(QStringLiteral("Must be between 0 and 128"));
        f.ui.LuidEntry->setText(QStringLiteral("127"));
    }
    f.changes.CheckUpdate();
}

// A card ID must stay valid for at least 900 ms; anything else becomes 900, silently.
void OptionRules::iIDHoldTO_Validate() {
    const QString text = f.ui.iIDHoldTO->text();
    if (!numbertext::isNumber(text) || numbertext::leadingValue(text) < 900)
        f.ui.iIDHoldTO->setText(QStringLiteral("900"));
}

void OptionRules::iLeadParityBitCnt_Validate() {
    validateParityBitCount(f.ui.iLeadParityBitCnt);
}

void OptionRules::iTrailParityBitCnt_Validate() {
    validateParityBitCount(f.ui.iTrailParityBitCnt);
}

// The reader strips at most 15 parity bits at either end.
void OptionRules::validateParityBitCount(TextControl* field) {
    if (formfields::leadingValue(field) > 15)
        field->setText(QStringLiteral("0"));
}
