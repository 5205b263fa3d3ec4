#pragma once
// The one native facade through which start-up and login talk to the user:
// the resource-update panel's life and forwarders, the native boxes of
// start-up (with the text rule of the message kinds), and the commands that
// hand the login screens to the scripts through "Game"."CS2Lua".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/content/resource/AsyncHandler.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/UI/UIResUpdateCtrl.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaValue.h"

namespace KrelGame::StartUp {

class StartUpUIManager : public Resource::IAsyncHandler {
public:
    using Action = std::function<void()>;

    // One native box request, in the message box's argument order.
    struct NativeBox {
        std::string title;
        std::string desc;
        Action ok;
        Action cancel;
        Action close;
        Action bg;
        bool isShowCancel = false;
        std::string okBtnText;
        std::string cancelBtnText;
        bool isShowOkBtnIcon = false;
        bool needUnique = true;
        bool isPush = true;
    };

    Action OnLoginUIShow;
    engine::Ref<UIResUpdateCtrl> uiResUpdateCtrl;
    bool loginUIInitialized = false;
    std::function<void(engine::GameObject*)> m_CloseCallBack;
    bool canUnload = true;

    // Made on first use; registered once as an unload blocker.
    static StartUpUIManager& Instance();
    void Init() {}

    // ---- resource-update panel ----
    void ShowResUpdateUI(std::function<void(UIResUpdateCtrl*)> initCallback = {});
    void CloseResUpdateUI();
    void CloseStartUpUI();
    UIResUpdateStateEnum GetResUpdateUIState() const;
    void ChangeResUpdateUIState(UIResUpdateStateEnum state);
    void SetResUpdateReviewMode(bool isReview);
    void SetButtonRestCacheIsShow(bool isShow);
    void StartResUpdateProcessBarTween(float from, float to, float duaration, bool isInfiniteMode,
                                       float infiniteModeHalfLife);
    void PauseResUpdateVideo(bool isPause);
    void SetResUpdateProcessBarValue(float value);
    float GetResUpdateProcessBarValue() const;
    void SetResUpdateInfo(float downloadSpeed, int64_t nowSize, int64_t totalSize);
    void SetVideoVolume(float volume);

    // ---- boxes ----
    void ShowMessageBoxOK(MessageType type, int32_t msgCode, Action okCallBack);
    void ShowMessageBoxOKCancel(MessageType type, int32_t msgCode, Action okCallBack, Action cancelCallBack);
    void ShowAssetsNeedUpdateMessageBox(int64_t size, Action callBack);
    void ShowBundleNeedUpdateMessageBox(const std::string& url);
    // The body text of a kind and code (complete for every kind).
    static std::string parseMessageType(MessageType msgType, int32_t errCode);

    // ---- script commands ----
    void ShowLoginUI(bool isShow);
    void ShowUserNamePasswordUI(bool isShow);
    void ShowGameLoginUI(bool isShow);
    void ShowActivationCodeUI(bool isShow);
    void ShowLoginQueueUI(bool isShow, int32_t queue);
    void OnRolesSync(bool isSuccess, int32_t errCode);
    void RefreshLoginServerList();
    void ShowCloseServerNotice(Action closeCallBack);
    void ShowLoginServerNotice(bool isManual);

    void ShowWaitingUI(bool isShow);

    bool CanUnload() override { return canUnload; }
    void SetCanUnload(bool can_unload) { canUnload = can_unload; }
    void RunCloseCallBack();
    void InitGraphicSetting();

    // Where native boxes go: the message box manager. Every request is also
    // kept in `nativeBoxes` (the newest last) for the screens' own checks.
    static void ShowNativeBox(NativeBox box);
    static inline std::vector<NativeBox> nativeBoxes;
    // The message box manager's CloseUI (brings back the newest pushed box).
    static void CloseBox();
    // How many times a native box's button closed it.
    static inline int32_t nativeBoxCloses = 0;

    static void ResetForTests();

private:
    // "Game"."CS2Lua" with the arguments.
    static void CS2Lua(std::initializer_list<engine::lua::LuaValue> args);
    // A callback as the scripts' callable object (nil for none or without a Lua host).
    static engine::lua::LuaValue ScriptCallable(Action action);
    static void NativeBoxSink(NativeBox box);
    static inline StartUpUIManager* _instance = nullptr;
};

}  // namespace KrelGame::StartUp
