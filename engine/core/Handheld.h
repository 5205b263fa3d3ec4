#pragma once
// The device's vibrator. There is none here: each call is counted, as
// opened URLs are recorded, so that callers can be checked.
#include <cstdint>

namespace engine {

class Handheld {
public:
    static void Vibrate();
    static int64_t vibrations();
    static void ResetForTests();
};

}  // namespace engine
