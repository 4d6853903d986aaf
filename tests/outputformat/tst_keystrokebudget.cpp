// The three-keystroke budget from a table: the six leading and trailing lists, the two count
// fields and the firmware before; the list a person changes and what it now shows; then what
// the lists show and which are enabled, the counts, the codes written, and the notices and
// runs of the change detection in their order. Each row is run through the budget on plain
// values, and through the form's own rules on a model (the lists' handlers, the messages
// service, the change detection against the simulator), which must give the same.
#include "modelfixture.h"

#include "model/keystroketables.h"
#include "outputformat/keystrokebudget.h"

#include <QtTest>

using keystrokebudget::Effect;
using keystrokebudget::List;

namespace {

const QStringList kListNames{"Combo3", "Combo4", "Combo7", "Combo8", "Combo9", "Combo10"};

// A list's item by its text: "-" is no selection.
keystrokebudget::ListState item(const QString& text, bool enabled) {
    if (text == QLatin1String("-"))
        return {.position = -1, .code = 0, .hasItems = true, .enabled = enabled};
    const QList<ListItem>& items = keystrokes::usbItems();
    for (int position = 0; position < items.size(); ++position)
        if (items[position].text == text)
            return {.position = position,
                    .code = items[position].data,
                    .hasItems = true,
                    .enabled = enabled};
    qFatal("no keystroke %s", qPrintable(text));
}

QString itemText(int position) {
    return position < 0 ? QStringLiteral("-") : keystrokes::usbItems().at(position).text;
}

struct Row {
    keystrokebudget::State before;
    List changed;
    // What the changed list showed before the person's choice.
    int previousPosition;
    bool trailingAllowed;
};

// The row as the table gives it, with the changed list already showing its new item.
Row row() {
    QFETCH(QString, shown);
    QFETCH(QString, enabled);
    QFETCH(QString, counts);
    QFETCH(bool, firmware5);
    QFETCH(QString, change);
    const QStringList texts = shown.split(u' ');
    const QStringList countTexts = counts.split(u'|');
    Row r{.before = {}, .changed = {}, .previousPosition = -1, .trailingAllowed = firmware5};
    for (int i = 0; i < keystrokebudget::kListCount; ++i)
        r.before.lists[static_cast<std::size_t>(i)] = item(texts[i], enabled[i] == u'1');
    r.before.leadingCount = countTexts[0];
    r.before.trailingCount = countTexts[1];
    const int changed = static_cast<int>(kListNames.indexOf(change.section(u':', 0, 0)));
    r.changed = static_cast<List>(changed);
    r.previousPosition = r.before[r.changed].position;
    r.before[r.changed] = item(change.section(u':', 1), enabled[changed] == u'1');
    return r;
}

QString effectText(Effect effect) {
    switch (effect) {
    case Effect::TooManyRemoved:
        return QStringLiteral("long");
    case Effect::TooMany:
        return QStringLiteral("short");
    case Effect::Compare:
        break;
    }
    return QStringLiteral("compare");
}

// What the table expects; the codes "-" where none was written.
struct Seen {
    QString shown, enabled, counts, codes, effects;
};

void compareWithTable(const Seen& seen) {
    QTEST(seen.shown, "shownAfter");
    QTEST(seen.enabled, "enabledAfter");
    QTEST(seen.counts, "countsAfter");
    QTEST(seen.codes, "codes");
    QTEST(seen.effects, "effects");
}

// The messages service of a form on the simulator: each notice is recorded after the runs of
// the change detection that came before it, counted from the simulator's call log (each run
// fetches the same records in the same order, the first of them once).
class OrderedMessages : public Messages {
public:
    explicit OrderedMessages(SimulatorFixture& sim) : sim_(sim) {}
    Button show(const Box& box) override {
        recordComparisons();
        effects_ << (box.text == KeystrokeSelection::tooManyRemovedMessage() ? "long" : "short");
        return defaultAnswer(box);
    }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }

    QString effects() {
        recordComparisons();
        return effects_.join(u' ');
    }

private:
    void recordComparisons() {
        const QStringList names = sim_.callNames();
        const qsizetype runs = names.isEmpty() ? 0 : names.count(names.first());
        for (; comparisons_ < runs; ++comparisons_)
            effects_ << QStringLiteral("compare");
    }

    SimulatorFixture& sim_;
    QStringList effects_;
    qsizetype comparisons_ = 0;
};

} // namespace

class TestKeystrokeBudget : public QObject {
    Q_OBJECT
private slots:
    void budget_data();
    void budget();
    void formRulesGiveTheSame_data() { budget_data(); }
    void formRulesGiveTheSame();
};

// shown: the six lists (Combo3 Combo4 Combo7 lead, Combo8 Combo9 Combo10 trail), "-" for no
// selection; counts: the texts of iLeadChrCnt|iTrailChrCnt; change: the list and the item it
// now shows; codes: what each list's code field holds after, "-" where nothing was written;
// effects: "long" and "short" are the two notices, "compare" a run of the change detection.
void TestKeystrokeBudget::budget_data() {
    // What the six lists show, which are enabled, and the two counts' texts.
    struct Lists {
        const char* shown;
        const char* enabled;
        const char* counts;
    };
    const auto addRow = [](const char* tag, const Lists& before, bool firmware5, const char* change,
                           const Lists& after, const char* codes, const char* effects) {
        QTest::newRow(tag) << QString::fromLatin1(before.shown)
                           << QString::fromLatin1(before.enabled)
                           << QString::fromLatin1(before.counts) << firmware5
                           << QString::fromLatin1(change) << QString::fromLatin1(after.shown)
                           << QString::fromLatin1(after.enabled)
                           << QString::fromLatin1(after.counts) << QString::fromLatin1(codes)
                           << QString::fromLatin1(effects);
    };
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QString>("enabledAfter");
    QTest::addColumn<QString>("countsAfter");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("effects");

    // Each list chosen, then set back to "NONE".
    addRow("first leading chosen", {"NONE NONE NONE NONE NONE NONE", "100100", "0|0"}, true,
           "Combo3:a", {"a NONE NONE NONE NONE NONE", "110100", "1|0"}, "4 - - - - -", "compare");
    addRow("first leading back to NONE: the others follow, nested",
           {"a b c NONE NONE NONE", "111100", "3|0"}, true, "Combo3:NONE",
           {"NONE NONE NONE NONE NONE NONE", "100100", "0|0"}, "0 0 0 - - -",
           "compare compare compare");
    addRow("second leading chosen", {"a NONE NONE NONE NONE NONE", "110100", "1|0"}, true,
           "Combo4:b", {"a b NONE NONE NONE NONE", "111100", "2|0"}, "- 5 - - - -", "compare");
    addRow("second leading back to NONE", {"a b c NONE NONE NONE", "111100", "3|0"}, true,
           "Combo4:NONE", {"a NONE NONE NONE NONE NONE", "110100", "1|0"}, "- 0 0 - - -",
           "compare compare");
    addRow("third leading chosen", {"a b NONE NONE NONE NONE", "111100", "2|0"}, true, "Combo7:c",
           {"a b c NONE NONE NONE", "111100", "3|0"}, "- - 6 - - -", "compare");
    addRow("third leading back to NONE", {"a b c NONE NONE NONE", "111000", "3|0"}, true,
           "Combo7:NONE", {"a b NONE NONE NONE NONE", "111100", "2|0"}, "- - 0 - - -", "compare");
    addRow("first trailing chosen", {"NONE NONE NONE NONE NONE NONE", "100100", "0|0"}, true,
           "Combo8:1", {"NONE NONE NONE 1 NONE NONE", "100110", "0|1"}, "- - - 30 - -", "compare");
    addRow("first trailing back to NONE: the others follow, nested",
           {"NONE NONE NONE 1 2 3", "100111", "0|3"}, true, "Combo8:NONE",
           {"NONE NONE NONE NONE NONE NONE", "100100", "0|0"}, "- - - 0 0 0",
           "compare compare compare");
    addRow("second trailing chosen", {"NONE NONE NONE 1 NONE NONE", "100110", "0|1"}, true,
           "Combo9:2", {"NONE NONE NONE 1 2 NONE", "100111", "0|2"}, "- - - - 31 -", "compare");
    addRow("second trailing back to NONE", {"NONE NONE NONE 1 2 3", "100111", "0|3"}, true,
           "Combo9:NONE", {"NONE NONE NONE 1 NONE NONE", "100110", "0|1"}, "- - - - 0 0",
           "compare compare");
    addRow("third trailing chosen", {"NONE NONE NONE 1 2 NONE", "100111", "0|2"}, true, "Combo10:3",
           {"NONE NONE NONE 1 2 3", "100111", "0|3"}, "- - - - - 32", "compare");
    addRow("third trailing back to NONE", {"NONE NONE NONE 1 2 3", "100111", "0|3"}, true,
           "Combo10:NONE", {"NONE NONE NONE 1 2 NONE", "100111", "0|2"}, "- - - - - 0", "compare");

    // Refusals above three: the choice goes back to "NONE" (its rule runs again, nested).
    addRow("third trailing refused after a leading one", {"a NONE NONE 1 2 NONE", "110111", "1|2"},
           true, "Combo10:3", {"a NONE NONE 1 2 NONE", "110111", "1|2"}, "- - - - - 0",
           "compare short compare");
    addRow("first trailing refused after three leading", {"a b c NONE NONE NONE", "111100", "3|0"},
           true, "Combo8:1", {"a b c NONE NONE NONE", "111100", "3|0"}, "- - - 0 - -",
           "compare short compare");
    addRow("second trailing refused after two leading", {"a b NONE 1 NONE NONE", "111110", "2|1"},
           true, "Combo9:2", {"a b NONE 1 NONE NONE", "111110", "2|1"}, "- - - - 0 -",
           "compare short compare");

    // Removals: a leading choice takes room from the trailing keystrokes.
    addRow("first leading removes the third trailing", {"NONE NONE NONE 1 2 3", "100111", "0|3"},
           true, "Combo3:a", {"a NONE NONE 1 2 NONE", "110110", "1|2"}, "4 - - - - 0",
           "compare long compare");
    addRow("first leading with a second: the nested removal leaves room",
           {"NONE b NONE 1 2 3", "110111", "0|3"}, true, "Combo3:a",
           {"a b NONE 1 2 NONE", "110110", "2|2"}, "4 - - - - 0", "compare long compare");
    addRow("second leading removes the second trailing", {"a NONE NONE 1 2 NONE", "110111", "1|2"},
           true, "Combo4:b", {"a b NONE 1 NONE NONE", "111100", "2|1"}, "- 5 - - 0 -",
           "compare long compare");
    addRow("third leading removes every trailing", {"a b NONE 1 NONE NONE", "111110", "2|1"}, true,
           "Combo7:c", {"a b c NONE NONE NONE", "111000", "3|0"}, "- - 6 0 - -",
           "compare long compare");

    addRow("third leading removes three trailing", {"a b NONE 1 2 3", "111111", "2|3"}, true,
           "Combo7:c", {"a b c NONE NONE NONE", "111000", "3|0"}, "- - 6 0 0 0",
           "compare compare compare long compare");
    addRow("first leading with a second removes two trailing (a count of 3 from a file)",
           {"NONE b NONE 1 2 NONE", "110111", "0|3"}, true, "Combo3:a",
           {"a b NONE 1 NONE NONE", "110100", "2|3"}, "4 - - - 0 -", "long compare long compare");

    // A reader before firmware 5: the trailing lists stay off whatever the rules enable.
    addRow("old firmware: first leading back to NONE",
           {"a NONE NONE NONE NONE NONE", "110000", "1|0"}, false, "Combo3:NONE",
           {"NONE NONE NONE NONE NONE NONE", "100000", "0|0"}, "0 - - - - -", "compare");
    addRow("old firmware: third leading back to NONE", {"a b c NONE NONE NONE", "111000", "3|0"},
           false, "Combo7:NONE", {"a b NONE NONE NONE NONE", "111000", "2|0"}, "- - 0 - - -",
           "compare");
    addRow("old firmware: trailing lists are not gated by their own rules",
           {"NONE NONE NONE NONE NONE NONE", "100000", "0|0"}, false, "Combo8:1",
           {"NONE NONE NONE 1 NONE NONE", "100010", "0|1"}, "- - - 30 - -", "compare");

    // Count fields that disagree with the lists, as a file load may leave them.
    addRow("a trailing count of 3 over one trailing keystroke",
           {"NONE NONE NONE 1 NONE NONE", "100110", "0|3"}, true, "Combo3:a",
           {"a NONE NONE 1 NONE NONE", "100110", "1|3"}, "4 - - - - -", "long compare");
    addRow("a leading count that reads 2 but is not \"2\"",
           {"a b NONE NONE NONE NONE", "111100", "2.0|0"}, true, "Combo4:NONE",
           {"a NONE NONE NONE NONE NONE", "110100", "2.0|0"}, "- 0 - - - -", "compare");
    addRow("a trailing count that is no number", {"NONE NONE NONE 1 2 NONE", "100111", "0|x"}, true,
           "Combo9:NONE", {"NONE NONE NONE 1 NONE NONE", "100110", "0|x"}, "- - - - 0 -",
           "compare");

    // Lists without a selection count as no keystroke, and are set to "NONE" like any other.
    addRow("lists without a selection", {"a - - - - -", "110100", "1|0"}, true, "Combo3:NONE",
           {"NONE NONE NONE - - -", "100100", "0|0"}, "0 0 0 - - -", "compare compare compare");
}

void TestKeystrokeBudget::budget() {
    const Row r = row();
    const keystrokebudget::Outcome outcome =
        keystrokebudget::choose(r.before, r.changed, r.trailingAllowed);
    Seen seen;
    QStringList shown, codes, effects;
    for (std::size_t i = 0; i < outcome.state.lists.size(); ++i) {
        shown << itemText(outcome.state.lists[i].position);
        seen.enabled += outcome.state.lists[i].enabled ? u'1' : u'0';
        const std::optional<int> code = outcome.state.writtenCodes[i];
        codes << (code ? QString::number(*code) : QStringLiteral("-"));
    }
    for (const Effect effect : outcome.effects)
        effects << effectText(effect);
    seen.shown = shown.join(u' ');
    seen.counts = outcome.state.leadingCount + u'|' + outcome.state.trailingCount;
    seen.codes = codes.join(u' ');
    seen.effects = effects.join(u' ');
    compareWithTable(seen);
}

// The same row through the form: the lists are filled and set before the form's rules are
// connected, then the changed list is selected as the window selects it.
void TestKeystrokeBudget::formRulesGiveTheSame() {
    const Row r = row();
    FormHost host;
    ModelFixture t;
    OrderedMessages messages(t.sim);
    t.sim.startDemo();
    t.model = std::make_unique<FormModel>();
    FormModel& ui = *t.model;
    const std::array<ListControl*, keystrokebudget::kListCount> lists{
        ui.Combo3, ui.Combo4, ui.Combo7, ui.Combo8, ui.Combo9, ui.Combo10};
    const std::array<TextControl*, keystrokebudget::kListCount> fields{
        ui.iLeadChr0, ui.iLeadChr1, ui.iLeadChr2, ui.iTrailChr0, ui.iTrailChr1, ui.iTrailChr2};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        keystrokes::FillComboList(lists[i]);
        const int position = r.before.lists[i].position;
        lists[i]->setCurrentIndex(i == static_cast<std::size_t>(r.changed) ? r.previousPosition
                                                                           : position);
        lists[i]->setEnabled(r.before.lists[i].enabled);
        fields[i]->setText(QStringLiteral("-"));
    }
    ui.iLeadChrCnt->setText(r.before.leadingCount);
    ui.iTrailChrCnt->setText(r.before.trailingCount);
    t.lib = std::make_unique<ReaderLibrary>();
    t.form = std::make_unique<Form>(ui, *t.lib, messages, host);
    t.form->state.beforeFirstRead = false;
    t.form->connection.showFirmware(FirmwareVersion::fromWord(r.trailingAllowed ? 0x0561 : 0x0451));
    t.sim.clearCalls();

    lists[static_cast<std::size_t>(r.changed)]->setCurrentIndex(r.before[r.changed].position);

    Seen seen;
    QStringList shown, codes;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        shown << itemText(lists[i]->currentIndex());
        seen.enabled += lists[i]->isEnabled() ? u'1' : u'0';
        codes << fields[i]->text();
    }
    seen.shown = shown.join(u' ');
    seen.counts = ui.iLeadChrCnt->text() + u'|' + ui.iTrailChrCnt->text();
    seen.codes = codes.join(u' ');
    seen.effects = messages.effects();
    compareWithTable(seen);
}

QTEST_GUILESS_MAIN(TestKeystrokeBudget)
#include "tst_keystrokebudget.moc"
