#include "core/outgoingrecords.h"

#include "core/formcore.h"
#include "core/formfields.h"
#include "core/formmodel.h"

using formfields::isTicked;

namespace {

int countChosen(const ListControl* first, const ListControl* second, const ListControl* third) {
    if (first->currentIndex() <= 0)
        return 0;
    int count = 1;
    if (second->currentIndex() > 0)
        count = 2;
    if (third->currentIndex() > 0)
        count = 3;
    return count;
}

// A box that must be ticked (state 1) for its flag to be sent as 1; greyed is sent as 0.
qint16 flag(const CheckControl* box) {
    return isTicked(box) ? 1 : 0;
}
qint16 state(const CheckControl* box) {
    return static_cast<qint16>(box->state());
}

class Builder {
public:
    explicit Builder(OutgoingRecords& out) : out_(out) {}

    // A field the reader takes as a number: a text that does not hold the number it would
    // be sent as is noted, and sent as before.
    qint16 number(const TextControl* field, bool checked = true) {
        const std::optional<qint16> faithful = numbertext::faithfulValue16(field->text());
        if (faithful)
            return *faithful;
        if (checked)
            out_.unsendable.append({field->objectName(), {}, field->text(), false});
        return formfields::value(field);
    }
    // A time field must be one number of milliseconds that fits 16 bits, rounded down.
    qint16 time(const TextControl* field, const QString& caption) {
        const std::optional<qint16> value = formfields::timeValue(field);
        if (!value)
            out_.unsendable.append({field->objectName(), caption, field->text(), true});
        return value.value_or(0);
    }

private:
    OutgoingRecords& out_;
};

} // namespace

OutgoingRecords outgoingRecords(const FormCore& f) {
    const FormModel& ui = f.ui;
    OutgoingRecords out;
    Builder b(out);

    out.idDisp.set(0, b.number(ui.iFACIDDelim));
    out.idDisp.set(2, b.number(ui.iELDelim));
    out.idDisp.set(4, b.number(ui.iIDDispLen));
    out.idDisp.set(6, b.number(ui.iFACDispLen));

    // The colours are the reader's to set unless the SDK controls the LED.
    out.led.set(0, state(ui.bAppCtrlsLED));
    if (isTicked(ui.bAppCtrlsLED)) {
        out.led.set(2, state(ui.iRedLEDState));
        out.led.set(4, state(ui.iGrnLEDState));
    }

    out.leadingCount = countChosen(ui.Combo3, ui.Combo4, ui.Combo7);
    out.trailingCount = countChosen(ui.Combo8, ui.Combo9, ui.Combo10);
    out.flags2.set(0, out.leadingCount > 0 ? 1 : 0);
    out.flags2.set(2, flag(ui.bDspHex));
    out.flags2.set(4, flag(ui.bWiegInvData));
    out.flags2.set(6, flag(ui.IgnoreHW));
    out.flags2.set(8, flag(ui.bRevWiegBits));
    out.flags2.set(10, flag(ui.bBeepID));
    out.flags2.set(12, flag(ui.bRevBytes));

    // Card-removed characters exist on RS-232 readers only: a USB reader's fields may hold
    // anything (the start text "Text8" of a file saved before any Read), sent as before.
    const bool rs232 = ui.Option1->isChecked();
    out.idDisp2.set(0, static_cast<qint16>(out.leadingCount));
    out.idDisp2.set(2, b.number(ui.iLeadChr0));
    out.idDisp2.set(4, b.number(ui.iLeadChr1));
    out.idDisp2.set(6, b.number(ui.iLeadChr2));
    out.idDisp2.set(8, b.number(ui.iCrdGnChr0, rs232));
    out.idDisp2.set(10, b.number(ui.iCrdGnChr1, rs232));

    // "Fac Hex" sets the special format and its facility flag together; the ID flag is
    // never sent.
    const qint16 facHex = ui.bSndSFFC->state() != 0 ? 1 : 0;
    out.flags3.set(0, state(ui.bUseNumKP));
    out.flags3.set(2, facHex);
    out.flags3.set(4, facHex);
    out.flags3.set(8, state(ui.bPrxProEm));
    out.flags3.set(10, state(ui.bUse64Bit));

    out.idDisp3.set(0, static_cast<qint16>(out.trailingCount));
    out.idDisp3.set(2, b.number(ui.iTrailChr0));
    out.idDisp3.set(4, b.number(ui.iTrailChr1));
    out.idDisp3.set(6, b.number(ui.iTrailChr2));

    out.idBits.set(0, b.number(ui.iLeadParityBitCnt));
    out.idBits.set(2, b.number(ui.iTrailParityBitCnt));
    out.idBits.set(4, b.number(ui.iIDBitCnt));
    out.idBits.set(6, b.number(ui.iTotalBitCnt));

    int offset = 0;
    for (const CheckControl* box :
         {ui.bFixLenDsp, ui.bFrcBitCntEx, ui.bStripFac, ui.bSndFac, ui.bUseDelFac2Id,
          ui.bNoUseELChar, ui.bSndOnRx, ui.bHaltKBSnd}) {
        out.flags.set(offset, state(box));
        offset += 2;
    }

    out.time.set(0, b.time(ui.iBitStrmTO, QStringLiteral("Bit-stream time-out")));
    out.time.set(2, b.time(ui.iIDHoldTO, QStringLiteral("Data is valid for")));
    out.time.set(4, b.time(ui.iIDLockOutTm, QStringLiteral("Lock-out time for repetitive reads")));
    out.time.set(6, b.time(ui.iUSBKeyPrsTm, QStringLiteral("Inter-key 'Press' time")));
    out.time.set(8, b.time(ui.iUSBKeyRlsTm, QStringLiteral("Inter-key 'Release' time")));
    out.time.set(14, b.number(ui.iTPCfgFlg3));
    return out;
}
