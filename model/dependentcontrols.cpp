#include "model/dependentcontrols.h"

#include "model/formfields.h"
#include "model/formmodel.h"

using formfields::isTicked;

namespace dependentcontrols {

std::vector<Rule> rules(FormModel& ui) {
    return {
        {ui.bFrcBitCntEx, {ui.iTotalBitCnt}, true},       {ui.bNoUseELChar, {ui.Combo2}, false},
        {ui.bSndFac, {ui.bUseDelFac2Id}, true},           {ui.bSndOnRx, {ui.iIDLockOutTm}, false},
        {ui.bStripFac, {ui.iIDBitCnt, ui.bSndFac}, true}, {ui.bUseDelFac2Id, {ui.Combo1}, true},
    };
}

void apply(const Rule& rule) {
    const bool enabled = isTicked(rule.box) == rule.enabledWhenTicked;
    for (Control* control : rule.controls)
        control->setEnabled(enabled);
}

// A greyed bStripFac is not cleared, so the ID bit count keeps its state.
void applyFixedLength(FormModel& ui) {
    if (isTicked(ui.bFixLenDsp)) {
        ui.iIDDispLen->setEnabled(true);
        ui.iFACDispLen->setEnabled(true);
        ui.iIDBitCnt->setEnabled(true);
    } else {
        if (ui.bStripFac->state() == 0)
            ui.iIDBitCnt->setEnabled(false);
        ui.iIDDispLen->setEnabled(false);
        ui.iFACDispLen->setEnabled(false);
    }
}

void applyAll(FormModel& ui) {
    for (const Rule& rule : rules(ui))
        apply(rule);
    applyFixedLength(ui);
}

} // namespace dependentcontrols
