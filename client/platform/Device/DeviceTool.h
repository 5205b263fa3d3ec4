#pragma once
// Device tier and resolution state.

class DeviceTool {
public:
    // Re-applies the chosen scaled resolution when it differs from the one
    // last applied; nothing while none is chosen.
    static void KeepResolution();
};
