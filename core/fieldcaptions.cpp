/*
 * Turns the names of form controls into captions a person can recognise in a message. The label
 * comes from named: a caption passed in wins, then the table entry found by caption, then the bare
 * control name. The read path passes a control's object name here when it reports a value the form
 * cannot show.
 */
#include "core/fieldcaptions.h"

#include <QHash>

namespace fieldcaptions {

QString caption(const QString& field) {
    // Built on the first call and kept for the rest of the run. Keys are matched case-sensitively,
    // so renaming a control without changing its key here silently loses the caption.
    static const QHash<QString, QString> captions{
        {QStringLiteral("iIDDispLen"), QStringLiteral("ID fixed to this length")},
        {QStringLiteral("iFACDispLen"), QStringLiteral("FAC fixed to this length")},
        {QStringLiteral("iLeadParityBitCnt"), QStringLiteral("Leading Parity")},
        {QStringLiteral("iTrailParityBitCnt"), QStringLiteral("Trailing Parity")},
        {QStringLiteral("iIDBitCnt"), QStringLiteral("Bit count of ID portion only")},
        {QStringLiteral("bFixLenDsp"), QStringLiteral("Force data to length")},
        {QStringLiteral("bFrcBitCntEx"), QStringLiteral("Read only cards with this bit count")},
        {QStringLiteral("bStripFac"), QStringLiteral("Send ID Code")},
        {QStringLiteral("bSndFac"), QStringLiteral("Send FAC code")},
        {QStringLiteral("bUseDelFac2Id"), QStringLiteral("Enable FAC/ID character")},
        {QStringLiteral("bNoUseELChar"), QStringLiteral("Disable appending keystroke")},
        {QStringLiteral("bSndOnRx"), QStringLiteral("Send data upon read")},
        {QStringLiteral("bHaltKBSnd"),
         QStringLiteral("Enables quiet mode for usage with the Software developer's Kit.")},
        {QStringLiteral("iIDLockOutTm"), QStringLiteral("Lock-out time for repetitive reads")},
        {QStringLiteral("iIDHoldTO"), QStringLiteral("Data is valid for")},
        {QStringLiteral("iUSBKeyPrsTm"), QStringLiteral("Inter-key 'Press' time")},
        {QStringLiteral("iUSBKeyRlsTm"), QStringLiteral("Inter-key 'Release' time")},
        {QStringLiteral("bDspHex"), QStringLiteral("Enable output as Hexidecimal")},
        {QStringLiteral("bWiegInvData"), QStringLiteral("Invert Wiegand Data (VelconH only)")},
        {QStringLiteral("bAppCtrlsLED"), QStringLiteral("SDK Controls LED")},
        {QStringLiteral("iRedLEDState"), QStringLiteral("Red")},
        {QStringLiteral("iGrnLEDState"), QStringLiteral("Green")},
        {QStringLiteral("IgnoreHW"), QStringLiteral("Ignore H/W data inversion override")},
        {QStringLiteral("bBeepID"), QStringLiteral("Beep")},
        {QStringLiteral("bRevWiegBits"), QStringLiteral("Reverse Wiegand Bits")},
        {QStringLiteral("bRevBytes"), QStringLiteral("Reverse Bytes")},
        {QStringLiteral("bUseNumKP"), QStringLiteral("Euro KeyPad")},
        {QStringLiteral("bSndSFFC"), QStringLiteral("Fac Hex")},
        {QStringLiteral("bPrxProEm"), QStringLiteral("Emulate ProxPro")},
        {QStringLiteral("bUse64Bit"), QStringLiteral("Enable 64 bit math")},
    };
    // A name without an entry, such as Combo6, gives an empty string, which named takes as "no
    // caption".
    return captions.value(field);
}

QString named(const QString& field, const QString& givenCaption) {
    const QString shown = givenCaption.isEmpty() ? caption(field) : givenCaption;
    // With no caption given, bBeepID becomes "Beep (bBeepID)", while Combo6 stays "Combo6". Both
    // values go into one arg call, so a %1 inside a caption would not be replaced.
    return shown.isEmpty() ? field : QStringLiteral("%1 (%2)").arg(shown, field);
}

} // namespace fieldcaptions
