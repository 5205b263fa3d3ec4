#pragma once
// Process-wide switch that makes the content module and start-up behave as in
// the web-browser build. Only the scripts set it.
namespace KrelGame::Utilities {

class PlatformHelper {
public:
    static bool ForceWebPlatform() { return forceWebPlatform_; }
    static void SetForceWebPlatform(bool value) { forceWebPlatform_ = value; }
    static bool IsWebPlatform() { return forceWebPlatform_; }

private:
    static inline bool forceWebPlatform_ = false;
};

}  // namespace KrelGame::Utilities
