#pragma once

#include "reader/readerparameters.h"

#include <QList>
#include <QString>

class FormModel;

// A field whose text the write would send as another number: "70000" or "\"45" in a code
// field would reach the reader as 0.
struct UnsendableField {
    QString name;    // the control's name, as messages and configuration files name it
    QString caption; // what a person reads beside it
    QString text;
    bool isTime = false;
};

// The nine records exactly as the write builds them from the form. The change detection
// compares with these, not with the fields themselves, so that a form the write has sent
// matches the reader afterwards: boxes the write sends as 0 or 1 whatever their state, the
// LED colours without "SDK Controls LED", "Fac Hex" sent for both special-format flags.
struct OutgoingRecords : readerparameters::RecordSet {
    int leadingCount = 0;
    int trailingCount = 0;
    // The fields sent as a number other than the one their text holds, in record order.
    QList<UnsendableField> unsendable;
};

OutgoingRecords outgoingRecords(const FormModel& model);
