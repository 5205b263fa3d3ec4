#pragma once

class CameraMode {
public:
    // While set, the path and follow controllers drive the main camera directly.
    static inline bool isDebug = false;
};
