#include "model/ledcontrol.h"

#include "model/formfields.h"
#include "model/formmodel.h"
#include "reader/readerparameters.h"

namespace ledcontrol {

CheckControl* box(const FormModel& model) {
    return model.bAppCtrlsLED;
}

bool coloursCount(const FormModel& model) {
    return formfields::isTicked(box(model));
}

std::vector<Control*> controls(const FormModel& model) {
    return {box(model), model.iRedLEDState, model.iGrnLEDState};
}

std::optional<KeptColours> coloursLostByWriting(const FormModel& model, const Record& readerLed) {
    const auto at = [&](const Control* control) {
        return readerLed.at(model.parameterFieldOf(*control).parameter->offset);
    };
    if (coloursCount(model) || at(box(model)) != 0)
        return std::nullopt;
    const KeptColours kept{at(model.iRedLEDState), at(model.iGrnLEDState)};
    if (kept.red == 0 && kept.green == 0)
        return std::nullopt;
    return kept;
}

} // namespace ledcontrol
