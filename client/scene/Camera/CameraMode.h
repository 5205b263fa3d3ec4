#pragma once

class CameraMode {
public:
    // While set, the path and follow controllers drive the main camera
    // directly; the game manager's initialisation clears it.
    static inline bool isDebug = true;
};
