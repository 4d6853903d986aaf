#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The three-keystroke budget of the leading and trailing keystroke lists, on plain values:
// leading plus trailing keystrokes at most three (the leading ones take priority), the counts
// kept in the hidden count fields, and the second and third list of a group enabled only once
// the list to its left has a keystroke. Trailing keystrokes need firmware 5 or later.
namespace keystrokebudget {

// The six lists in the window's order: Combo3, Combo4, Combo7 lead, Combo8, Combo9, Combo10
// trail.
enum class List {
    FirstLeading,
    SecondLeading,
    ThirdLeading,
    FirstTrailing,
    SecondTrailing,
    ThirdTrailing
};
constexpr int kListCount = 6;

struct ListState {
    // The selected position: 0 is "NONE", -1 nothing selected (a freshly filled list).
    int position = -1;
    // The selected item's code; "NONE" and no selection are 0.
    int code = 0;
    // An empty list cannot be set back to "NONE".
    bool hasItems = true;
    bool enabled = true;

    bool operator==(const ListState&) const = default;
};

struct State {
    std::array<ListState, kListCount> lists;
    // The texts of iLeadChrCnt and iTrailChrCnt, which a file load may fill with anything.
    QString leadingCount;
    QString trailingCount;
    // The code written into each list's hidden code field, where one was.
    std::array<std::optional<int>, kListCount> writtenCodes;

    ListState& operator[](List list) { return lists[static_cast<std::size_t>(list)]; }
    const ListState& operator[](List list) const { return lists[static_cast<std::size_t>(list)]; }
};

// What must stay observable, in the order it happens: the two notices and each run of the
// change detection.
enum class Effect { TooManyRemoved, TooMany, Compare };

struct Outcome {
    State state;
    std::vector<Effect> effects;
};

// A list has shown a new position (already in before): its rule runs, and with it the rule of
// every list it sets back to "NONE", at once and nested, as a selection made from code does.
// trailingAllowed: whether the firmware shown can send trailing keystrokes.
Outcome choose(const State& before, List changed, bool trailingAllowed);

} // namespace keystrokebudget
