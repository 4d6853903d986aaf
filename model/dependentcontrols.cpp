#include "model/dependentcontrols.h"

#include "model/formfields.h"
#include "model/formmodel.h"

using formfields::isTicked;

namespace dependentcontrols {

std::vector<Rule> rules(FormModel& model) {
    return {
        {model.bFrcBitCntEx, {model.iTotalBitCnt}, true},
        {model.bNoUseELChar, {model.Combo2}, false},
        {model.bSndFac, {model.bUseDelFac2Id}, true},
        {model.bSndOnRx, {model.iIDLockOutTm}, false},
        {model.bStripFac, {model.iIDBitCnt, model.bSndFac}, true},
        {model.bUseDelFac2Id, {model.Combo1}, true},
    };
}

void apply(const Rule& rule) {
    const bool enabled = isTicked(rule.box) == rule.enabledWhenTicked;
    for (Control* control : rule.controls)
        control->setEnabled(enabled);
}

// A greyed bStripFac is not cleared, so the ID bit count keeps its state.
void applyFixedLength(FormModel& model) {
    if (isTicked(model.bFixLenDsp)) {
        model.iIDDispLen->setEnabled(true);
        model.iFACDispLen->setEnabled(true);
        model.iIDBitCnt->setEnabled(true);
    } else {
        if (model.bStripFac->state() == 0)
            model.iIDBitCnt->setEnabled(false);
        model.iIDDispLen->setEnabled(false);
        model.iFACDispLen->setEnabled(false);
    }
}

void applyAll(FormModel& model) {
    for (const Rule& rule : rules(model))
        apply(rule);
    applyFixedLength(model);
}

} // namespace dependentcontrols
