/*
 * Reads, checks and saves the files the bundle module depends on: the content version text and the
 * bundle manifest. For the version, the local file is preferred, the packaged one replaces it when
 * it is missing or invalid, and a fixed constant stands behind both. Files outside the package
 * pass a size limit before they are read, and problems with a manifest end in an error line and a
 * null result.
 */
#include "client/content/assetbundle/Utility.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/StreamingAssetsLoader.h"
#include "client/content/utilities/AtomicFileWriter.h"
#include "client/content/utilities/PlatformHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame::AssetBundleModule {

std::optional<std::string> Utility::GetPlatformName() {
    if (engine::Application::isEditor()) return std::nullopt;
    return engine::Application::platformFolder();
}

std::vector<uint8_t> Utility::EncryptBuff(std::span<const uint8_t> bytes, int32_t _iEncode) {
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    // Just the low byte of _iEncode takes part, and XOR undoes itself, so a second call with the
    // same number restores the input: with 0x141 the key is 0x41, 0x10 becomes 0x51 and then 0x10
    // again.
    const uint8_t key = static_cast<uint8_t>(_iEncode & 0xFF);
    for (auto& b : out) b ^= key;
    return out;
}

namespace {
// A decimal 32-bit integer with surrounding white space and an optional sign.
bool ParseInt32(std::string_view s, int32_t& out) {
    std::string t = engine::Trim(s);
    std::string_view v = t;
    if (v.empty()) return false;
    bool neg = false;
    if (v[0] == '+' || v[0] == '-') {
        neg = v[0] == '-';
        v.remove_prefix(1);
    }
    if (v.empty()) return false;
    int64_t value = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps a long text from overflowing the 64-bit value.
        // 2147483648 is let through here because it is valid after a minus sign; without one the
        // range test below refuses it.
        if (value > 2147483648LL) return false;
    }
    if (neg) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

std::string LocalVersionPath() { return AssetBundleDefine::DPath_Url() + std::string(AssetBundleDefine::ClientVersionName); }
}  // namespace

std::string Utility::ForLog(std::string_view text) {
    constexpr size_t kShown = 256;
    size_t at = 0, characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are taken along with its
    // first byte and the cut does not split a character. A text of 300 three-byte characters is
    // cut at 768 bytes and ends in "...(900 bytes)".
    while (at < text.size() && characters < kShown) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        ++characters;
    }
    if (at >= text.size()) return std::string(text);
    return std::string(text.substr(0, at)) + "...(" + std::to_string(text.size()) + " bytes)";
}

bool Utility::IsVersionValid(const std::string& versionStr) {
    if (versionStr.empty() || versionStr.size() > kMaxVersionLength) return false;
    std::vector<std::string_view> parts;
    std::string_view rest = versionStr;
    for (;;) {
        auto dot = rest.find('.');
        if (dot == std::string_view::npos) {
            parts.push_back(rest);
            break;
        }
        parts.push_back(rest.substr(0, dot));
        rest.remove_prefix(dot + 1);
    }
    if (parts.size() < 3) return false;
    // The last part is left unparsed: "1.2.x" passes, while "1.2" has too few parts and "1.x.3"
    // fails on the second.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int32_t v = 0;
        if (!ParseInt32(parts[i], v) || v == -1) return false;
    }
    return true;
}

std::optional<std::string> Utility::ReadText(const std::string& path, uint64_t maxBytes) {
    std::error_code ec;
    // A missing file sets ec and gives none without being opened.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) return std::nullopt;
    return ReadText(path);
}

std::optional<std::string> Utility::ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

std::string Utility::GetStreamingAssetsClientVersionString() {
    auto text = StreamingAssetsLoader::LoadString(AssetBundleDefine::StreamingVersionPath());
    if (text && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    if (text && IsVersionValid(*text)) return *text;
    return std::string(FallbackVersion);
}

std::string Utility::GetClientVersion() {
    const std::string& folder = AssetBundleDefine::DPath_Url();
    engine::Log::Info("[GetClientVersion] DPath_Url: " + folder);
    const std::string path = LocalVersionPath();
    std::error_code ec;
    // A first run copies the packaged version to disk, so the read that follows normally finds it.
    // A file above kMaxVersionFileBytes reads as none and is replaced below like an invalid one.
    if (!std::filesystem::exists(path, ec)) Utilities::AtomicFileWriter::Write(path, GetStreamingAssetsClientVersionString());
    auto local = ReadText(path, kMaxVersionFileBytes);
    if (local && IsVersionValid(*local)) return *local;
    const std::string packaged = GetStreamingAssetsClientVersionString();
    Utilities::AtomicFileWriter::Write(path, packaged);
    engine::Log::Warning("[GetClientVersion] verison:" + ForLog(local.value_or("")) +
                         " is invalid ,set streamingAssets version:" + packaged);
    return packaged;
}

// The content is not checked on the way in; GetClientVersion validates the file when it next reads
// it.
void Utility::SaveClientVersion(std::span<const uint8_t> bytes) {
    if (Utilities::PlatformHelper::IsWebPlatform()) return;
    Utilities::AtomicFileWriter::Write(LocalVersionPath(), bytes);
}

void Utility::SaveClientVersion(std::string_view text) {
    SaveClientVersion(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::shared_ptr<engine::AssetBundleManifest> Utility::GetAssetBundleManifestAtPath(const std::string& manifestPath) {
    if (Utilities::PlatformHelper::IsWebPlatform()) {
        engine::Log::Error("GetAssetBundleManifestAtPath : current platform is not support IO.");
        return nullptr;
    }
    if (manifestPath.empty()) {
        engine::Log::Error("GetAssetBundleManifestAtPath :" + manifestPath + ", manifestPath is empty");
        return nullptr;
    }
    const std::string packaged = engine::Application::streamingAssetsPath();
    // An empty packaged path would be a prefix of every path and send all reads to the loader,
    // hence the first test.
    const bool inPackage = !packaged.empty() && manifestPath.starts_with(packaged);
    std::error_code ec;
    // On failure file_size returns the largest unsigned value, which exceeds the limit, so ec must
    // be tested too. A missing file then goes on to ReadText and is reported by the empty-text
    // branch.
    if (!inPackage && std::filesystem::file_size(manifestPath, ec) > kMaxListFileBytes && !ec) {
        engine::Log::Error("GetAssetBundleManifestAtPath:" + manifestPath + " error:larger than " +
                           std::to_string(kMaxListFileBytes) + " bytes");
        return nullptr;
    }
    auto text = inPackage ? StreamingAssetsLoader::LoadString(manifestPath) : ReadText(manifestPath);
    if (!text || text->empty()) {
        engine::Log::Error("GetAssetBundleManifestAtPath :" + manifestPath + ", manifest fileStr is empty");
        return nullptr;
    }
    std::string error;
    auto manifest = engine::AssetBundleManifest::FromJson(*text, error);
    if (!manifest) {
        engine::Log::Error("GetAssetBundleManifestAtPath:" + manifestPath + " error:" + error);
        return nullptr;
    }
    return std::make_shared<engine::AssetBundleManifest>(std::move(*manifest));
}

}  // namespace KrelGame::AssetBundleModule
