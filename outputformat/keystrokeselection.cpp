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
    FormModel& model = model_;
    // Direct connections: a selection made from code inside a handler runs the list's
    // handler at once, before the next step.
    const auto on = [this](ListControl* list, void (KeystrokeSelection::*handler)()) {
        list->onIndexChanged([this, handler] { (this->*handler)(); });
    };
    on(model.Combo1, &KeystrokeSelection::facIdDelimiterChosen);
    on(model.Combo2, &KeystrokeSelection::appendedKeystrokeChosen);
    on(model.Combo5, &KeystrokeSelection::firstCardRemovedChosen);
    on(model.Combo6, &KeystrokeSelection::secondCardRemovedChosen);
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
    return {model_.Combo3, model_.Combo4, model_.Combo7,
            model_.Combo8, model_.Combo9, model_.Combo10};
}

std::array<TextControl*, keystrokebudget::kListCount> KeystrokeSelection::codeFields() const {
    return {model_.iLeadChr0,  model_.iLeadChr1,  model_.iLeadChr2,
            model_.iTrailChr0, model_.iTrailChr1, model_.iTrailChr2};
}

void KeystrokeSelection::writeCode(ListControl* list, TextControl* field) {
    field->setText(numbertext::text(list->currentData().toInt()));
}

void KeystrokeSelection::selectByText(ListControl* list, int lastPosition) {
    // A list that cannot be edited shows its selected item's text. Filled with a vocabulary,
    // which names each item once, it holds no other item of that text: nothing to select.
    if (!list->isEditable() && list->source())
        return;
    const QString text = list->currentText();
    if (text.isEmpty())
        return;
    for (int position = 0; position <= lastPosition && position < list->count(); ++position)
        if (list->items().at(position).text == text)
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
    state.leadingCount = model_.iLeadChrCnt->text();
    state.trailingCount = model_.iTrailChrCnt->text();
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
    model_.iLeadChrCnt->setText(state.leadingCount);
    model_.iTrailChrCnt->setText(state.trailingCount);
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
void KeystrokeSelection::facIdDelimiterChosen() {
    if (model_.Combo1->currentIndex() >= 0)
        writeCode(model_.Combo1, model_.iFACIDDelim);
}

void KeystrokeSelection::appendedKeystrokeChosen() {
    if (model_.Combo2->currentIndex() >= 0)
        writeCode(model_.Combo2, model_.iELDelim);
}

void KeystrokeSelection::firstCardRemovedChosen() {
    if (model_.Combo5->currentIndex() < 0)
        return;
    writeCode(model_.Combo5, model_.iCrdGnChr0);
    // The list also takes typed text: the item of that text is the one meant.
    selectByText(model_.Combo5, kLastAsciiPosition);
    changes_.compare();
}

void KeystrokeSelection::secondCardRemovedChosen() {
    if (model_.Combo6->currentIndex() < 0)
        return;
    writeCode(model_.Combo6, model_.iCrdGnChr1);
    changes_.compare();
}

void KeystrokeSelection::clearTrailingKeystrokes() {
    formfields::selectPosition(model_.Combo8, 0);
}
