#include "outputformat/keystrokebudget.h"

#include "model/numbertext.h"

namespace keystrokebudget {
namespace {

using enum List;

// The rules of the six lists over one state. Setting a list back to "NONE" runs that list's
// rule at once, before the next step, and the outer rule then reads the counts as the nested
// one left them: the counts are read from the fields' text at each step, as the window's
// handlers always read them.
class Budget {
public:
    Budget(const State& state, bool trailingAllowed)
        : state_(state), trailingAllowed_(trailingAllowed) {}

    void run(List list);
    Outcome outcome() && { return {std::move(state_), std::move(effects_)}; }

private:
    void firstLeadingChosen();
    void secondLeadingChosen();
    void thirdLeadingChosen();
    void firstTrailingChosen();
    void secondTrailingChosen();
    void thirdTrailingChosen();

    // A list counts as chosen while it shows a keystroke. "NONE" is no keystroke, and nor is
    // a freshly filled list without a selection: the write counts keystrokes the same way.
    bool chosen(List list) const { return state_[list].position > 0; }
    void enable(List list, bool enabled) { state_[list].enabled = enabled; }
    // Writes the selected item's code into the list's field; gives that code.
    int writeCode(List list);
    double leadingCount() const { return numbertext::leadingValue(state_.leadingCount); }
    double trailingCount() const { return numbertext::leadingValue(state_.trailingCount); }
    void setLeadingCount(int count) { state_.leadingCount = numbertext::text(count); }
    void setTrailingCount(int count) { state_.trailingCount = numbertext::text(count); }
    // A list that showed another item runs its rule at once.
    void setNone(List list);
    void setNoneAndDisable(List list);
    // A trailing choice that would take leading plus trailing keystrokes above three goes
    // back to "NONE" with the short notice; the list stays enabled.
    void refuseAboveThree(List list);
    // Trailing keystrokes need firmware 5 or later: the lists stay off for older firmware, or
    // while none is shown.
    void disableTrailingWithoutFirmware5();

    State state_;
    const bool trailingAllowed_;
    std::vector<Effect> effects_;
};

void Budget::run(List list) {
    if (state_[list].position < 0)
        return;
    switch (list) {
    case FirstLeading:
        return firstLeadingChosen();
    case SecondLeading:
        return secondLeadingChosen();
    case ThirdLeading:
        return thirdLeadingChosen();
    case FirstTrailing:
        return firstTrailingChosen();
    case SecondTrailing:
        return secondTrailingChosen();
    case ThirdTrailing:
        return thirdTrailingChosen();
    }
}

int Budget::writeCode(List list) {
    const int code = state_[list].code;
    state_.writtenCodes[static_cast<std::size_t>(list)] = code;
    return code;
}

void Budget::setNone(List list) {
    ListState& shown = state_[list];
    if (!shown.hasItems || shown.position == 0)
        return;
    shown.position = 0;
    shown.code = 0;
    run(list);
}

void Budget::setNoneAndDisable(List list) {
    setNone(list);
    enable(list, false);
}

void Budget::refuseAboveThree(List list) {
    if (leadingCount() + trailingCount() <= 3)
        return;
    enable(list, true);
    setNone(list);
    effects_.push_back(Effect::TooMany);
}

void Budget::disableTrailingWithoutFirmware5() {
    if (trailingAllowed_)
        return;
    for (List list : {FirstTrailing, SecondTrailing, ThirdTrailing})
        enable(list, false);
}

void Budget::firstLeadingChosen() {
    if (writeCode(FirstLeading) != 0) {
        setLeadingCount(1);
        // A first leading keystroke against three trailing ones: the third goes.
        if (trailingCount() >= 3) {
            setNoneAndDisable(ThirdTrailing);
            effects_.push_back(Effect::TooManyRemoved);
        }
        if (chosen(SecondLeading)) {
            setLeadingCount(2);
            if (trailingCount() >= 3) {
                setNoneAndDisable(ThirdTrailing);
                setNoneAndDisable(SecondTrailing);
                effects_.push_back(Effect::TooManyRemoved);
            }
        }
        if (chosen(ThirdLeading))
            setLeadingCount(3);
        if (trailingCount() < 3)
            enable(SecondLeading, true);
    } else {
        setLeadingCount(0);
        setNoneAndDisable(SecondLeading);
        if (trailingCount() == 2) {
            enable(FirstTrailing, true);
            enable(SecondTrailing, true);
            enable(ThirdTrailing, true);
        }
        if (trailingCount() == 1) {
            enable(FirstTrailing, true);
            enable(SecondTrailing, true);
            enable(ThirdTrailing, false);
        }
        if (trailingCount() == 0) {
            enable(FirstTrailing, true);
            enable(SecondTrailing, false);
            enable(ThirdTrailing, false);
        }
    }
    effects_.push_back(Effect::Compare);
    disableTrailingWithoutFirmware5();
}

void Budget::secondLeadingChosen() {
    if (writeCode(SecondLeading) != 0) {
        setLeadingCount(2);
        if (chosen(ThirdLeading)) {
            setLeadingCount(3);
        } else {
            enable(ThirdLeading, true);
            setNone(ThirdLeading);
            setLeadingCount(2);
        }
        // A second leading keystroke against two trailing ones: the second goes.
        if (trailingCount() >= 2) {
            setNoneAndDisable(SecondTrailing);
            effects_.push_back(Effect::TooManyRemoved);
        }
        if (trailingCount() < 2)
            enable(ThirdLeading, true);
    } else {
        if (state_.leadingCount == QLatin1String("2"))
            setLeadingCount(1);
        setNoneAndDisable(ThirdLeading);
        if (trailingCount() == 1)
            enable(SecondTrailing, true);
        if (trailingCount() == 0) {
            enable(FirstTrailing, true);
            enable(SecondTrailing, false);
        }
        if (trailingCount() == 2) {
            enable(FirstTrailing, true);
            enable(SecondTrailing, true);
        }
    }
    effects_.push_back(Effect::Compare);
    disableTrailingWithoutFirmware5();
}

void Budget::thirdLeadingChosen() {
    if (writeCode(ThirdLeading) != 0) {
        setLeadingCount(3);
        // A third leading keystroke leaves no room for trailing ones.
        if (trailingCount() > 0) {
            setNoneAndDisable(FirstTrailing);
            setNone(SecondTrailing);
            setNone(ThirdTrailing);
            enable(SecondTrailing, false);
            enable(ThirdTrailing, false);
            effects_.push_back(Effect::TooManyRemoved);
        }
        setTrailingCount(0);
    } else {
        enable(FirstTrailing, true);
        if (chosen(SecondLeading))
            setLeadingCount(2);
        else if (chosen(FirstLeading))
            setLeadingCount(1);
    }
    effects_.push_back(Effect::Compare);
    disableTrailingWithoutFirmware5();
}

void Budget::firstTrailingChosen() {
    if (writeCode(FirstTrailing) != 0) {
        setTrailingCount(1);
        enable(SecondTrailing, true);
        if (chosen(SecondTrailing)) {
            setTrailingCount(2);
            enable(ThirdTrailing, true);
        }
        if (chosen(ThirdTrailing))
            setTrailingCount(3);
        enable(SecondTrailing, leadingCount() < 2);
        refuseAboveThree(FirstTrailing);
    } else {
        setTrailingCount(0);
        enable(SecondTrailing, false);
        setNone(SecondTrailing);
        enable(ThirdTrailing, false);
        setNone(ThirdTrailing);
    }
    effects_.push_back(Effect::Compare);
}

void Budget::secondTrailingChosen() {
    if (writeCode(SecondTrailing) != 0) {
        setTrailingCount(2);
        enable(ThirdTrailing, leadingCount() < 2);
        if (chosen(ThirdTrailing))
            setTrailingCount(3);
        refuseAboveThree(SecondTrailing);
    } else {
        if (state_.trailingCount == QLatin1String("2"))
            setTrailingCount(1);
        if (state_.trailingCount == QLatin1String("0"))
            setNoneAndDisable(SecondTrailing);
        setNoneAndDisable(ThirdTrailing);
        if (state_[FirstTrailing].position == 0)
            setTrailingCount(0);
    }
    effects_.push_back(Effect::Compare);
}

// A third trailing keystroke is refused while any leading keystroke is chosen; the refusal
// runs this rule once more, nested, with "NONE".
void Budget::thirdTrailingChosen() {
    if (writeCode(ThirdTrailing) != 0) {
        setTrailingCount(3);
        refuseAboveThree(ThirdTrailing);
    } else if (chosen(SecondTrailing)) {
        setTrailingCount(2);
    } else if (chosen(FirstTrailing)) {
        setTrailingCount(1);
    }
    effects_.push_back(Effect::Compare);
}

} // namespace

Outcome choose(const State& before, List changed, bool trailingAllowed) {
    Budget budget(before, trailingAllowed);
    budget.run(changed);
    return std::move(budget).outcome();
}

} // namespace keystrokebudget
