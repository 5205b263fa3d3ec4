#pragma once
// Application facts of the emulated Android device: folders, platform,
// version, language, reachability, URL opening and quit.
//
// Every fact is a setting with a default. The folders come, in this order of
// precedence, from a setter (tests, the command line), the environment
// (KREL_DATA_DIR, KREL_PACKAGED_DIR, KREL_PERSISTENT_DIR, KREL_TEMP_DIR) and
// a default under $HOME/.local/share/krel. Folder paths are absolute and have
// no trailing slash. Thread-safe reads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Numbered as the engine numbering the client's data and scripts use.
enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};

enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Hindi = 42,
    Unknown = 43,
};

// The value's name ("ChineseSimplified"); "Unknown" for a number outside the list.
std::string SystemLanguageName(SystemLanguage language);
// Exact, case-sensitive name; nothing for a name that is no language.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

std::string RuntimePlatformName(RuntimePlatform platform);

class Application {
public:
    // Folders.
    static std::string dataPath();
    // The packaged, read-only start-up files. Default: dataPath() + "/packaged".
    static std::string streamingAssetsPath();
    // Created on first read.
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static void SetDataPath(std::string_view path);
    static void SetStreamingAssetsPath(std::string_view path);
    static void SetPersistentDataPath(std::string_view path);
    static void SetTemporaryCachePath(std::string_view path);

    // Platform.
    static RuntimePlatform platform() { return RuntimePlatform::Android; }
    static std::string platformFolder() { return "Android"; }
    static bool isMobilePlatform() { return true; }
    static bool isEditor() { return false; }
    static bool Is64Bit() { return sizeof(void*) == 8; }

    // Application identity.
    static std::string version();
    static void SetVersion(std::string_view version);
    static std::string identifier();
    static void SetIdentifier(std::string_view identifier);

    // Device state the application sees.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Opening a URL is recorded; there is no browser on this device.
    static void OpenURL(std::string_view url);
    static std::vector<std::string> openedURLs();

    // Asks the runner to stop after the current frame.
    static void Quit(int exitCode = 0);
    static bool isQuitRequested();
    static int quitExitCode();

    static bool runInBackground();
    static void SetRunInBackground(bool value);
    static bool isPlaying();
    static void SetIsPlaying(bool value);

    // The system's low-memory notice, raised on the main thread. Nothing on this machine runs short, so only
    // RaiseLowMemory (tests, the command line) raises it.
    static Event<>& lowMemory();
    static void RaiseLowMemory();

    // Back to the defaults (and the environment); clears recorded URLs and quit.
    static void ResetForTests();
};

}  // namespace engine
