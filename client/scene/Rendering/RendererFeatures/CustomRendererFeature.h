#pragma once
// The client's custom renderer feature. For now only its dark-background
// switch, which the camera module sets for the renderer to read.

class CustomRendererFeature {
public:
    static inline bool EnableDarkBackground = false;
};
