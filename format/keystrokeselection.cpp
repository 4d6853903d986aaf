#include "format/keystrokeselection.h"

#include "core/form.h"
#include "core/numbertext.h"
#include "ui_frmmain.h"

void KeystrokeSelection::connectHandlers() {
    Ui::frmMain& ui = f.ui;
    const auto on = [](QComboBox* list, auto handler) {
        QObject::connect(list, &QComboBox::currentIndexChanged, handler);
    };
    // The field handlers of iFACIDDelim and iELDelim run the change detection.
    on(ui.Combo1, [this] { writeCode(f.ui.Combo1, f.ui.iFACIDDelim); });
    on(ui.Combo2, [this] { writeCode(f.ui.Combo2, f.ui.iELDelim); });
    on(ui.Combo3, [this] { leadingListChanged(f.ui.Combo3, f.ui.iLeadChr0); });
    on(ui.Combo4, [this] { leadingListChanged(f.ui.Combo4, f.ui.iLeadChr1); });
    on(ui.Combo7, [this] { leadingListChanged(f.ui.Combo7, f.ui.iLeadChr2); });
    on(ui.Combo8, [this] { trailingListChanged(f.ui.Combo8, f.ui.iTrailChr0); });
    on(ui.Combo9, [this] { trailingListChanged(f.ui.Combo9, f.ui.iTrailChr1); });
    on(ui.Combo10, [this] { trailingListChanged(f.ui.Combo10, f.ui.iTrailChr2); });
    on(ui.Combo5, [this] {
        writeCode(f.ui.Combo5, f.ui.iCrdGnChr0);
        f.changes.CheckUpdate();
    });
    on(ui.Combo6, [this] {
        writeCode(f.ui.Combo6, f.ui.iCrdGnChr1);
        f.changes.CheckUpdate();
    });
}

void KeystrokeSelection::writeCode(QComboBox* list, QLineEdit* field) {
    if (list->currentIndex() < 0)
        return;
    field->setText(QString::number(list->currentData().toInt()));
}

void KeystrokeSelection::leadingListChanged(QComboBox* list, QLineEdit* field) {
    writeCode(list, field);
    f.changes.CheckUpdate();
    ChkV5();
}

void KeystrokeSelection::trailingListChanged(QComboBox* list, QLineEdit* field) {
    writeCode(list, field);
    f.changes.CheckUpdate();
}

// The firmware text ends in the digits "3. 1 2" for version 3.1, which reads as 3.12.
void KeystrokeSelection::ChkV5() {
    const QString version = f.ui.Text1->text().right(6);
    if (numbertext::leadingValue(version) >= 5)
        return;
    f.ui.Combo8->setEnabled(false);
    f.ui.Combo9->setEnabled(false);
    f.ui.Combo10->setEnabled(false);
}
