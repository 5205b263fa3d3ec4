#pragma once
// Calls into the Android package that have no SDK round trip.
#include <cstdint>

class AndroidNativeCode {
public:
    // The package's version code; a device setting on the emulated device.
    static int32_t GetVersionCode() { return versionCode; }
    static void SetVersionCode(int32_t code) { versionCode = code; }

private:
    static inline int32_t versionCode = 1;
};
