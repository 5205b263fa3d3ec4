#pragma once
// Package facts that only the Android side knows.
#include <cstdint>

namespace KrelGame::StartUp {

class AndroidNativeCode {
public:
    // The package's version code; 0 when the bridge cannot tell.
    static int32_t GetVersionCode();
};

}  // namespace KrelGame::StartUp
