#pragma once

#include <QList>

#include <vector>

class CheckControl;
class Control;
class FormModel;

// Option boxes and the controls that follow them. A box's controls are enabled while it is
// ticked (or while it is not), whenever the box changes and after every Read.
namespace dependentcontrols {

struct Rule {
    CheckControl* box;
    QList<Control*> controls;
    bool enabledWhenTicked;
};
std::vector<Rule> rules(FormModel& model);

// Enables one box's controls as the box now stands.
void apply(const Rule& rule);
// "Fixed Length Display" and its two lengths; the ID bit count also serves "Strip facility
// code", so it follows whichever box wants it.
void applyFixedLength(FormModel& model);
// Every rule, as the boxes now stand (after a Read).
void applyAll(FormModel& model);

} // namespace dependentcontrols
