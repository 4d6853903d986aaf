#include "core/changedetection.h"

#include "core/formcore.h"
#include "core/formfields.h"
#include "core/formmodel.h"
#include "core/outgoingrecords.h"
#include "core/readerlibrary.h"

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

    // The form counts as what the write would send: a successful write then leaves nothing
    // changed, and a file applied twice is written once. A field the write would refuse
    // differs, so that the write runs and says why.
    const OutgoingRecords sent = outgoingRecords(f);
    if (!sent.unsendable.isEmpty())
        matches = false;
    const auto compare = [&](const Record& reader, const Record& form,
                             std::initializer_list<int> offsets) {
        for (int offset : offsets)
            if (reader.at(offset) != form.at(offset))
                matches = false;
    };
    const FormModel& ui = f.ui;

    // An empty address field assigns nothing, so it cannot differ from the reader's address.
    if (!ui.LuidEntry->text().isEmpty() && value(ui.LuidEntry) != f.lib.GetLUID())
        matches = false;
    compare(led, sent.led, {0, 2, 4});
    // Offset 0 follows the leading keystrokes; offset 6 (IgnoreHW) is sent as well, so a
    // change to it alone must still count.
    compare(flags2, sent.flags2, {2, 4, 6, 8, 10, 12});
    compare(flags3, sent.flags3, {0, 2, 4, 6, 8, 10});
    compare(idDisp, sent.idDisp, {0, 2, 4, 6});
    compare(idBits, sent.idBits, {0, 2, 4, 6});
    compare(flags, sent.flags, {0, 2, 4, 6, 8, 10, 12, 14});
    compare(time, sent.time, {0, 2, 4, 6, 8, 14});
    compare(idDisp2, sent.idDisp2, {2, 4, 6});
    compare(idDisp3, sent.idDisp3, {2, 4, 6});
    if (ui.Option1->isChecked()) // card-removed characters exist on RS-232 readers only
        compare(idDisp2, sent.idDisp2, {8, 10});

    ui.ConfigChanged->setState(matches ? 0 : 1);
}
