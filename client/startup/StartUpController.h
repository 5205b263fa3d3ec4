#pragma once
// The start-up host: the component the first scene carries. It offers the
// steps their host services (boxes, logo hooks, the checks of step 3, the
// content-update prompt and progress, the resource-update progress bar with
// its animated advance) and the reset-cache button's flow.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/startup/Base/StartUpCallBacks.h"
#include "client/startup/UI/UIResUpdateStateEnum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Packet {
class PlayerBaseInfoSync;
}
class KrelData;

namespace KrelGame::StartUp {

class StartUpController : public engine::Behaviour {
public:
    // The single host (null before one is created).
    static StartUpController* Instance() { return _instance.Get(); }
    static inline engine::Ref<StartUpController> _instance;
    // What the scripts read as `instance`.
    static StartUpController* instance() { return _instance.Get(); }

    static inline std::string debugFileName = "debug.json";
    std::vector<std::string> otherConfigFileNames{debugFileName};

    bool _isLogout = false;
    bool canUnload = true;
    float m_ToPectValue = 0.0f;
    std::string locatedGroup;
    bool need_download_update = false;

    // Util.DataPath + the located group + "/" + the debug file name.
    std::string DebugFilePath() const;

    // ---- hooks of the logo step ----
    // Preloads the login images and gives the shared file reader the client
    // configuration's key and IV.
    void BeforeLogoAction();
    void ShowOneLogo(int32_t) {}
    void LogoUIAlignBGCallBack(engine::RectTransform* trans, engine::GameObject* rootObj);
    bool CustomWait() { return true; }
    bool PreloadlogoinResReady();

    // ---- hooks of steps 3 to 5 ----
    void OnBundleNeedUpdate(const std::string& url);
    bool CheckIsServerMaintenanceDuring();
    void OnAssetsNeedUpdate(int64_t size, std::function<void()> callBack);
    void OnAssetsUpdate(int32_t downloadGroupID, float progress, float downloadSpeed, int64_t nowSize,
                        int64_t totalSize);
    void OnAssetsUpdateEnd(int32_t downloadGroupID);

    // ---- progress bar ----
    float GetCurrentProcessBarValue();
    void SetProcessBarValue(float value);
    void SetProcessBarValueTween(float from, float to, float duaration, bool isInfiniteMode,
                                 float infiniteModeHalfLife);
    void UpdateProcessBar2PectValue(int32_t addPectValue, float duaration);
    void ShowResUpdateUI();

    // The reset-cache button (and the scripts): asks, then clears the cache
    // on the way back to step 2.
    void ResetCache();

    void Awake() override;
    void OnDestroy() override;

    static void ResetForTests();

private:
    static void SetPanelState(UIResUpdateStateEnum state);

public:
    // ---- the player mirror ----
    // The player's base information arrived: its creation time goes to the SDK layer.
    void OnPlayerLogin(const Packet::PlayerBaseInfoSync& packet);

public:
    // ---- SDK login reply (least form; the controller's SDK login glue completes it) ----
    // Called by the SDK listener after each login reply; msgData is not used.
    void OnSDKLoginComplete(bool success, const KrelData& msgData);
};

}  // namespace KrelGame::StartUp
