#include "outputformat/keystrokeselection.h"

#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "model/numbertext.h"
#include "reader/capabilities.h"
#include "session/changedetection.h"
#include "session/connection.h"

#include <QScopedValueRollback>

namespace {

using keystrokebudget::List;

// The last position the text-change handlers examine; a shorter list just ends sooner.
constexpr int kLastTextPosition = 131;
// Combo5 holds the ASCII vocabulary only.
constexpr int kLastAsciiPosition = 127;

} // namespace

QString KeystrokeSelection::tooManyRemovedMessage() {
    return QStringLiteral("A maximum of 3 characters for pre- and post characters are allowed, "
                          "we are removing a post character.");
}

QString KeystrokeSelection::tooManyMessage() {
    return QStringLiteral("A maximum of 3 characters for pre- and post characters are allowed");
}

void KeystrokeSelection::connectHandlers() {
    FormModel& ui = ui_;
    // Direct connections: a selection made from code inside a handler runs the list's
    // handler at once, before the next step.
    const auto on = [this](ListControl* list, void (KeystrokeSelection::*handler)()) {
        list->onIndexChanged([this, handler] { (this->*handler)(); });
    };
    on(ui.Combo1, &KeystrokeSelection::Combo1_Click);
    on(ui.Combo2, &KeystrokeSelection::Combo2_Click);
    on(ui.Combo5, &KeystrokeSelection::Combo5_Click);
    on(ui.Combo6, &KeystrokeSelection::Combo6_Click);
    const auto lists = budgetLists();
    for (int i = 0; i < keystrokebudget::kListCount; ++i) {
        ListControl* list = lists[static_cast<std::size_t>(i)];
        list->onIndexChanged([this, changed = static_cast<List>(i)] {
            if (!applying_)
                keystrokeChosen(changed);
        });
        list->onTextChanged([list] { selectByText(list, kLastTextPosition); });
    }
}

std::array<ListControl*, keystrokebudget::kListCount> KeystrokeSelection::budgetLists() const {
    return {ui_.Combo3, ui_.Combo4, ui_.Combo7, ui_.Combo8, ui_.Combo9, ui_.Combo10};
}

std::array<TextControl*, keystrokebudget::kListCount> KeystrokeSelection::codeFields() const {
    return {ui_.iLeadChr0,  ui_.iLeadChr1,  ui_.iLeadChr2,
            ui_.iTrailChr0, ui_.iTrailChr1, ui_.iTrailChr2};
}

void KeystrokeSelection::writeCode(ListControl* list, TextControl* field) {
    field->setText(numbertext::text(list->currentData().toInt()));
}

void KeystrokeSelection::selectByText(ListControl* list, int lastPosition) {
    const QString text = list->currentText();
    if (text.isEmpty())
        return;
    for (int position = 0; position <= lastPosition && position < list->count(); ++position)
        if (list->itemText(position) == text)
            list->setCurrentIndex(position);
}

keystrokebudget::State KeystrokeSelection::budgetState() const {
    keystrokebudget::State state;
    const auto lists = budgetLists();
    for (std::size_t i = 0; i < lists.size(); ++i)
        state.lists[i] = {.position = lists[i]->currentIndex(),
                          .code = lists[i]->currentData().toInt(),
                          .hasItems = lists[i]->count() > 0,
                          .enabled = lists[i]->isEnabled()};
    state.leadingCount = ui_.iLeadChrCnt->text();
    state.trailingCount = ui_.iTrailChrCnt->text();
    return state;
}

void KeystrokeSelection::apply(const keystrokebudget::State& state) {
    QScopedValueRollback<bool> guard(applying_, true);
    const auto lists = budgetLists();
    const auto fields = codeFields();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lists[i]->setCurrentIndex(state.lists[i].position);
        lists[i]->setEnabled(state.lists[i].enabled);
        if (state.writtenCodes[i])
            fields[i]->setText(numbertext::text(*state.writtenCodes[i]));
    }
    ui_.iLeadChrCnt->setText(state.leadingCount);
    ui_.iTrailChrCnt->setText(state.trailingCount);
}

void KeystrokeSelection::keystrokeChosen(List changed) {
    const bool trailingAllowed =
        Capabilities::of(connection_.shownFirmware()).has(Capability::TrailingKeystrokes);
    const keystrokebudget::Outcome outcome =
        keystrokebudget::choose(budgetState(), changed, trailingAllowed);
    apply(outcome.state);
    for (const keystrokebudget::Effect effect : outcome.effects) {
        switch (effect) {
        case keystrokebudget::Effect::TooManyRemoved:
            messages_.notice(tooManyRemovedMessage());
            break;
        case keystrokebudget::Effect::TooMany:
            messages_.notice(tooManyMessage());
            break;
        case keystrokebudget::Effect::Compare:
            changes_.compare();
            break;
        }
    }
}

// The field handlers of iFACIDDelim and iELDelim run the change detection.
void KeystrokeSelection::Combo1_Click() {
    if (ui_.Combo1->currentIndex() >= 0)
        writeCode(ui_.Combo1, ui_.iFACIDDelim);
}

void KeystrokeSelection::Combo2_Click() {
    if (ui_.Combo2->currentIndex() >= 0)
        writeCode(ui_.Combo2, ui_.iELDelim);
}

void KeystrokeSelection::Combo5_Click() {
    if (ui_.Combo5->currentIndex() < 0)
        return;
    writeCode(ui_.Combo5, ui_.iCrdGnChr0);
    // The list also takes typed text: the item of that text is the one meant.
    selectByText(ui_.Combo5, kLastAsciiPosition);
    changes_.compare();
}

void KeystrokeSelection::Combo6_Click() {
    if (ui_.Combo6->currentIndex() < 0)
        return;
    writeCode(ui_.Combo6, ui_.iCrdGnChr1);
    changes_.compare();
}

void KeystrokeSelection::clearTrailingKeystrokes() {
    formfields::selectPosition(ui_.Combo8, 0);
}
