#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"

#include <cstdio>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/utilities/CoRunner.h"
#include "client/startup/Client/Client.h"
#include "client/startup/StartUpController.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Graphic.h"

namespace PackageCustomSystem {

namespace {

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool ValidDate(int y, int m, int d) {
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The time of day after a date: "H:MM[:SS][.fff]" with an optional AM/PM.
std::optional<int64_t> ParseTimeOfDay(std::string_view rest) {
    const std::string s = engine::Trim(rest);
    if (s.empty()) return 0;
    int h = 0, mi = 0, sec = 0, n = 0;
    if (std::sscanf(s.c_str(), "%2d:%2d:%2d%n", &h, &mi, &sec, &n) != 3) {
        sec = 0;
        if (std::sscanf(s.c_str(), "%2d:%2d%n", &h, &mi, &n) != 2) return std::nullopt;
    }
    std::string tail = engine::Trim(std::string_view(s).substr(size_t(n)));
    if (!tail.empty() && tail[0] == '.') {
        size_t i = 1;
        while (i < tail.size() && std::isdigit(static_cast<unsigned char>(tail[i]))) ++i;
        tail = engine::Trim(std::string_view(tail).substr(i));
    }
    if (tail == "PM" || tail == "pm") {
        if (h < 1 || h > 12) return std::nullopt;
        if (h != 12) h += 12;
    } else if (tail == "AM" || tail == "am") {
        if (h < 1 || h > 12) return std::nullopt;
        if (h == 12) h = 0;
    } else if (!tail.empty()) {
        return std::nullopt;
    }
    if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
    return (int64_t(h) * 3600 + mi * 60 + sec) * 1000;
}

bool LimitNotPassed(const std::string& limit) {
    if (limit.empty()) return false;
    const auto moment = PackageCustomCfgMgr::ParseLocalDateTime(limit);
    if (!moment) return false;
    return *moment >= engine::Clock::Current().LocalMillis();
}

}  // namespace

std::optional<int64_t> PackageCustomCfgMgr::ParseLocalDateTime(std::string_view text) {
    const std::string s = engine::Trim(text);
    int a = 0, b = 0, c = 0, n = 0;
    char sep1 = 0, sep2 = 0;
    // Year first ("2026-01-31 08:05:00", "2026/1/31 8:05", ISO with 'T').
    if (std::sscanf(s.c_str(), "%4d%c%2d%c%2d%n", &a, &sep1, &b, &sep2, &c, &n) == 5 && sep1 == sep2 &&
        (sep1 == '-' || sep1 == '/') && ValidDate(a, b, c)) {
        std::string_view rest = std::string_view(s).substr(size_t(n));
        if (!rest.empty() && rest[0] == 'T') rest.remove_prefix(1);
        else if (!rest.empty() && rest[0] != ' ') return std::nullopt;
        const auto time = ParseTimeOfDay(rest);
        if (!time) return std::nullopt;
        return DaysFromCivil(a, unsigned(b), unsigned(c)) * 86400000 + *time;
    }
    // Month first ("1/31/2026 8:05:00 AM").
    if (std::sscanf(s.c_str(), "%2d/%2d/%4d%n", &a, &b, &c, &n) == 3 && ValidDate(c, a, b)) {
        std::string_view rest = std::string_view(s).substr(size_t(n));
        if (!rest.empty() && rest[0] != ' ') return std::nullopt;
        const auto time = ParseTimeOfDay(rest);
        if (!time) return std::nullopt;
        return DaysFromCivil(c, unsigned(a), unsigned(b)) * 86400000 + *time;
    }
    return std::nullopt;
}

PackageCustomCfgMgr* PackageCustomCfgMgr::GetInst() {
    if (!m_inst) {
        m_inst = engine::FindObjectOfType<PackageCustomCfgMgr>();
        if (!m_inst) {
            engine::GameObject* go = nullptr;
            if (auto* host = KrelGame::StartUp::StartUpController::Instance()) go = host->gameObject();
            if (!go) {
                go = engine::GameObject::Create("PackageCustomCfgMgr");
                engine::DontDestroyOnLoad(go);
            }
            m_inst = go->AddComponent<PackageCustomCfgMgr>();
        }
    }
    return m_inst.Get();
}

std::string PackageCustomCfgMgr::SplashCopyRight() {
    return m_inst ? m_inst->CustomCfg.splashCopyRight : std::string();
}

void PackageCustomCfgMgr::Init() {
    if (initStarted_) return;
    initStarted_ = true;
    StartCoroutine(LoadConfig());
}

engine::Routine PackageCustomCfgMgr::LoadConfig() {
    std::string name = kConfigName;
    if (!Client::GetFileDESKey().empty() && !Client::GetFileDESIV().empty()) {
        name = Client::GetEncryptorPkgCustomCfgFileName();
        engine::Log::Info("加密后的PkgCustomCfg.json文件名称:" + name);
    }
    auto loader = KrelGame::AssetBundleModule::AssetBundleLoad::Loader();
    std::optional<PkgCustomCfg> cfg;
    try {
        cfg = co_await loader->LoadConfig<PkgCustomCfg>(name, false, true);
    } catch (const std::exception& e) {
        engine::Log::Error("[PackageCustomCfgMgr]" + name + ": " + e.what());
    }
    engine::Log::Info("加载Pkg配置成功");
    if (cfg) {
        CustomCfg = std::move(*cfg);
        if (auto config = Client::ResourceClientInfo()) {
            config->FileServerUrl = CustomCfg.urls;
            config->isShowPolicyText = CustomCfg.isShowPolicyText;
            config->policyText = CustomCfg.policyText;
            config->isReadLocalServerJson = CustomCfg.isReadLocalServerJson;
            config->readLocalServerJsonLimitTime = CustomCfg.readLocalServerJsonLimitTime;
            config->policyWebsite = CustomCfg.policyWebsite;
            config->aloneLogout = CustomCfg.aloneLogout;
            config->hideVoice = CustomCfg.hideVoice;
        }
    } else {
        // Start-up waits for this flag: a package without the file runs on the defaults.
        engine::Log::Error("[PackageCustomCfgMgr]" + name + "读取失败，使用默认配置");
    }
    cfgLoadComplete = true;
}

bool PackageCustomCfgMgr::CheckIsReadLoadServerJson() const {
    return CustomCfg.isReadLocalServerJson == 1 && LimitNotPassed(CustomCfg.readLocalServerJsonLimitTime);
}

bool PackageCustomCfgMgr::CheckReviewFuncTime() const { return LimitNotPassed(CustomCfg.reviewFuncLimitTime); }

namespace {
void SetSpriteFrom(engine::Image* img, const std::shared_ptr<engine::Texture2D>& texture) {
    if (!img || !texture) return;
    img->SetOverrideSprite(engine::Sprite::Create(
        texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())), engine::Vector2(0.5f, 0.5f)));
}
}  // namespace

void PackageCustomCfgMgr::TrySetImage(engine::Image* img, const std::string& assetName, ResultCallback result) {
    if (assetName.empty()) {
        if (result) result(false);
        return;
    }
    SetImageOverrideSprite(img, assetName, std::move(result), true);
}

void PackageCustomCfgMgr::SetImageOverrideSprite(engine::Image* img, const std::string& assetName,
                                                 ResultCallback result, bool isCheckEncryptor) {
    KrelGame::Utilities::CoRunner::Inst()->StartCoroutine(
        LoadOverrideSprite(engine::Ref<engine::Image>(img), assetName, std::move(result), isCheckEncryptor));
}

engine::Routine PackageCustomCfgMgr::LoadOverrideSprite(engine::Ref<engine::Image> img, std::string assetName,
                                                        ResultCallback result, bool isCheckEncryptor) {
    auto loader = KrelGame::AssetBundleModule::AssetBundleLoad::Loader();
    std::shared_ptr<engine::Texture2D> texture = co_await loader->LoadTexture(assetName, isCheckEncryptor);
    if (texture && img) {
        SetSpriteFrom(img.Get(), texture);
        if (result) result(true);
    } else if (result) {
        // A caller waiting on the answer is told, rather than left waiting.
        result(false);
    }
}

void PackageCustomCfgMgr::TrySetCacheImage(engine::Image* img, const std::string& assetName, ResultCallback result) {
    if (assetName.empty()) {
        if (result) result(false);
        return;
    }
    auto it = loginSpriteDict.find(assetName);
    if (it == loginSpriteDict.end() || it->second.Loading()) return;
    if (it->second.failed) {
        if (result) result(false);
        return;
    }
    SetSpriteFrom(img, it->second.texture);
    if (result) result(true);
}

void PackageCustomCfgMgr::SetLoginLogoImage(engine::Image* img, ResultCallback result) {
    TrySetCacheImage(img, CustomCfg.loginLogoImg, std::move(result));
}

void PackageCustomCfgMgr::SetLoginBGImage(engine::Image* img, ResultCallback result) {
    if (!CustomCfg.loginBGImg.empty()) {
        TrySetCacheImage(img, CustomCfg.loginBGImg, std::move(result));
    } else if (result) {
        result(false);
    }
}

void PackageCustomCfgMgr::SetSplashBGImage(engine::Image* img, ResultCallback result) {
    if (CustomCfg.splashBackground && CustomCfg.splashBackground->size() == 1) {
        TrySetImage(img, CustomCfg.splashBackground->front(), std::move(result));
    } else if (result) {
        result(false);
    }
}

void PackageCustomCfgMgr::SetReviewSetupLoadingImage(engine::Image* img, ResultCallback result) {
    TrySetImage(img, CustomCfg.reviewLoadingImg, std::move(result));
}

void PackageCustomCfgMgr::SetResLogoImage(engine::Image* img, ResultCallback result) {
    TrySetImage(img, CustomCfg.resLogoImg, std::move(result));
}

void PackageCustomCfgMgr::SetAgeTipsIconImage(engine::Image* img, ResultCallback result) {
    TrySetImage(img, CustomCfg.ageTipsIcon, std::move(result));
}

void PackageCustomCfgMgr::PreloadLoginImage() {
    StartCoroutine(PreloadLoginSprite(CustomCfg.loginBGImg, "加载登录用背景图片{0}"));
    StartCoroutine(PreloadLoginSprite(CustomCfg.loginLogoImg, "加载登录用Logo图片{0}"));
}

engine::Routine PackageCustomCfgMgr::PreloadLoginSprite(std::string name, std::string logLine) {
    if (name.empty()) {
        co_await engine::NextFrame{};
        co_return;
    }
    if (loginSpriteDict.contains(name)) co_return;
    engine::Log::Info(engine::Format(logLine, name));
    loginSpriteDict[name] = LoginSprite{};
    auto loader = KrelGame::AssetBundleModule::AssetBundleLoad::Loader();
    std::shared_ptr<engine::Texture2D> texture = co_await loader->LoadTexture(name, false);
    auto it = loginSpriteDict.find(name);
    if (it == loginSpriteDict.end()) co_return;  // released meanwhile
    if (texture) {
        it->second.texture = std::move(texture);
    } else {
        engine::Log::Error("[PackageCustomCfgMgr]登录图片读取失败:" + name);
        it->second.failed = true;
    }
}

bool PackageCustomCfgMgr::CheckPreloadReady() const {
    for (const auto& [name, entry] : loginSpriteDict)
        if (entry.Loading()) return false;
    return true;
}

void PackageCustomCfgMgr::ResetForTests() {
    if (m_inst) engine::Destroy(m_inst.Get());
    m_inst = nullptr;
}

}  // namespace PackageCustomSystem
