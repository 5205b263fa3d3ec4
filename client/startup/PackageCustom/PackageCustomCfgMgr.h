#pragma once
// The package customisation component: reads "PkgCustomCfg.json" once per
// run, copies a few values into the client configuration, preloads the two
// login images and answers questions about the values.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "client/startup/PackageCustom/PkgCustomCfg.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Texture2D;
}  // namespace engine

namespace PackageCustomSystem {

class PackageCustomCfgMgr : public engine::Behaviour {
public:
    using ResultCallback = std::function<void(bool)>;
    static constexpr const char* kConfigName = "PkgCustomCfg.json";

    // One login-image cache entry. A texture that could not be read leaves a
    // failed entry, so that waiting for the preload does not hang.
    struct LoginSprite {
        std::shared_ptr<engine::Texture2D> texture;
        bool failed = false;
        bool Loading() const { return !texture && !failed; }
    };

    PkgCustomCfg CustomCfg;
    bool cfgLoadComplete = false;
    std::map<std::string, LoginSprite> loginSpriteDict;
    std::string ageTipsInfo;

    // Made on first use on the start-up host's object (on an object of its
    // own when there is no host), kept across scene loads.
    static PackageCustomCfgMgr* GetInst();
    static PackageCustomCfgMgr* m_ConfigMgr() { return m_inst.Get(); }

    // Starts the read once per run; a later call does nothing.
    void Init();
    engine::Routine LoadConfig();
    bool PackageCfgLoadComplete() const { return cfgLoadComplete; }

    // ---- accessors ----
    // The splash copyright of the one instance; empty before the read.
    static std::string SplashCopyRight();
    std::string ReviewLoadingImgName() const { return CustomCfg.reviewLoadingImg; }
    std::string ResLogoImgName() const { return CustomCfg.resLogoImg; }
    std::string LoginLogoImgName() const { return CustomCfg.loginLogoImg; }
    float SplashTime() const { return static_cast<float>(CustomCfg.splashTime); }
    int32_t ShowPolicyText() const { return CustomCfg.isShowPolicyText; }
    std::string LoginPrivacyPolicyText() const { return CustomCfg.policyText; }
    std::string GotoPolicyWebsite() const { return CustomCfg.policyWebsite; }
    int32_t IsReadLocalServerJson() const { return CustomCfg.isReadLocalServerJson; }
    std::string ReadLocalServerJsonLimitTime() const { return CustomCfg.readLocalServerJsonLimitTime; }
    int32_t IsShowAgeTips() const { return CustomCfg.isShowAgeTips; }
    std::string AgeTipsTitle() const { return CustomCfg.ageTipsTitle; }
    std::string AgeTipsPos() const { return CustomCfg.ageTipsPos; }
    std::string AgeTipsIconName() const { return CustomCfg.ageTipsIcon; }
    std::string HealthBulletinText0() const { return CustomCfg.healthBulletinText0; }
    std::string HealthBulletinText1() const { return CustomCfg.healthBulletinText1; }
    std::string HealthBulletinText2() const { return CustomCfg.healthBulletinText2; }
    std::string ContentImageIcon() const { return CustomCfg.contentImageIcon; }
    std::string ContentImagePos() const { return CustomCfg.contentImagePos; }
    std::string ReviewContentImageIcon() const { return CustomCfg.reviewcontentImageIcon; }
    bool IsCloseCDK() const { return CustomCfg.isCloseCDK == 1; }
    bool IsChangeLoadingTxt() const { return CustomCfg.isChangeLoadingTxt == 1; }
    std::string ReviewFuncLimitTime() const { return CustomCfg.reviewFuncLimitTime; }
    int32_t GetAloneLogout() const { return CustomCfg.aloneLogout; }
    int32_t GetIsHideChatVoice() const { return CustomCfg.hideVoice; }
    int32_t IsShowIcpContent() const { return CustomCfg.isShowIcp; }
    std::string IcpContent() const { return CustomCfg.icpContent; }
    int32_t IsShowPublishNumber() const { return CustomCfg.isShowPublishNumber; }
    std::string PublishNumberContent() const { return CustomCfg.publishNumberContent; }
    int32_t IsShowSettingPrivacyPolicy() const { return CustomCfg.isShowSettingPrivacyPolicy; }
    std::string PrivacyPolicyURL() const { return CustomCfg.privacyPolicyURL; }
    std::string UserPolicyURL() const { return CustomCfg.userPolicyURL; }
    std::string AgeTipsInfo() const { return CustomCfg.ageTipsContent; }

    // Review-period tests against the device's local time; a limit that does
    // not parse counts as expired.
    bool CheckIsReadLoadServerJson() const;
    bool CheckReviewFuncTime() const;
    // The local moment (milliseconds since 1970 in local time) of a
    // date-and-time text; none when it does not parse.
    static std::optional<int64_t> ParseLocalDateTime(std::string_view text);

    // ---- images ----
    void TrySetImage(engine::Image* img, const std::string& assetName, ResultCallback result = {});
    void SetImageOverrideSprite(engine::Image* img, const std::string& assetName, ResultCallback result,
                                bool isCheckEncryptor);
    void TrySetCacheImage(engine::Image* img, const std::string& assetName, ResultCallback result = {});
    void SetLoginLogoImage(engine::Image* img, ResultCallback result = {});
    void SetLoginBGImage(engine::Image* img, ResultCallback result = {});
    void SetSplashBGImage(engine::Image* img, ResultCallback result = {});
    void SetReviewSetupLoadingImage(engine::Image* img, ResultCallback result = {});
    void SetResLogoImage(engine::Image* img, ResultCallback result = {});
    void SetAgeTipsIconImage(engine::Image* img, ResultCallback result = {});

    // Starts the background and logo preloads.
    void PreloadLoginImage();
    // True when no cache entry is still loading (an empty cache is ready).
    bool CheckPreloadReady() const;
    void ReleaseLoginSpriteCache() { loginSpriteDict.clear(); }

    static void ResetForTests();

private:
    engine::Routine PreloadLoginSprite(std::string name, std::string logLine);
    static engine::Routine LoadOverrideSprite(engine::Ref<engine::Image> img, std::string assetName,
                                              ResultCallback result, bool isCheckEncryptor);
    bool initStarted_ = false;
    static inline engine::Ref<PackageCustomCfgMgr> m_inst;
};

}  // namespace PackageCustomSystem
