#include "core/changedetection.h"

#include "core/form.h"
#include "core/formfields.h"
#include "core/readerlibrary.h"
#include "ui_frmmain.h"

#include <utility>

using formfields::value;

void ChangeDetection::CheckUpdate() {
    if (f.state.FirstLoad == 1)
        return;
    bool& matches = f.state.DeviceUpdated;
    matches = true;

    // Fetched afresh for every comparison. A record that could not be fetched holds zeros,
    // not what the reader holds: a comparison with it never counts as equal, or a form that
    // differs from the reader only there would pass for written.
    Record idDisp, idBits, flags, time, flags2, flags3, idDisp2, idDisp3, led;
    for (const auto& [get, record] : {std::pair{&ReaderLibrary::GetIDDispParms, &idDisp},
                                      {&ReaderLibrary::GetIDBitCnts, &idBits},
                                      {&ReaderLibrary::GetFlags, &flags},
                                      {&ReaderLibrary::GetTimeParms, &time},
                                      {&ReaderLibrary::GetFlags2, &flags2},
                                      {&ReaderLibrary::GetFlags3, &flags3},
                                      {&ReaderLibrary::GetIDDispParms2, &idDisp2},
                                      {&ReaderLibrary::GetIDDispParms3, &idDisp3},
                                      {&ReaderLibrary::GetLEDCtrl, &led}})
        if (!(f.lib.*get)(*record))
            matches = false;

    const auto box = [&](const FlagCheckBox* b, const Record& r, int offset) {
        if (b->state() != r.at(offset))
            matches = false;
    };
    const auto field = [&](const QLineEdit* t, const Record& r, int offset) {
        if (value(t) != r.at(offset))
            matches = false;
    };
    // A time field counts as the value the write would send; one the write refuses differs.
    const auto timeField = [&](const QLineEdit* t, int offset) {
        if (formfields::timeValue(t) != time.at(offset))
            matches = false;
    };
    const Ui::frmMain& ui = f.ui;

    // An empty address field assigns nothing, so it cannot differ from the reader's address.
    if (!ui.LuidEntry->text().isEmpty() && value(ui.LuidEntry) != f.lib.GetLUID())
        matches = false;
    box(ui.bAppCtrlsLED, led, 0);
    box(ui.iRedLEDState, led, 2);
    box(ui.iGrnLEDState, led, 4);
    box(ui.bDspHex, flags2, 2);
    box(ui.bWiegInvData, flags2, 4);
    box(ui.bBeepID, flags2, 10);
    box(ui.bRevBytes, flags2, 12);
    box(ui.bRevWiegBits, flags2, 8);
    box(ui.bUseNumKP, flags3, 0);
    box(ui.bSndSFON, flags3, 2);
    box(ui.bSndSFFC, flags3, 4);
    box(ui.bSndSFID, flags3, 6);
    box(ui.bPrxProEm, flags3, 8);
    box(ui.bUse64Bit, flags3, 10);
    field(ui.iFACIDDelim, idDisp, 0);
    field(ui.iELDelim, idDisp, 2);
    field(ui.iIDDispLen, idDisp, 4);
    field(ui.iFACDispLen, idDisp, 6);
    field(ui.iLeadParityBitCnt, idBits, 0);
    field(ui.iTrailParityBitCnt, idBits, 2);
    field(ui.iIDBitCnt, idBits, 4);
    field(ui.iTotalBitCnt, idBits, 6);
    box(ui.bFixLenDsp, flags, 0);
    box(ui.bFrcBitCntEx, flags, 2);
    box(ui.bStripFac, flags, 4);
    box(ui.bSndFac, flags, 6);
    box(ui.bUseDelFac2Id, flags, 8);
    box(ui.bNoUseELChar, flags, 10);
    box(ui.bSndOnRx, flags, 12);
    box(ui.bHaltKBSnd, flags, 14);
    timeField(ui.iBitStrmTO, 0);
    timeField(ui.iIDLockOutTm, 4);
    timeField(ui.iIDHoldTO, 2);
    timeField(ui.iIDLockOutTm, 4);
    timeField(ui.iUSBKeyPrsTm, 6);
    timeField(ui.iUSBKeyRlsTm, 8);
    field(ui.iLeadChr0, idDisp2, 2);
    field(ui.iLeadChr1, idDisp2, 4);
    field(ui.iLeadChr2, idDisp2, 6);
    field(ui.iTrailChr0, idDisp3, 2);
    field(ui.iTrailChr1, idDisp3, 4);
    field(ui.iTrailChr2, idDisp3, 6);
    // The write sends these as well: a change to one of them alone must still count.
    box(ui.IgnoreHW, flags2, 6);
    field(ui.iTPCfgFlg3, time, 14);
    if (ui.Option1->isChecked()) { // card-removed characters exist on RS-232 readers only
        field(ui.iCrdGnChr0, idDisp2, 8);
        field(ui.iCrdGnChr1, idDisp2, 10);
    }

    ui.ConfigChanged->setState(matches ? 0 : 1);
}
