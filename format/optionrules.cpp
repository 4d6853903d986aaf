#include "format/optionrules.h"

#include "core/form.h"
#include "core/formfields.h"
#include "ui/dialogs.h"
#include "ui_frmmain.h"

void OptionRules::connectHandlers() {
    Ui::frmMain& ui = f.ui;
    const auto checkUpdate = [this] { f.changes.CheckUpdate(); };
    for (FlagCheckBox* box :
         {ui.bAppCtrlsLED, ui.bBeepID,      ui.bPrxProEm,    ui.bRevBytes,    ui.bDspHex,
          ui.bRevWiegBits, ui.bSndSFID,     ui.bSndSFON,     ui.bUse64Bit,    ui.bUseNumKP,
          ui.bWiegInvData, ui.IgnoreHW,     ui.iGrnLEDState, ui.iRedLEDState, ui.bFixLenDsp,
          ui.bFrcBitCntEx, ui.bNoUseELChar, ui.bSndFac,      ui.bStripFac,    ui.bUseDelFac2Id,
          ui.bSndOnRx})
        QObject::connect(box, &QCheckBox::stateChanged, checkUpdate);
    QObject::connect(ui.bHaltKBSnd, &QCheckBox::stateChanged, [this] { bHaltKBSnd_Click(); });
    QObject::connect(ui.bSndSFFC, &QCheckBox::stateChanged, [this] { bSndSFFC_Click(); });
    for (QLineEdit* field :
         {ui.iBitStrmTO, ui.iELDelim, ui.iFACDispLen, ui.iFACIDDelim, ui.iIDBitCnt, ui.iIDDispLen,
          ui.iIDHoldTO, ui.iIDLockOutTm, ui.iLeadParityBitCnt, ui.iTotalBitCnt, ui.iTPCfgFlg3,
          ui.iTrailParityBitCnt, ui.iUSBKeyPrsTm, ui.iUSBKeyRlsTm})
        QObject::connect(field, &QLineEdit::textChanged, checkUpdate);
    QObject::connect(ui.LuidEntry, &QLineEdit::textChanged, [this] { LuidEntry_Change(); });
}

// The hidden special-format flag follows "Fac Hex".
void OptionRules::bSndSFFC_Click() {
    f.ui.bSndSFON->setState(f.ui.bSndSFFC->state());
    f.changes.CheckUpdate();
}

// Quiet mode: GET ID and its card fields are available only while it is ticked.
void OptionRules::bHaltKBSnd_Click() {
    Ui::frmMain& ui = f.ui;
    const bool quiet = formfields::isTicked(ui.bHaltKBSnd);
    ui.Command1->setEnabled(quiet);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.Label33, ui.Label34, ui.Label35, ui.Text4,
                                                      ui.Text5, ui.Text6})
        w->setVisible(quiet);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.Text4, ui.Text5, ui.Text6})
        w->setEnabled(quiet);
    if (quiet)
        ui.Text2->setEnabled(true);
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
