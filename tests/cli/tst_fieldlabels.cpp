// tormelinctl names a field that differs by the caption a person sees on the window. The
// captions are the window's: a check box's own text, or a label on the window for a field.
#include "model/fieldcaptions.h"
#include "model/formmodel.h"
#include "ui/frmmain_layout.h"
#include "ui/programstyle.h"
#include "ui/tabpages.h"
#include "ui_frmmain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QtTest>

class TestFieldLabels : public QObject {
    Q_OBJECT
private slots:
    void captionsAreTheWindows();
};

namespace {

// A caption as a person reads it: no access-key marker, no blanks around it.
QString readable(QString text) {
    return text.remove(u'&').trimmed();
}

} // namespace

void TestFieldLabels::captionsAreTheWindows() {
    useProgramStyle();
    QMainWindow window;
    Ui::frmMain ui;
    setUpFrmMainForm(&window, ui);
    completeFrmMainLayout(&window, ui);
    // Every tab page made, as when each tab has been in front.
    TabPages pages(ui.SSTab1);
    pages.buildAll();
    QStringList labelTexts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        labelTexts << readable(label->text());

    const FormModel model;
    QStringList wrong;
    int captioned = 0;
    for (const auto& control : model.controls()) {
        const QString caption = fieldcaptions::caption(control->objectName());
        if (caption.isEmpty())
            continue;
        ++captioned;
        QObject* widget = window.findChild<QObject*>(control->objectName());
        if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
            if (readable(box->text()) != caption)
                wrong << QStringLiteral("%1: \"%2\", the window says \"%3\"")
                             .arg(control->objectName(), caption, readable(box->text()));
        } else if (!labelTexts.contains(caption)) {
            wrong << QStringLiteral("%1: \"%2\" is no label of the window")
                         .arg(control->objectName(), caption);
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    // Every option box and numeric field of the configuration has its caption.
    QCOMPARE(captioned, 30);
}

QTEST_MAIN(TestFieldLabels)
#include "tst_fieldlabels.moc"
