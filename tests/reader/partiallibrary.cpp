// A reader library that lacks most functions, GetLastLibErr among them: the binding must
// make the missing ones fail like failing calls.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int16_t
GetLibVersion(int16_t* major, int16_t* minor, int16_t* revision) {
    *major = 7;
    *minor = 0;
    *revision = 3;
    return 1;
}
