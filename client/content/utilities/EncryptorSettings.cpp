/*
 * Reads the cipher key and IV texts from a JSON file and hands out copies of them. Each accessor
 * takes g_mutex, goes through Values, which loads the default file while g_loaded is false, and
 * copies the string out before the lock is released. Load replaces the values from a chosen path,
 * and Reset drops them.
 */
#include "client/content/utilities/EncryptorSettings.h"

#include <mutex>

#include "client/content/json/JsonManager.h"
#include "client/content/utilities/FileHelper.h"
#include "client/content/utilities/DESHelper.h"
#include "engine/core/Application.h"

namespace KrelGame::Utilities {

namespace {

struct SettingsFile {
    std::string customEncryptorKey;
    std::string customEncryptorIV;
    std::string zipEncryptorKey;
    std::string zipEncryptorIV;
};
KREL_JSON_RECORD(SettingsFile, customEncryptorKey, customEncryptorIV, zipEncryptorKey, zipEncryptorIV)

std::mutex g_mutex;
bool g_loaded = false;
SettingsFile g_values;

// The caller must hold g_mutex, which isn't recursive, so this can't lock it itself. The file is
// read into a local and checked first; a failure leaves g_values and g_loaded as they were, so a
// first load that failed is tried again at the next accessor call.
void LoadLocked(const std::string& path) {
    SettingsFile values;
    try {
        values = JsonManager::Deserialize<SettingsFile>(std::span<const uint8_t>(FileHelper::ReadAllBytes(path)));
    } catch (const std::exception& e) {
        throw DESError("the encryptor settings " + path + " cannot be read: " + e.what());
    }
    if (values.customEncryptorKey.empty() || values.customEncryptorIV.empty())
        throw DESError("the encryptor settings " + path + " lack customEncryptorKey or customEncryptorIV");
    g_values = std::move(values);
    g_loaded = true;
}

const SettingsFile& Values() {
    if (!g_loaded) LoadLocked(EncryptorSettings::DefaultPath());
    return g_values;
}

}  // namespace

std::string EncryptorSettings::DefaultPath() {
    return engine::Application::streamingAssetsPath() + "/" + std::string(FileName);
}

std::string EncryptorSettings::Key() {
    std::lock_guard lock(g_mutex);
    return Values().customEncryptorKey;
}

std::string EncryptorSettings::IV() {
    std::lock_guard lock(g_mutex);
    return Values().customEncryptorIV;
}

std::string EncryptorSettings::ZipKey() {
    std::lock_guard lock(g_mutex);
    // An empty zip value passes the load, where just the custom pair is required, and is refused
    // here when it is asked for.
    const auto& v = Values().zipEncryptorKey;
    if (v.empty()) throw DESError("the encryptor settings lack zipEncryptorKey");
    return v;
}

std::string EncryptorSettings::ZipIV() {
    std::lock_guard lock(g_mutex);
    const auto& v = Values().zipEncryptorIV;
    if (v.empty()) throw DESError("the encryptor settings lack zipEncryptorIV");
    return v;
}

void EncryptorSettings::Load(const std::string& path) {
    std::lock_guard lock(g_mutex);
    LoadLocked(path);
}

void EncryptorSettings::Reset() {
    std::lock_guard lock(g_mutex);
    g_loaded = false;
    g_values = {};
}

}  // namespace KrelGame::Utilities
