#pragma once
// The waiting and reconnecting spinner: one overlay driven by two reference
// counts. It blocks input at once and shows its visible part only after a
// delay, so that short waits never flash; the scripts hear when it becomes
// visible or hidden; two silent modes suppress it. Its panel comes from the
// content bundles: until it is loaded, every show and hide is ignored.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class KrelBehaviour;

enum class FloatType : int32_t { NETCONNECTING = 0, NORMALWAITTING = 1 };

class UI_Waiting_Panel_Manager {
public:
    enum class NetConnectingState : int32_t { NONE = 0, SHOW = 1, HIDE = 2, CLOSED = 3 };
    static constexpr const char* PanelPath = "UI_NetConnecting_Panel";

    static UI_Waiting_Panel_Manager* GetInstance();
    // The same manager, shared: a script's handle stays valid after a close.
    static std::shared_ptr<UI_Waiting_Panel_Manager> GetInstanceShared();
    static bool IsExist() { return m_instance != nullptr; }

    // Loads and wires the panel, then calls `callback` (when given).
    void Preload(std::function<void()> callback);
    void ShowUI(FloatType type) { ShowUI(type, default_delay); }
    void ShowUI(FloatType type, float delay);
    void HideUI(FloatType type);
    void SetSilentMode(bool flag);
    void SetForceSilentMode(bool flag);
    bool IsForceSilent() const { return force_slient_mode; }
    void CheckAndHideFloatUI();
    // Closes the panel for good and drops the singleton; false when not loaded.
    bool ClosedUI();
    bool IsShowing() const { return _netConnectingState == NetConnectingState::SHOW; }
    void ShowImageBG();
    // The delayed show: the visible part appears `delay` after the last of
    // several overlapping requests.
    engine::Routine DelayShow(float delay, bool hideText);
    void OnSnapShotBegin() { SetCanvasGroupAlpha(0); }
    void OnSnapShotEnd() { SetCanvasGroupAlpha(1); }

    NetConnectingState _netConnectingState = NetConnectingState::NONE;
    engine::Ref<engine::GameObject> UI_NetConnectingObject;
    engine::Ref<engine::GameObject> UI_NetConnectingObjectBG;
    engine::Ref<engine::GameObject> holdText;
    engine::Ref<engine::GameObject> UI_NetConnectingObjectButtonCover;
    // Open waits of each kind; the ordinary count may go below 0.
    int32_t normal_count = 0;
    int32_t reconnect_count = 0;
    bool isLoadComplete = false;
    bool silent_mode = false;
    float default_delay = 1.5f;
    bool force_slient_mode = false;
    std::deque<float> delayQueue;

    // Drops the manager (tests).
    static void ResetForTests() { m_instance.reset(); }

private:
    void ShowFloatUI(float delay, bool hideText);
    void HideFloatUI();
    void OnPanelDisable(engine::GameObject* go);
    void OnPanelDestroy(engine::GameObject* go);
    void SetCanvasGroupAlpha(float alpha);

    static inline std::shared_ptr<UI_Waiting_Panel_Manager> m_instance;
    engine::Ref<KrelBehaviour> relay_;
    engine::EventHandle disableHandle_ = 0;
    engine::EventHandle destroyHandle_ = 0;
    // Outlives the manager in the listeners and routines it hands out.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
