#include "format/optionrules.h"

#include "core/form.h"
#include "core/formfields.h"
#include "ui/dialogs.h"
#include "ui_frmmain.h"

#include <QFocusEvent>

#include <functional>
#include <map>

using formfields::isTicked;

namespace {

// One step of quiet mode's fixed states, applied to its controls in order.
struct QuietStep {
    enum Action { Enable, Disable, Show, Hide } action;
    QList<QWidget*> controls;
};

void apply(const QList<QuietStep>& steps) {
    for (const QuietStep& step : steps)
        for (QWidget* control : step.controls) {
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
QList<QuietStep> quietModeOn(Ui::frmMain& ui) {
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
QList<QuietStep> quietModeOff(Ui::frmMain& ui) {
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

// Runs a field's validation when the field gives up the focus to another control.
// Another window, a menu or a pop-up taking the focus is not leaving the field.
// (editingFinished would also fire on Return, and not on a second focus-out.)
class ValidateOnFocusOut : public QObject {
public:
    ValidateOnFocusOut(QObject* parent, std::map<QObject*, std::function<void()>> handlers)
        : QObject(parent), handlers_(std::move(handlers)) {
        for (const auto& [field, handler] : handlers_)
            field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusOut)
            return false;
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return false;
        default:
            break;
        }
        if (const auto handler = handlers_.find(watched); handler != handlers_.end())
            handler->second();
        return false;
    }

private:
    std::map<QObject*, std::function<void()>> handlers_;
};

} // namespace

void OptionRules::connectHandlers() {
    Ui::frmMain& ui = f.ui;
    const auto checkUpdate = [this] { f.changes.CheckUpdate(); };
    for (FlagCheckBox* box : {ui.bAppCtrlsLED, ui.bBeepID, ui.bPrxProEm, ui.bRevBytes, ui.bDspHex,
                              ui.bRevWiegBits, ui.bSndSFID, ui.bSndSFON, ui.bUse64Bit, ui.bUseNumKP,
                              ui.bWiegInvData, ui.IgnoreHW, ui.iGrnLEDState, ui.iRedLEDState})
        QObject::connect(box, &QCheckBox::stateChanged, checkUpdate);

    dependents_ = {
        {ui.bFrcBitCntEx, {ui.iTotalBitCnt}, true},       {ui.bNoUseELChar, {ui.Combo2}, false},
        {ui.bSndFac, {ui.bUseDelFac2Id}, true},           {ui.bSndOnRx, {ui.iIDLockOutTm}, false},
        {ui.bStripFac, {ui.iIDBitCnt, ui.bSndFac}, true}, {ui.bUseDelFac2Id, {ui.Combo1}, true},
    };
    for (const DependentControls& rule : dependents_)
        QObject::connect(rule.box, &QCheckBox::stateChanged, [this, &rule] {
            applyDependents(rule);
            f.changes.CheckUpdate();
        });
    QObject::connect(ui.bSndSFFC, &QCheckBox::stateChanged, [this] { bSndSFFC_Click(); });
    QObject::connect(ui.bFixLenDsp, &QCheckBox::stateChanged, [this] { bFixLenDsp_Click(); });
    QObject::connect(ui.bHaltKBSnd, &QCheckBox::stateChanged, [this] { bHaltKBSnd_Click(); });

    for (QLineEdit* field :
         {ui.iBitStrmTO, ui.iELDelim, ui.iFACDispLen, ui.iFACIDDelim, ui.iIDBitCnt, ui.iIDDispLen,
          ui.iIDHoldTO, ui.iIDLockOutTm, ui.iLeadParityBitCnt, ui.iTotalBitCnt, ui.iTPCfgFlg3,
          ui.iTrailParityBitCnt, ui.iUSBKeyPrsTm, ui.iUSBKeyRlsTm})
        QObject::connect(field, &QLineEdit::textChanged, checkUpdate);
    QObject::connect(ui.LuidEntry, &QLineEdit::textChanged, [this] { LuidEntry_Change(); });
    installValidation();
}

void OptionRules::applyDependents(const DependentControls& rule) {
    const bool enabled = isTicked(rule.box) == rule.enabledWhenTicked;
    for (QWidget* control : rule.controls)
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
    Ui::frmMain& ui = f.ui;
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

void OptionRules::installValidation() {
    Ui::frmMain& ui = f.ui;
    new ValidateOnFocusOut(&f.window,
                           {
                               {ui.iIDHoldTO, [this] { iIDHoldTO_Validate(); }},
                               {ui.iLeadParityBitCnt, [this] { iLeadParityBitCnt_Validate(); }},
                               {ui.iTrailParityBitCnt, [this] { iTrailParityBitCnt_Validate(); }},
                           });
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
void OptionRules::validateParityBitCount(QLineEdit* field) {
    if (formfields::leadingValue(field) > 15)
        field->setText(QStringLiteral("0"));
}
