#pragma once
// The platform facts in one place: Application, Screen and SystemInfo, plus
// the "key=value" device settings that tests and the command line apply.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"

namespace engine {

class PlatformSettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Platform {
public:
    // Applies one device setting, e.g. ("screen", "1920x1080"). Keys:
    //   language        a SystemLanguage name or number
    //   reachability    0, 1, 2 or a NetworkReachability name
    //   screen          WIDTHxHEIGHT (native resolution)
    //   dpi             a positive number
    //   safe-area       x,y,width,height in native pixels
    //   orientation     a ScreenOrientation name or number
    //   sleep-timeout   seconds, or NeverSleep / SystemSetting
    //   memory, graphics-memory, processors
    //   device-model, device-name, device-id, gpu, gpu-version, os
    //   version, identifier, run-in-background (true/false)
    //   gui-answer      button text pressed in immediate-mode dialogs
    //   box-answer      ok, cancel or none: what the console view presses on native boxes
    //   android-profile FILE  the JSON profile of the Android side (AndroidBridge.h)
    //   android:CLASS/METHOD  an Android bridge answer (AndroidBridge.h)
    //   app:KEY         a free-form value for the client (RunSettings.h)
    // Throws PlatformSettingError for an unknown key or a bad value; nothing
    // changes then.
    static void ApplySetting(std::string_view key, std::string_view value);
    // "key=value" form.
    static void ApplySetting(std::string_view assignment);
    // The keys ApplySetting knows, for help texts.
    static std::string SettingKeysHelp();

    // Resets Application, Screen, SystemInfo, the Android bridge and the vibrator to their defaults.
    static void ResetForTests();
};

}  // namespace engine
