// The start-up host as the scripts see it: a global class with its
// instance, the step ends, the custom preloads, the login buttons and the
// way back to step 2.
#include <memory>
#include <string>
#include <vector>

#include "client/script/Lua/LuaBinderStartUp.h"
#include "client/startup/Client/ZinAssetBundleConfig.h"
#include "client/startup/StartUpController.h"
#include "client/startup/language/LanguageConfig.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaTable.h"
#include "packet/player.pb.h"

// Registers classes in three places: the language groups under KrelGame.Language, the host and the
// bundle configuration as globals, and StartUpFinished under KrelGame.StartUp. The types that
// scripts pass to the host or read from it are registered before the host class.
void BindStartUpController(engine::lua::LuaState& state) {
    using KrelGame::Language::LanguageConfigGroup;
    using KrelGame::Language::LanguageStringGroup;
    using KrelGame::StartUp::StartUpController;
    using KrelGame::StartUp::StartUpFinished;
    using C = StartUpController;
    // The same module path that BindLanguageModule opens, so these two classes sit beside
    // LanguageConfig and LanguageModule.
    auto language = state.Module("KrelGame.Language");
    // Scripts can create a group and assign it to languageConfigGroup, but no members are bound
    // here for looking inside it.
    language.Class<LanguageConfigGroup>("LanguageConfigGroup").Constructor<>();
    // Made and filled by scripts through finalString, then handed to the host with
    // SetLanguageStringGroup.
    language.Class<LanguageStringGroup>("LanguageStringGroup")
        .Constructor<>()
        .Field("finalString", &LanguageStringGroup::finalString);
    auto g = state.Global();
    // No constructor is registered here, unlike for the language groups; an instance is reached
    // through the host's assetBundleConfig property, which shares ownership with the scripts by
    // shared_ptr.
    g.Class<ZinAssetBundleConfig>("ZinAssetBundleConfig")
        .Field("DESKey", &ZinAssetBundleConfig::DESKey)
        .Field("ReviewUI", &ZinAssetBundleConfig::ReviewUI)
        .Field("ReviewArtContent", &ZinAssetBundleConfig::ReviewArtContent)
        .Field("Configs", &ZinAssetBundleConfig::Configs)
        .Field("Shaders", &ZinAssetBundleConfig::Shaders)
        .Field("Others", &ZinAssetBundleConfig::Others);
    // Behaviour is named as the base, so the host is also usable where scripts deal with
    // behaviours. Instance asks the native side on every read and is not cached here.
    // CacheAllUsedAssets has an empty setter: an assignment is accepted without effect and the
    // next read still gives the native answer. The two shared_ptr properties replace the host's
    // pointer, not the contents of the object behind it.
    g.Class<C, engine::Behaviour>("StartUpController")
        .StaticProperty("Instance", [] { return C::Instance(); })
        .StaticProperty("debugFileName", [] { return C::debugFileName; },
                        [](std::string v) { C::debugFileName = std::move(v); })
        .Property("IsPreloadAssetsOK", [](C* c) { return c->IsPreloadAssetsOK(); })
        .Property("DebugFilePath", [](C* c) { return c->DebugFilePath(); })
        .Property("CacheAllUsedAssets", [](C* c) { return c->CacheAllUsedAssets(); }, [](C*, bool) {})
        .Property("TotalBinaryUrl", [](C* c) { return c->TotalBinaryUrl(); })
        .Property("languageConfigGroup", [](C* c) { return c->languageConfigGroup; },
                  [](C* c, std::shared_ptr<LanguageConfigGroup> v) { c->languageConfigGroup = std::move(v); })
        .Property("assetBundleConfig", [](C* c) { return c->assetBundleConfig; },
                  [](C* c, std::shared_ptr<ZinAssetBundleConfig> v) { c->assetBundleConfig = std::move(v); })
        .Method("OnPlayerLogin",
                [](C* c, engine::lua::LuaTable packet) {
                    // The scripts hand the decoded message as a table.
                    Packet::PlayerBaseInfoSync p;
                    // Only createtime is carried over; the other fields of the message stay at
                    // their protobuf defaults. If the host starts to need another field, it has to
                    // be copied here too. The value is read as a signed 64-bit integer, and the
                    // cast leaves non-negative times unchanged.
                    p.set_createtime(static_cast<uint64_t>(packet.Get<int64_t>("createtime")));
                    // The message is a local of this lambda, so it is gone once the call returns.
                    c->OnPlayerLogin(p);
                })
        .Method("GetCurrentProcessBarValue", [](C* c) { return c->GetCurrentProcessBarValue(); })
        .Method("SetProcessBarValue", [](C* c, float v) { c->SetProcessBarValue(v); })
        .Method("SetProcessBarValueTween", [](C* c, float from, float to, float d, bool infinite, float halfLife) {
            c->SetProcessBarValueTween(from, to, d, infinite, halfLife);
        })
        .Method("Step1End", [](C* c) { c->Step1End(); })
        .Method("Step2End", [](C* c) { c->Step2End(); })
        .Method("Step3End", [](C* c) { c->Step3End(); })
        .Method("Step4End", [](C* c) { c->Step4End(); })
        .Method("Step5End", [](C* c) { c->Step5End(); })
        .Method("Step6End", [](C* c) { c->Step6End(); })
        .Method("CanUnload", [](C* c) { return c->CanUnload(); })
        .Method("SetPreloadState", [](C* c, const std::string& name, bool s) { c->SetPreloadState(name, s); })
        .Method("CustomPreloadPrefab",
                [](C* c, const std::string& name, engine::lua::LuaFunction callback) {
                    // The Lua function is captured by value, so the native callback holds its own
                    // handle and does not depend on this method's argument, which is gone when the
                    // method returns.
                    c->CustomPreloadPrefab(name, [callback](engine::Object* prefab) {
                        // An empty function is skipped, so a preload can finish without a script
                        // callback.
                        if (callback) callback.Call(prefab);
                    });
                })
        .Method("ContinueRelogin", [](C* c) { c->ContinueRelogin(); })
        .Method("OnSDKLoginRetryClick", [](C* c) { c->OnSDKLoginRetryClick(); })
        .Method("Logout", [](C* c) { c->Logout(); })
        .Method("SwitchAccount", [](C* c) { c->SwitchAccount(); })
        .Method("ResetCache", [](C* c) { c->ResetCache(); })
        .Method("JumpToStep2", [](C* c) { c->JumpToStep2(); })
        .Method("GetServerList",
                [](C* c) {
                    // Copies the scripts own: the located list is not theirs to change.
                    std::vector<std::shared_ptr<KrelGame::StartUp::Game>> out;
                    // Each entry is copied into a new shared object. If a script sets state on
                    // one, the host's list keeps its value, and the next GetServerList call
                    // returns fresh copies without that change.
                    for (auto& game : c->GetServerList()) out.push_back(std::make_shared<KrelGame::StartUp::Game>(game));
                    return out;
                })
        .Method("SetLanguageStringGroup",
                [](C* c, std::shared_ptr<LanguageStringGroup> obj) { c->SetLanguageStringGroup(std::move(obj)); })
        .Method("SetLoginUIInitialized", [](C* c, bool v) { c->SetLoginUIInitialized(v); })
        .Method("OnBtnAccountLoginClick", [](C* c, int32_t id, const std::string& account, const std::string& password) {
            c->OnBtnAccountLoginClick(id, account, password);
        })
        .Method("OnBtnGameLogin", [](C* c, int32_t id) { c->OnBtnGameLogin(id); })
        .Method("OnBtnActivationCodeClick", [](C* c, const std::string& code) { c->OnBtnActivationCodeClick(code); })
        .Method("OnBtnQuitQueueClick", [](C* c) { c->OnBtnQuitQueueClick(); })
        .Method("IsInternalMode", [](C* c) { return c->IsInternalMode(); })
        .Method("CloseStartUpUI", [](C* c) { c->CloseStartUpUI(); })
        .Method("ShowLoginServerNotice", [](C* c, bool manual) { c->ShowLoginServerNotice(manual); })
        .Method("CheckLoginServerNoticeExist", [](C* c) { return c->CheckLoginServerNoticeExist(); });
    // Only static functions are bound, so scripts call them on the class itself, and the relogin
    // flag is passed on as the plain number it arrives as.
    state.Module("KrelGame.StartUp")
        .Class<StartUpFinished>("StartUpFinished")
        .Static("OnStartUpFinished", [] { StartUpFinished::OnStartUpFinished(); })
        .Static("Relogin_ReloginVerifyFail", [](int32_t flag) { StartUpFinished::Relogin_ReloginVerifyFail(flag); });
}
