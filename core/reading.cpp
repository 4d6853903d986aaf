#include "core/reading.h"

#include "core/fieldcaptions.h"
#include "core/formcore.h"
#include "core/formfields.h"
#include "core/formmodel.h"
#include "core/keystroketables.h"
#include "core/messages.h"
#include "core/readerlibrary.h"

using formfields::setNumber;
using formfields::value;

namespace {
constexpr int kTrackedReaders = 16;
}

void Reading::connectHandlers() {
    f.ui.Command3->onClick([this] { Command3_Click(); });
}

void Reading::Command3_Click() {
    const int activeIndex = f.lib.GetActDev();
    const QString previousAddress = activeIndex >= 0 && activeIndex < f.ui.LuidList->count()
                                        ? f.ui.LuidList->itemText(activeIndex)
                                        : QString();
    if (!f.isConnected()) {
        f.dialogs.notice(QStringLiteral("Not connected!"));
        return;
    }
    const int count = enumerateReaders(true);
    // The reader that was active before stays active. No ReadCfg here: the library keeps
    // the records the enumeration read for each reader.
    bool read = false;
    if (!previousAddress.isEmpty()) {
        const int index = indexOfReader(numbertext::value16(previousAddress), activeIndex, count);
        if (index >= 0) {
            if (!f.lib.SetActDev(static_cast<qint16>(index)))
                f.errors.ErReason(QStringLiteral("SetActDev"));
            readcfg2();
            read = true;
        }
    }
    // Without a previous reader, or when it is no longer attached (another reader, or
    // another kind of connection), whatever reader is active is read: the form must
    // never keep showing a reader that is gone.
    if (!read)
        readcfg2();
    formfields::selectPosition(f.ui.LuidList, f.lib.GetActDev());
    if (f.state.FirstLoad == 1)
        f.state.FirstLoad = 0;
}

// Readers may share an address (new readers all have the factory address): the reader at
// `preferred` keeps its turn when it has the address, so that the reader a person chose by
// its position stays the one shown; otherwise the first reader with the address. -1: none.
int Reading::indexOfReader(qint16 address, int preferred, int count) const {
    const auto hasAddress = [&](int i) {
        return i >= 0 && i < count && i < kTrackedReaders &&
               f.state.LuidTable[static_cast<std::size_t>(i + 1)] == address;
    };
    if (hasAddress(preferred))
        return preferred;
    for (int i = 0; i < count; ++i)
        if (hasAddress(i))
            return i;
    return -1;
}

// A connection has at least one reader, so a count of 0 is a failure. A reader that
// cannot be selected or read would be listed with another reader's address: each is
// reported, so that a wrong list never passes for the attached readers.
int Reading::enumerateReaders(bool keepListWhenNone) {
    const qint16 readers = f.lib.GetDevCnt();
    if (readers == 0)
        f.errors.ErReason(QStringLiteral("GetDevCnt"));
    setNumber(f.ui.DevCnt, readers);
    const int count = value(f.ui.DevCnt);
    if (count <= 0 && keepListWhenNone)
        return count;
    f.ui.LuidList->clear();
    for (int i = 0; i < count; ++i) {
        if (!f.lib.SetActDev(static_cast<qint16>(i)))
            f.errors.ErReason(QStringLiteral("SetActDev"));
        if (!f.lib.ReadCfg())
            f.errors.ErReason(QStringLiteral("ReadCfg"));
        if (i >= kTrackedReaders)
            continue; // only the first 16 readers are tracked
        const qint16 address = f.lib.GetLUID();
        f.state.LuidTable[static_cast<std::size_t>(i + 1)] = address;
        f.ui.LuidList->addItem(QString::number(address), address);
    }
    if (count > 0)
        f.ui.LuidList->setCurrentIndex(0);
    return count;
}

void Reading::readcfg2() {
    copyRecords();
}

// A get function that fails is reported, and the copy goes on with the record as it came
// back: zeros unless the library filled it. The write refuses such a form (UnreadRecord).
Record Reading::fetch(qint16 (ReaderLibrary::*get)(Record&), const QString& reason) {
    Record record;
    if (!(f.lib.*get)(record)) {
        if (f.state.UnreadRecord.isEmpty())
            f.state.UnreadRecord = reason.mid(3); // "GetFlags" fetches "Flags"
        f.errors.ErReason(reason);
    }
    return record;
}

// Fields that hold a record's fields in order: offsets 0, 2, 4 ...
void Reading::setNumbers(const Record& record, std::initializer_list<TextControl*> fields) {
    int offset = 0;
    for (TextControl* field : fields) {
        setNumber(field, record.at(offset));
        offset += 2;
    }
}

// A value the form cannot show ends the copy there. The fields after it keep their old
// contents, so say so: a half-filled form must not pass for the reader's configuration.
void Reading::reportStop(const QString& field, int number) {
    f.ui.LastErr->setText(QStringLiteral("Read stopped at %1 %2").arg(field).arg(number));
    f.dialogs.notice(QStringLiteral("The reader holds %1 for %2, which the form cannot show. "
                                    "The configuration was read only up to this field.")
                         .arg(number)
                         .arg(fieldcaptions::named(field)));
}

bool Reading::setBox(CheckControl* box, const Record& record, int offset) {
    if (formfields::setState(box, record.at(offset)))
        return true;
    reportStop(box->objectName(), record.at(offset));
    return false;
}

bool Reading::selectPosition(ListControl* list, int position) {
    if (formfields::selectPosition(list, position))
        return true;
    reportStop(list->objectName(), position);
    return false;
}

void Reading::fillLists(bool rs232) {
    FormModel& ui = f.ui;
    if (rs232) {
        for (ListControl* list : {ui.Combo1, ui.Combo2, ui.Combo3, ui.Combo4, ui.Combo5, ui.Combo6,
                                  ui.Combo7, ui.Combo8, ui.Combo9, ui.Combo10})
            keystrokes::FillASCIIComboList(list);
    } else {
        // Card-removed characters exist on RS-232 readers only: Combo5 and Combo6 keep
        // what they held.
        for (ListControl* list : {ui.Combo1, ui.Combo2, ui.Combo3, ui.Combo4, ui.Combo7, ui.Combo8,
                                  ui.Combo9, ui.Combo10})
            keystrokes::FillComboList(list);
    }
}

void Reading::showDeviceKind(bool rs232) {
    f.ui.Option1->setChecked(rs232);
    f.ui.Option2->setChecked(!rs232);
    f.ui.DeviceFound->setEnabled(false);
    if (rs232) {
        QByteArray name("COMxxxxxxxxxxxxxxx");
        setNumber(f.ui.CPort, f.lib.GetDevName(name));
    }
}

bool Reading::copyRecords() {
    FormModel& ui = f.ui;
    f.state.UnreadRecord.clear();
    const bool rs232 = f.lib.rf_GetDevType() != 0;
    fillLists(rs232);
    showDeviceKind(rs232);

    const Record idDisp = fetch(&ReaderLibrary::GetIDDispParms, QStringLiteral("GetIDDispParms"));
    setNumbers(idDisp, {ui.iFACIDDelim, ui.iELDelim, ui.iIDDispLen, ui.iFACDispLen});

    f.state.LastCodeIndex =
        rs232 ? keystrokes::lastCodeIndexForAscii() : keystrokes::lastCodeIndexForUsb();
    keystrokes::codeLookup(ui.Combo1, ui.iFACIDDelim->text(), f.state.LastCodeIndex);
    keystrokes::codeLookup(ui.Combo2, ui.iELDelim->text(), f.state.LastCodeIndex);

    // Reported like every other record: zeros shown for the LED control must not pass
    // for what the reader holds.
    const Record led = fetch(&ReaderLibrary::GetLEDCtrl, QStringLiteral("GetLEDCtrl"));
    if (!setBox(ui.bAppCtrlsLED, led, 0))
        return false;
    if (formfields::isTicked(ui.bAppCtrlsLED)) {
        if (!setBox(ui.iRedLEDState, led, 2) || !setBox(ui.iGrnLEDState, led, 4))
            return false;
    } else {
        ui.iRedLEDState->setState(0);
        ui.iGrnLEDState->setState(0);
    }

    const Record idDisp2 =
        fetch(&ReaderLibrary::GetIDDispParms2, QStringLiteral("GetIDDispParms2"));
    setNumbers(idDisp2, {ui.iLeadChrCnt, ui.iLeadChr0, ui.iLeadChr1, ui.iLeadChr2});

    const Record idDisp3 =
        fetch(&ReaderLibrary::GetIDDispParms3, QStringLiteral("GetIDDispParms3"));
    setNumbers(idDisp3, {ui.iTrailChrCnt, ui.iTrailChr0, ui.iTrailChr1, ui.iTrailChr2});

    if (!selectKeystrokeGroup(ui.iTrailChrCnt, {{{ui.Combo8, ui.iTrailChr0},
                                                 {ui.Combo9, ui.iTrailChr1},
                                                 {ui.Combo10, ui.iTrailChr2}}}))
        return false;
    if (f.lib.rf_GetDevType() != 0) {
        setNumber(ui.iCrdGnChr0, idDisp2.at(8));
        setNumber(ui.iCrdGnChr1, idDisp2.at(10));
    }
    if (!selectKeystrokeGroup(
            ui.iLeadChrCnt,
            {{{ui.Combo3, ui.iLeadChr0}, {ui.Combo4, ui.iLeadChr1}, {ui.Combo7, ui.iLeadChr2}}}) ||
        !selectCardRemovedLists(rs232))
        return false;

    const Record flags2 = fetch(&ReaderLibrary::GetFlags2, QStringLiteral("GetFlags2"));
    if (!setBox(ui.bBeepID, flags2, 10) || !setBox(ui.bRevBytes, flags2, 12) ||
        !setBox(ui.bDspHex, flags2, 2) || !setBox(ui.IgnoreHW, flags2, 6))
        return false;
    // Only 1 ticks these two; any other value clears them.
    ui.bWiegInvData->setState(flags2.at(4) == 1 ? 1 : 0);
    ui.bRevWiegBits->setState(flags2.at(8) == 1 ? 1 : 0);

    const Record idBits = fetch(&ReaderLibrary::GetIDBitCnts, QStringLiteral("GetIDBitCnts"));
    setNumbers(idBits,
               {ui.iLeadParityBitCnt, ui.iTrailParityBitCnt, ui.iIDBitCnt, ui.iTotalBitCnt});

    const Record flags = fetch(&ReaderLibrary::GetFlags, QStringLiteral("GetFlags"));
    int offset = 0;
    for (CheckControl* box : {ui.bFixLenDsp, ui.bFrcBitCntEx, ui.bStripFac, ui.bSndFac,
                              ui.bUseDelFac2Id, ui.bNoUseELChar, ui.bSndOnRx, ui.bHaltKBSnd}) {
        if (!setBox(box, flags, offset))
            return false;
        offset += 2;
    }

    const Record time = fetch(&ReaderLibrary::GetTimeParms, QStringLiteral("GetTimeParms"));
    setNumber(ui.iBitStrmTO, time.at(0));
    setNumber(ui.iIDLockOutTm, time.at(4));
    setNumber(ui.iIDHoldTO, time.at(2));
    setNumber(ui.iIDLockOutTm, time.at(4));
    setNumber(ui.iUSBKeyPrsTm, time.at(6));
    setNumber(ui.iUSBKeyRlsTm, time.at(8));
    setNumber(ui.iTPCfgFlg3, time.at(14));

    enableDependentFields();

    const Record flags3 = fetch(&ReaderLibrary::GetFlags3, QStringLiteral("GetFlags3"));
    if (!setBox(ui.bUseNumKP, flags3, 0) || !setBox(ui.bSndSFON, flags3, 2))
        return false;
    // "Fac Hex" shows the reader's value only while the special format is on.
    if (ui.bSndSFON->state() == 0) {
        ui.bSndSFID->setState(0);
        ui.bSndSFFC->setState(0);
    } else if (ui.bSndSFON->state() == 1) {
        ui.bSndSFID->setState(0);
        if (!setBox(ui.bSndSFFC, flags3, 4))
            return false;
    }
    return setBox(ui.bPrxProEm, flags3, 8) && setBox(ui.bUse64Bit, flags3, 10);
}

// Selects a group of three keystroke lists by code, as far as the reader's count goes; a
// count not above 0 shows "NONE" in all three. The count and the codes are the reader's,
// taken before the first selection: the selection handlers rewrite the count field, and
// clearing a list to the right writes 0 into that list's code field.
bool Reading::selectKeystrokeGroup(const TextControl* countField, const KeystrokeGroup& group) {
    const qint16 last = f.state.LastCodeIndex;
    const int count = value(countField);
    std::array<QString, std::tuple_size_v<KeystrokeGroup>> codes;
    for (std::size_t i = 0; i < group.size(); ++i)
        codes[i] = group[i].code->text();
    if (count <= 0)
        return selectPosition(group[0].list, 0) && selectPosition(group[1].list, 0) &&
               selectPosition(group[2].list, 0);
    for (std::size_t i = 0; i < group.size(); ++i)
        if (count > static_cast<int>(i))
            keystrokes::codeLookup(group[i].list, codes[i], last);
    return true;
}

bool Reading::selectCardRemovedLists(bool rs232) {
    FormModel& ui = f.ui;
    // Card-removed characters exist on RS-232 readers only. A USB reader never fills
    // Combo5 and Combo6, so codes a file or an earlier RS-232 reader left in the fields
    // are not looked up there: the fields keep their text.
    if (!rs232) {
        ui.Combo5->setEnabled(false);
        ui.Combo6->setEnabled(false);
        ui.bPrxProEm->setEnabled(false);
        return true;
    }
    // An earlier USB reader disabled them.
    ui.Combo5->setEnabled(true);
    ui.Combo6->setEnabled(true);
    ui.bPrxProEm->setEnabled(true);
    if (value(ui.iCrdGnChr0) > 0) {
        keystrokes::codeLookup(ui.Combo5, ui.iCrdGnChr0->text(), f.state.LastCodeIndex);
        if (value(ui.iCrdGnChr1) > 0) {
            if (!selectPosition(ui.Combo6, value(ui.iCrdGnChr1)))
                return false;
            keystrokes::codeLookup(ui.Combo6, ui.iCrdGnChr1->text(), f.state.LastCodeIndex);
            return true;
        }
        return selectPosition(ui.Combo6, 0);
    }
    if (!selectPosition(ui.Combo5, 0) || !selectPosition(ui.Combo6, 0))
        return false;
    ui.bUse64Bit->setEnabled(true);
    return true;
}

void Reading::enableDependentFields() {
    FormModel& ui = f.ui;
    using formfields::isTicked;
    if (f.enableDependents)
        f.enableDependents();

    // Quiet mode: the host fetches card data itself (GET ID).
    const bool quiet = isTicked(ui.bHaltKBSnd);
    ui.Command1->setEnabled(quiet);
    if (quiet)
        ui.Text2->setEnabled(true);
    for (Control* w : std::initializer_list<Control*>{ui.bStripFac, ui.bSndFac, ui.bUseDelFac2Id,
                                                      ui.Combo2, ui.bFixLenDsp})
        w->setEnabled(!quiet);
    if (quiet) {
        // A reader in quiet mode types no keystrokes: the lists stay off, as when the box
        // is ticked, whatever the selections above enabled.
        for (Control* w : std::initializer_list<Control*>{ui.Combo3, ui.Combo4, ui.Combo7,
                                                          ui.Combo8, ui.Combo9, ui.Combo10})
            w->setEnabled(false);
        ui.iIDBitCnt->setEnabled(false);
        ui.bNoUseELChar->setEnabled(true);
        ui.iIDDispLen->setEnabled(true);
        ui.iFACDispLen->setEnabled(true);
        return;
    }
    for (Control* w : std::initializer_list<Control*>{ui.iIDBitCnt, ui.iIDDispLen, ui.iFACDispLen,
                                                      ui.Text4, ui.Text5, ui.Text6})
        w->setEnabled(false);
    for (Control* w : std::initializer_list<Control*>{ui.Text4, ui.Text5, ui.Text6, ui.Label33,
                                                      ui.Label34, ui.Label35})
        w->setVisible(false);
}
