// The form's model starts as the window's layout does: every control of the model is on the
// window under its name, with the same text, state, enabled and shown flags before any rule
// has run.
#include "model/formmodel.h"
#include "ui/flagcheckbox.h"
#include "ui/frmmain_layout.h"
#include "ui/programstyle.h"
#include "ui_frmmain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QtTest>

class TestStartValues : public QObject {
    Q_OBJECT
private slots:
    void modelStartsAsTheLayout();
};

void TestStartValues::modelStartsAsTheLayout() {
    useProgramStyle();
    QMainWindow window;
    Ui::frmMain ui;
    setUpFrmMainForm(&window, ui);
    completeFrmMainLayout(&window, ui);
    const FormModel model;
    QStringList differences;
    const auto differ = [&](const Control& control, const QString& what, const QString& model,
                            const QString& window) {
        differences << QStringLiteral("%1 %2: model %3, window %4")
                           .arg(control.objectName(), what, model, window);
    };
    for (const auto& control : model.controls()) {
        QObject* object = window.findChild<QObject*>(control->objectName());
        if (!object) {
            differences << control->objectName() + " is not on the window";
            continue;
        }
        bool enabled = true;
        bool shown = true;
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            enabled = !widget->testAttribute(Qt::WA_ForceDisabled);
            shown = !widget->isHidden();
        } else if (auto* action = qobject_cast<QAction*>(object)) {
            enabled = action->isEnabled();
            shown = action->isVisible();
        }
        if (enabled != control->isEnabled())
            differ(*control, "enabled", QString::number(control->isEnabled()),
                   QString::number(enabled));
        if (shown != control->isVisible())
            differ(*control, "shown", QString::number(control->isVisible()),
                   QString::number(shown));
        if (auto* text = dynamic_cast<const TextControl*>(control.get())) {
            QString shownText;
            if (auto* field = qobject_cast<QLineEdit*>(object))
                shownText = field->text();
            else if (auto* label = qobject_cast<QLabel*>(object))
                shownText = label->text();
            if (shownText != text->text())
                differ(*control, "text", text->text(), shownText);
        }
        if (auto* check = dynamic_cast<const CheckControl*>(control.get()))
            if (auto* box = qobject_cast<FlagCheckBox*>(object);
                box && box->state() != check->state())
                differ(*control, "state", QString::number(check->state()),
                       QString::number(box->state()));
        if (auto* option = dynamic_cast<const OptionControl*>(control.get()))
            if (auto* button = qobject_cast<QRadioButton*>(object);
                button && button->isChecked() != option->isChecked())
                differ(*control, "checked", QString::number(option->isChecked()),
                       QString::number(button->isChecked()));
        if (auto* list = dynamic_cast<const ListControl*>(control.get()))
            if (auto* combo = qobject_cast<QComboBox*>(object);
                combo &&
                (combo->isEditable() != list->isEditable() || combo->count() != list->count() ||
                 combo->currentIndex() != list->currentIndex()))
                differ(*control, "list", QString::number(list->isEditable()),
                       QString::number(combo->isEditable()));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
}

QTEST_MAIN(TestStartValues)
#include "tst_startvalues.moc"
