/*
 * Registers the package configuration manager with the Lua state, so that scripts can read its
 * settings and ask it to fill images. One chain of builder calls opens the PackageCustomSystem
 * module, declares the class with engine::Behaviour as its base and attaches each entry under the
 * name scripts use. No setting is read while the table is built: the lambdas run later, when a
 * script touches an entry, so a script sees the manager's state at that moment. Scripts first
 * fetch the instance through GetInst, and image calls report back through a Lua function that
 * arrives as a std::function taking one bool.
 */
#include "client/script/Lua/LuaBinderPackageCustom.h"

#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Graphic.h"

// Most getters are member functions wrapped in lambdas, so that scripts read them as fields, such
// as m.SplashTime without a call. A Property with one lambda has a getter only; ageTipsInfo is the
// one entry with a setter too. Mind the case: ageTipsInfo is the stored field and AgeTipsInfo an
// accessor, and they are separate entries. SplashCopyRight is static and is read from the class,
// not an instance. The image methods take cb by value and move it on, as they have no further use
// for it. The quoted names are what scripts look up, so renaming one breaks scripts without any
// compile error.
void BindPackageCustom(engine::lua::LuaState& state) {
    using M = PackageCustomSystem::PackageCustomCfgMgr;
    using Result = std::function<void(bool)>;
    // The accessors read as values; the image setters that nothing in the
    // scripts calls (SetImageOverrideSprite, SetSplashBGImage,
    // SetReviewSetupLoadingImage, SetResLogoImage) stay native.
    state.Module("PackageCustomSystem")
        .Class<M, engine::Behaviour>("PackageCustomCfgMgr")
        .Static("GetInst", [] { return M::GetInst(); })
        .Method("Init", &M::Init)
        .Method("PackageCfgLoadComplete", &M::PackageCfgLoadComplete)
        .Property("cfgLoadComplete", [](M* m) { return m->cfgLoadComplete; })
        .Property("ageTipsInfo", [](M* m) { return m->ageTipsInfo; }, [](M* m, std::string v) { m->ageTipsInfo = std::move(v); })
        .StaticProperty("SplashCopyRight", [] { return M::SplashCopyRight(); })
        .Property("ReviewLoadingImgName", [](M* m) { return m->ReviewLoadingImgName(); })
        .Property("ResLogoImgName", [](M* m) { return m->ResLogoImgName(); })
        .Property("LoginLogoImgName", [](M* m) { return m->LoginLogoImgName(); })
        .Property("SplashTime", [](M* m) { return m->SplashTime(); })
        .Property("ShowPolicyText", [](M* m) { return m->ShowPolicyText(); })
        .Property("LoginPrivacyPolicyText", [](M* m) { return m->LoginPrivacyPolicyText(); })
        .Property("GotoPolicyWebsite", [](M* m) { return m->GotoPolicyWebsite(); })
        .Property("IsReadLocalServerJson", [](M* m) { return m->IsReadLocalServerJson(); })
        .Property("ReadLocalServerJsonLimitTime", [](M* m) { return m->ReadLocalServerJsonLimitTime(); })
        .Property("IsShowAgeTips", [](M* m) { return m->IsShowAgeTips(); })
        .Property("AgeTipsTitle", [](M* m) { return m->AgeTipsTitle(); })
        .Property("AgeTipsPos", [](M* m) { return m->AgeTipsPos(); })
        .Property("AgeTipsIconName", [](M* m) { return m->AgeTipsIconName(); })
        .Property("HealthBulletinText0", [](M* m) { return m->HealthBulletinText0(); })
        .Property("HealthBulletinText1", [](M* m) { return m->HealthBulletinText1(); })
        .Property("HealthBulletinText2", [](M* m) { return m->HealthBulletinText2(); })
        .Property("ContentImageIcon", [](M* m) { return m->ContentImageIcon(); })
        .Property("ContentImagePos", [](M* m) { return m->ContentImagePos(); })
        .Property("ReviewContentImageIcon", [](M* m) { return m->ReviewContentImageIcon(); })
        .Property("IsCloseCDK", [](M* m) { return m->IsCloseCDK(); })
        .Property("IsChangeLoadingTxt", [](M* m) { return m->IsChangeLoadingTxt(); })
        .Property("ReviewFuncLimitTime", [](M* m) { return m->ReviewFuncLimitTime(); })
        .Property("GetAloneLogout", [](M* m) { return m->GetAloneLogout(); })
        .Property("GetIsHideChatVoice", [](M* m) { return m->GetIsHideChatVoice(); })
        .Property("IsShowIcpContent", [](M* m) { return m->IsShowIcpContent(); })
        .Property("IcpContent", [](M* m) { return m->IcpContent(); })
        .Property("IsShowPublishNumber", [](M* m) { return m->IsShowPublishNumber(); })
        .Property("PublishNumberContent", [](M* m) { return m->PublishNumberContent(); })
        .Property("IsShowSettingPrivacyPolicy", [](M* m) { return m->IsShowSettingPrivacyPolicy(); })
        .Property("PrivacyPolicyURL", [](M* m) { return m->PrivacyPolicyURL(); })
        .Property("UserPolicyURL", [](M* m) { return m->UserPolicyURL(); })
        .Property("AgeTipsInfo", [](M* m) { return m->AgeTipsInfo(); })
        .Method("CheckIsReadLoadServerJson", &M::CheckIsReadLoadServerJson)
        .Method("CheckReviewFuncTime", &M::CheckReviewFuncTime)
        .Method("TrySetImage", [](M* m, engine::Image* img, const std::string& name, Result cb) { m->TrySetImage(img, name, std::move(cb)); })
        .Method("TrySetCacheImage", [](M* m, engine::Image* img, const std::string& name, Result cb) { m->TrySetCacheImage(img, name, std::move(cb)); })
        .Method("SetLoginLogoImage", [](M* m, engine::Image* img, Result cb) { m->SetLoginLogoImage(img, std::move(cb)); })
        .Method("SetLoginBGImage", [](M* m, engine::Image* img, Result cb) { m->SetLoginBGImage(img, std::move(cb)); })
        .Method("SetAgeTipsIconImage", [](M* m, engine::Image* img, Result cb) { m->SetAgeTipsIconImage(img, std::move(cb)); })
        .Method("PreloadLoginImage", &M::PreloadLoginImage)
        .Method("CheckPreloadReady", &M::CheckPreloadReady)
        .Method("ReleaseLoginSpriteCache", &M::ReleaseLoginSpriteCache);
}
