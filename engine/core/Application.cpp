/*
 * Answers questions about the running client from one shared set of values and lets setters
 * replace them. Setting getters and setters take the same mutex, and reads return copies, so a
 * result stays valid after another thread changes the setting. A folder read goes from override to
 * environment variable to default, and the persistent and cache folders are also created on the
 * way. Name lookups touch no shared state, and the low-memory event lives outside the mutex.
 */
#include "engine/core/Application.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Threads.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Indexed by the enum's number, so the order must match SystemLanguage without gaps: entry 40 is
// ChineseSimplified and entry 43, the last, is Unknown.
constexpr std::array<const char*, 44> kLanguageNames = {
    "Afrikaans", "Arabic",    "Basque",     "Belarusian", "Bulgarian", "Catalan",       "Chinese",
    "Czech",     "Danish",    "Dutch",      "English",    "Estonian",  "Faroese",       "Finnish",
    "French",    "German",    "Greek",      "Hebrew",     "Hungarian", "Icelandic",     "Indonesian",
    "Italian",   "Japanese",  "Korean",     "Latvian",    "Lithuanian", "Norwegian",    "Polish",
    "Portuguese", "Romanian", "Russian",    "SerboCroatian", "Slovak", "Slovenian",     "Spanish",
    "Swedish",   "Thai",      "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Hindi", "Unknown"};

// Kept apart from the mutex so that ResetForTests can assign a fresh set in one go; a std::mutex
// cannot be assigned. An empty optional means no override.
struct AppValues {
    std::optional<std::string> dataPath, streamingPath, persistentPath, tempPath;
    std::string ensuredPersistent, ensuredTemp;  // folders already created
    std::string version = "1.0.0";
    std::string identifier = "com.krel.client";
    SystemLanguage language = SystemLanguage::ChineseSimplified;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    int quitCode = 0;
    bool runInBackground = false;
    bool isPlaying = true;
};

struct AppState : AppValues {
    std::mutex mutex;
};

AppState& State() {
    static AppState state;
    return state;
}

// Works on the text: links are not resolved and the path need not exist. "/data/x/../y/" becomes
// "/data/y/" and then loses its last slash, while "/" stays because the loop keeps one character.
std::string Normalize(std::string_view path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(std::string(path)), ec);
    if (ec) p = fs::path(std::string(path));
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::optional<std::string> FromEnv(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset, so the next source is tried.
    if (v == nullptr || *v == '\0') return std::nullopt;
    return Normalize(v);
}

std::string CurrentFolder() {
    std::error_code ec;
    auto cwd = fs::current_path(ec);
    return ec ? std::string(".") : Normalize(cwd.string());
}

// Where the client's writable folders live unless told otherwise.
std::string UserBase() {
    // A relative value is passed over, which keeps the base independent of the working folder.
    // With /srv/d the base is /srv/d/krel.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return Normalize(std::string(xdg) + "/krel");
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return Normalize(std::string(home) + "/.local/share/krel");
    }
    return CurrentFolder() + "/krel-data";
}

// The fallback is made only when needed: it may ask for the working folder,
// and the paths are read many times a frame.
template <class F>
std::string Resolve(const std::optional<std::string>& override, const char* env, F fallback) {
    // The override is returned as stored because SetFolder has already normalized it. The
    // environment is read again on each call that has no override.
    if (override) return *override;
    if (auto e = FromEnv(env)) return *e;
    return fallback();
}

// Call with the state mutex held, since ensured is shared. Remembering the last created path
// spares the file system on repeated reads; a changed path differs from it and is created on the
// next read.
void EnsureFolder(const std::string& path, std::string& ensured) {
    if (ensured == path) return;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        Log::Warning("Application: cannot create folder " + path + ": " + ec.message());
        // ensured keeps its old value, so the next read tries again. The caller still gets the
        // path.
        return;
    }
    ensured = path;
}

void SetFolder(std::optional<std::string>& slot, std::string_view path) {
    std::lock_guard lock(State().mutex);
    // An empty path removes the override and hands the choice back to the environment or the
    // default.
    if (path.empty()) {
        slot.reset();
    } else {
        slot = Normalize(path);
    }
}

}  // namespace

std::string SystemLanguageName(SystemLanguage language) {
    // A negative number wraps to a huge size_t, so the single comparison below rejects both ends:
    // -1 and 44 both give "Unknown".
    auto i = static_cast<size_t>(static_cast<int>(language));
    return i < kLanguageNames.size() ? kLanguageNames[i] : "Unknown";
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    for (size_t i = 0; i < kLanguageNames.size(); ++i) {
        if (name == kLanguageNames[i]) return static_cast<SystemLanguage>(i);
    }
    return std::nullopt;
}

std::string RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
        case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
    }
    return std::to_string(static_cast<int>(platform));
}

std::string Application::dataPath() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return Resolve(s.dataPath, "KREL_DATA_DIR", CurrentFolder);
}

std::string Application::streamingAssetsPath() {
    auto& s = State();
    std::unique_lock lock(s.mutex);
    return Resolve(s.streamingPath, "KREL_PACKAGED_DIR", [&] {
        // dataPath takes the same non-recursive mutex, so still holding it here would deadlock. A
        // unique_lock allows the early release, and its destructor then has nothing left to
        // unlock.
        lock.unlock();
        return dataPath() + "/packaged";
    });
}

std::string Application::persistentDataPath() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The fallback runs with the mutex held, so it must not call a getter that locks it again.
    std::string path = Resolve(s.persistentPath, "KREL_PERSISTENT_DIR", [] { return UserBase() + "/persistent"; });
    EnsureFolder(path, s.ensuredPersistent);
    return path;
}

std::string Application::temporaryCachePath() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::string path = Resolve(s.tempPath, "KREL_TEMP_DIR", [] { return UserBase() + "/cache"; });
    EnsureFolder(path, s.ensuredTemp);
    return path;
}

// Only a reference to the member is formed before SetFolder takes the lock; the value itself is
// changed under it.
void Application::SetDataPath(std::string_view path) { SetFolder(State().dataPath, path); }
void Application::SetStreamingAssetsPath(std::string_view path) { SetFolder(State().streamingPath, path); }
void Application::SetPersistentDataPath(std::string_view path) { SetFolder(State().persistentPath, path); }
void Application::SetTemporaryCachePath(std::string_view path) { SetFolder(State().tempPath, path); }

std::string Application::version() {
    std::lock_guard lock(State().mutex);
    return State().version;
}

void Application::SetVersion(std::string_view version) {
    std::lock_guard lock(State().mutex);
    State().version = std::string(version);
}

std::string Application::identifier() {
    std::lock_guard lock(State().mutex);
    return State().identifier;
}

void Application::SetIdentifier(std::string_view identifier) {
    std::lock_guard lock(State().mutex);
    State().identifier = std::string(identifier);
}

SystemLanguage Application::systemLanguage() {
    std::lock_guard lock(State().mutex);
    return State().language;
}

void Application::SetSystemLanguage(SystemLanguage language) {
    std::lock_guard lock(State().mutex);
    State().language = language;
}

NetworkReachability Application::internetReachability() {
    std::lock_guard lock(State().mutex);
    return State().reachability;
}

void Application::SetInternetReachability(NetworkReachability reachability) {
    std::lock_guard lock(State().mutex);
    State().reachability = reachability;
}

void Application::OpenURL(std::string_view url) {
    std::lock_guard lock(State().mutex);
    State().openedUrls.emplace_back(url);
}

std::vector<std::string> Application::openedURLs() {
    std::lock_guard lock(State().mutex);
    return State().openedUrls;
}

void Application::Quit(int exitCode) {
    std::lock_guard lock(State().mutex);
    // The first request wins: a later Quit does not rewrite the exit code.
    if (!State().quitRequested) State().quitCode = exitCode;
    State().quitRequested = true;
}

bool Application::isQuitRequested() {
    std::lock_guard lock(State().mutex);
    return State().quitRequested;
}

// Zero both before any request and after Quit(0); isQuitRequested tells the two apart.
int Application::quitExitCode() {
    std::lock_guard lock(State().mutex);
    return State().quitCode;
}

bool Application::runInBackground() {
    std::lock_guard lock(State().mutex);
    return State().runInBackground;
}

void Application::SetRunInBackground(bool value) {
    std::lock_guard lock(State().mutex);
    State().runInBackground = value;
}

bool Application::isPlaying() {
    std::lock_guard lock(State().mutex);
    return State().isPlaying;
}

void Application::SetIsPlaying(bool value) {
    std::lock_guard lock(State().mutex);
    State().isPlaying = value;
}

// Not part of AppValues, so ResetForTests leaves its listeners in place.
Event<>& Application::lowMemory() {
    static Event<> event;
    return event;
}

void Application::RaiseLowMemory() {
    detail::CheckMainThread("Application.RaiseLowMemory");
    lowMemory().Raise();
}

void Application::ResetForTests() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Assigns through the base so the mutex, held at this moment, is left alone. The remembered
    // created folders are cleared too, so the next read creates them again.
    static_cast<AppValues&>(s) = AppValues{};
}

}  // namespace engine
