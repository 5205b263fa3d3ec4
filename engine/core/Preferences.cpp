/*
 * Keeps typed preferences in one in-memory store and writes them to a JSON file under the
 * persistent data folder. Getters, setters, deletions and Save go through WithStore, which locks
 * the store and has Ready load the right file before the operation runs. Setters and deletions
 * change only memory and mark the store dirty; Save, or a change of folder, writes it out. Writing
 * uses a temporary file and a rename, so a reader of the real path finds either the old or the new
 * document.
 */
#include "engine/core/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class PrefType { Int, Float, String };

struct PrefValue {
    PrefType type = PrefType::Int;
    int32_t i = 0;
    float f = 0;
    std::string s;
};

// The mutex guards the other members. loaded says that values belong to path, dirty that they hold
// changes not yet written there.
struct PrefStore {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    std::string path;  // the file the values came from
    std::map<std::string, PrefValue, std::less<>> values;
};

PrefStore& Store() {
    static PrefStore store;
    return store;
}

// Decides whether a text may go into JSON as it is. Reads a lead byte, then n continuation bytes
// of six bits each: for E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
        else return false;
        if (i + n >= s.size()) return false;  // truncated sequence
        for (size_t k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs n continuation bytes; a lower one is an overlong
        // form, such as C0 80 for 0. Surrogates and values above 0x10FFFF are refused too.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::string ToHex(std::string_view s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An odd length or a character that is no hex digit gives no result instead of a shortened text.
std::optional<std::string> FromHex(std::string_view s) {
    if (s.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = nibble(s[i]), lo = nibble(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Texts that are not valid UTF-8 cannot go into JSON as they are; they are
// written as hex under a "_hex" name so that no byte is lost.
void PutText(json& obj, const char* name, const std::string& text) {
    if (IsValidUtf8(text)) {
        obj[name] = text;
    } else {
        obj[std::string(name) + "_hex"] = ToHex(text);
    }
}

// Reads what PutText wrote, the plain name first and then the hex one. Nothing comes back when
// neither holds a string or the hex is malformed, and Parse then skips the entry.
std::optional<std::string> GetText(const json& obj, const char* name) {
    if (auto it = obj.find(name); it != obj.end() && it->is_string()) return it->get<std::string>();
    if (auto it = obj.find(std::string(name) + "_hex"); it != obj.end() && it->is_string()) {
        return FromHex(it->get_ref<const std::string&>());
    }
    return std::nullopt;
}

// JSON has no numbers for NaN and the infinities, so they become strings that FloatFromJson turns
// back. Going through double loses nothing, as every finite float is exactly a double.
json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

std::optional<float> FloatFromJson(const json& v) {
    if (v.is_number()) return static_cast<float>(v.get<double>());
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "NaN") return std::nanf("");
        if (s == "Infinity") return INFINITY;
        if (s == "-Infinity") return -INFINITY;
    }
    return std::nullopt;
}

// The map is ordered by key, so equal contents give the same text whatever the order of the calls
// that made them.
std::string Serialize(const PrefStore& store) {
    json entries = json::array();
    for (const auto& [key, value] : store.values) {
        json e = json::object();
        PutText(e, "key", key);
        switch (value.type) {
            case PrefType::Int:
                e["type"] = "int";
                e["value"] = value.i;
                break;
            case PrefType::Float:
                e["type"] = "float";
                e["value"] = FloatToJson(value.f);
                break;
            case PrefType::String:
                e["type"] = "string";
                PutText(e, "value", value.s);
                break;
        }
        entries.push_back(std::move(e));
    }
    json doc = {{"format", 1}, {"entries", std::move(entries)}};
    return doc.dump(1) + "\n";
}

// Parses a whole file; throws on anything that is not a prefs document.
std::map<std::string, PrefValue, std::less<>> Parse(const std::string& text, const std::string& path) {
    json doc = json::parse(text);
    if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
        throw std::runtime_error("not a preferences document");
    }
    std::map<std::string, PrefValue, std::less<>> values;
    for (const auto& e : doc["entries"]) {
        std::optional<std::string> key;
        std::string type;
        PrefValue value;
        // ok carries the checks forward and later ones run only while it holds. The order matters:
        // indexing a const json with a missing key is not allowed, so contains comes before
        // e["type"].
        bool ok = e.is_object();
        if (ok) key = GetText(e, "key");
        ok = ok && key.has_value() && e.contains("type") && e["type"].is_string();
        if (ok) type = e["type"].get<std::string>();
        if (ok && type == "int") {
            auto it = e.find("value");
            // The range is checked in 64 bits before narrowing, so 2147483648 is skipped, not
            // wrapped to a negative value. A value written as 1.0 is no integer to the parser and
            // is skipped as well.
            ok = it != e.end() && it->is_number_integer() && it->get<int64_t>() >= INT32_MIN &&
                 it->get<int64_t>() <= INT32_MAX;
            if (ok) value.i = static_cast<int32_t>(it->get<int64_t>());
            value.type = PrefType::Int;
        } else if (ok && type == "float") {
            auto it = e.find("value");
            std::optional<float> f;
            if (it != e.end()) f = FloatFromJson(*it);
            ok = f.has_value();
            if (ok) value.f = *f;
            value.type = PrefType::Float;
        } else if (ok && type == "string") {
            auto s = GetText(e, "value");
            ok = s.has_value();
            if (ok) value.s = std::move(*s);
            value.type = PrefType::String;
        } else {
            ok = false;
        }
        if (!ok) {
            // A bad entry costs only itself; the rest of the file is still loaded.
            Log::Warning("PlayerPrefs: skipped a malformed entry in " + path);
            continue;
        }
        // If a key occurs twice, the later entry wins.
        values[std::move(*key)] = std::move(value);
    }
    return values;
}

std::string CurrentPath() {
    return Application::persistentDataPath() + "/" + PlayerPrefs::kFileName;
}

void LoadFrom(PrefStore& store, const std::string& path) {
    // Set before any reading, so the early returns below leave a loaded, empty and clean store
    // bound to path.
    store.values.clear();
    store.dirty = false;
    store.loaded = true;
    store.path = path;

    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("PlayerPrefs: cannot open " + path + ": " + std::strerror(errno) + "; starting empty");
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        store.values = Parse(buffer.str(), path);
    } catch (const std::exception& e) {
        store.values.clear();
        // Kept aside for whoever investigates; the next save writes a clean file.
        std::string aside = path + ".corrupt";
        fs::rename(path, aside, ec);
        Log::Error("PlayerPrefs: " + path + " is unreadable (" + e.what() + "); starting empty" +
                   (ec ? std::string() : ", kept as " + aside));
    }
}

// write may take only part of the data, so the loop goes on from done. A signal that arrives
// before anything is written gives EINTR and a retry.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Returns true without touching the disk when nothing changed. Each failure returns false and
// leaves dirty set, so a later save tries again.
bool SaveTo(PrefStore& store) {
    if (!store.loaded || !store.dirty) return true;
    const std::string& path = store.path;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);

    // In the same folder as the real file, so that the rename stays within one file system and
    // replaces it in one step.
    std::string tmp = path + ".tmp";
    std::string data = Serialize(store);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("PlayerPrefs: cannot write " + tmp + ": " + std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the real name on
    // an incomplete file.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    int err = errno;
    // close stands first in the expression so that the descriptor is released even when writing
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        Log::Error("PlayerPrefs: writing " + tmp + " failed: " + std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("PlayerPrefs: cannot replace " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new file is already in place, so a failure here does not make the save
    // fail.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    store.dirty = false;
    return true;
}

// Loads on first use and follows a change of the persistent folder: pending
// changes go to the old file before the new folder's file is read.
PrefStore& Ready(PrefStore& store) {
    std::string path = CurrentPath();
    if (store.loaded && store.path == path) return store;
    if (store.loaded) SaveTo(store);
    LoadFrom(store, path);
    return store;
}

template <class F>
auto WithStore(F&& fn) {
    auto& store = Store();
    // The lock is held while fn runs, so fn must not call a PlayerPrefs method that locks: the
    // mutex is not recursive. Pointers from Find are good only inside fn, which is why the getters
    // return copies.
    std::lock_guard lock(store.mutex);
    return fn(Ready(store));
}

const PrefValue* Find(const PrefStore& store, std::string_view key, PrefType type) {
    auto it = store.values.find(key);
    // A key stored with another type counts as absent: after SetInt("a", 1), GetFloat("a", 2)
    // returns 2, although HasKey("a") is true.
    if (it == store.values.end() || it->second.type != type) return nullptr;
    return &it->second;
}

void Put(PrefStore& store, std::string_view key, PrefValue value) {
    store.values[std::string(key)] = std::move(value);
    store.dirty = true;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    WithStore([&](PrefStore& s) { Put(s, key, PrefValue{PrefType::Int, value, 0, {}}); });
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return WithStore([&](PrefStore& s) {
        auto* v = Find(s, key, PrefType::Int);
        return v ? v->i : defaultValue;
    });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    WithStore([&](PrefStore& s) { Put(s, key, PrefValue{PrefType::Float, 0, value, {}}); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return WithStore([&](PrefStore& s) {
        auto* v = Find(s, key, PrefType::Float);
        return v ? v->f : defaultValue;
    });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    WithStore([&](PrefStore& s) { Put(s, key, PrefValue{PrefType::String, 0, 0, std::string(value)}); });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return WithStore([&](PrefStore& s) {
        auto* v = Find(s, key, PrefType::String);
        return v ? v->s : std::string(defaultValue);
    });
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return WithStore([&](PrefStore& s) { return s.values.find(key) != s.values.end(); });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    WithStore([&](PrefStore& s) {
        auto it = s.values.find(key);
        if (it == s.values.end()) return;
        s.values.erase(it);
        // Only a real removal marks the store, so deleting an unknown key causes no write.
        s.dirty = true;
    });
}

void PlayerPrefs::DeleteAll() {
    WithStore([&](PrefStore& s) {
        if (s.values.empty()) return;
        s.values.clear();
        s.dirty = true;
    });
}

bool PlayerPrefs::Save() {
    return WithStore([&](PrefStore& s) { return SaveTo(s); });
}

// Does not use WithStore, because Ready would keep the values already loaded for the same path.
// The file is read again and unsaved changes are dropped.
void PlayerPrefs::Load() {
    auto& store = Store();
    std::lock_guard lock(store.mutex);
    LoadFrom(store, CurrentPath());
}

std::string PlayerPrefs::FilePath() { return CurrentPath(); }

// Touches memory only and saves nothing. With loaded false, the next access reads the file again.
void PlayerPrefs::ResetForTests() {
    auto& store = Store();
    std::lock_guard lock(store.mutex);
    store.values.clear();
    store.loaded = false;
    store.dirty = false;
    store.path.clear();
}

}  // namespace engine
