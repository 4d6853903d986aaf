#pragma once

#include <QString>

#include <optional>
#include <vector>

class CheckControl;
class Control;
class FormModel;
class Record;

// The LED's colours are the reader's own unless the SDK controls the LED ("SDK Controls
// LED"): only while that box is ticked does a Read show them, a write send them, the change
// detection compare them and a configuration file hold them.
namespace ledcontrol {

// "SDK Controls LED".
CheckControl* box(const FormModel& model);
// Whether the form's colours count: the box ticked.
bool coloursCount(const FormModel& model);
// The box and the two colours: what a reader without LED control cannot use.
std::vector<Control*> controls(const FormModel& model);

// Colour words the reader keeps while its own LED control is off.
struct KeptColours {
    int red = 0;
    int green = 0;
};
// The colours a reader keeps (its LED record as read) that writing this form would replace
// by 0: the form's colours do not count, the reader's LED control is off and it holds a
// colour. Nothing when none would be lost.
std::optional<KeptColours> coloursLostByWriting(const FormModel& model, const Record& readerLed);

} // namespace ledcontrol
