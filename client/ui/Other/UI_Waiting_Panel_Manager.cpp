/*
 * Keeps the counts of open waits and turns them into one overlay. Preload fetches and hides the
 * panel; ShowUI and HideUI then change a count and call ShowFloatUI or HideFloatUI when the
 * overlay has to change. ShowFloatUI starts DelayShow as a routine on the panel's own relay, so
 * deactivating the panel cancels pending shows, and OnPanelDisable empties delayQueue to match.
 * Callbacks hold a weak copy of alive_ and check it before they touch the manager.
 */
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"

#include "client/script/Utility/KrelBehaviour.h"
#include "client/ui/Other/FloatDelayCtrl.h"
#include "client/script/Utility/Util.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace {

engine::GameObject* ChildOf(engine::GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* o = go.Get()) o->SetActive(on);
}

void RaiseVisible(bool visible) {
    Tovrel::Util::CallMethod("EventManager", "OnGlobalEvent",
                             {engine::lua::LuaValue("OnWaittingPanelVisible"), engine::lua::LuaValue(visible)});
}

// A routine on the object's relay, so that it stops when the object goes or is deactivated.
engine::RoutineHandle StartOn(engine::GameObject* go, engine::Routine routine) {
    if (!go || !go->activeInHierarchy() || !go->activeSelf()) return {};
    auto* relay = go->GetComponent<KrelBehaviour>();
    if (!relay) relay = go->AddComponent<KrelBehaviour>();
    return relay->StartCoroutine(std::move(routine));
}

}  // namespace

UI_Waiting_Panel_Manager* UI_Waiting_Panel_Manager::GetInstance() { return GetInstanceShared().get(); }

// Created on demand: after ClosedUI the next call makes a new manager, which ignores shows and
// hides until its own Preload completes.
std::shared_ptr<UI_Waiting_Panel_Manager> UI_Waiting_Panel_Manager::GetInstanceShared() {
    if (!m_instance) m_instance = std::make_shared<UI_Waiting_Panel_Manager>();
    return m_instance;
}

void UI_Waiting_Panel_Manager::Preload(std::function<void()> callback) {
    isLoadComplete = false;
    // Template types (canvas and overlays) before the template is read.
    RegisterUIComponents();
    std::weak_ptr<bool> alive = alive_;
    Tovrel::PanelManager::CreatePanel(
        PanelPath,
        [this, alive, callback = std::move(callback)](engine::GameObject* panel) {
            // The load may finish after the manager is gone; the expired token then stops the
            // lambda before it uses the captured this.
            if (alive.expired() || !panel) return;
            UI_NetConnectingObject = panel;
            auto* relay = panel->GetComponent<KrelBehaviour>();
            if (!relay) relay = panel->AddComponent<KrelBehaviour>();
            relay_ = relay;
            disableHandle_ = relay->AddDisableListener([this, alive](engine::GameObject* go) {
                if (!alive.expired()) OnPanelDisable(go);
            });
            destroyHandle_ = relay->AddDestroyListener([this, alive](engine::GameObject* go) {
                if (!alive.expired()) OnPanelDestroy(go);
            });
            UI_NetConnectingObjectBG = ChildOf(panel, "Image_BG");
            UI_NetConnectingObjectButtonCover = ChildOf(panel, "Button_Recover");
            holdText = ChildOf(UI_NetConnectingObjectBG.Get(), "Image/Text");
            SetActive(holdText, false);
            SetActive(UI_NetConnectingObject, false);
            SetActive(UI_NetConnectingObjectBG, false);
            SetActive(UI_NetConnectingObjectButtonCover, false);
            isLoadComplete = true;
            if (callback) callback();
        },
        false);
}

void UI_Waiting_Panel_Manager::ShowUI(FloatType type, float delay) {
    if (!isLoadComplete) return;
    switch (type) {
    case FloatType::NORMALWAITTING:
        normal_count += 1;
        // An ordinary wait is held back by the forced mode or an open reconnect, not by
        // silent_mode. The count can start below zero: from -1 this call gives 0 and shows
        // nothing.
        if (normal_count >= 1 && !force_slient_mode && reconnect_count <= 0) ShowFloatUI(delay, true);
        break;
    case FloatType::NETCONNECTING:
        reconnect_count += 1;
        if (reconnect_count >= 1 && !silent_mode && !force_slient_mode) ShowFloatUI(delay, false);
        break;
    }
}

void UI_Waiting_Panel_Manager::HideUI(FloatType type) {
    if (!isLoadComplete) return;
    switch (type) {
    case FloatType::NORMALWAITTING:
        normal_count -= 1;
        // An open reconnect keeps the overlay up and leaves the count as it is: with
        // reconnect_count 1, a surplus hide takes normal_count from 0 to -1.
        if (normal_count <= 0 && reconnect_count <= 0) {
            HideFloatUI();
            normal_count = 0;
        }
        break;
    case FloatType::NETCONNECTING:
        reconnect_count -= 1;
        if (reconnect_count <= 0) {
            // Ordinary waits outlasted the reconnect, so the overlay goes back to their form,
            // without the text, once a fresh default_delay has passed.
            if (normal_count >= 1) ShowFloatUI(default_delay, true);
            else HideFloatUI();
            reconnect_count = 0;
        }
        break;
    }
}

void UI_Waiting_Panel_Manager::SetSilentMode(bool flag) {
    if (silent_mode == flag) return;
    silent_mode = flag;
    // The counts keep running while muted, so switching the mode off can bring the overlay back
    // for reconnects still open.
    if (isLoadComplete && reconnect_count > 0) {
        if (flag) HideFloatUI();
        else ShowFloatUI(default_delay, false);
    }
}

void UI_Waiting_Panel_Manager::SetForceSilentMode(bool flag) {
    if (force_slient_mode == flag) return;
    force_slient_mode = flag;
    if (isLoadComplete && (normal_count > 0 || reconnect_count > 0)) {
        if (flag) HideFloatUI();
        else ShowFloatUI(default_delay, false);
    }
}

void UI_Waiting_Panel_Manager::CheckAndHideFloatUI() {
    if (normal_count > 0 || reconnect_count > 0) {
        HideFloatUI();
        normal_count = 0;
        reconnect_count = 0;
    }
}

bool UI_Waiting_Panel_Manager::ClosedUI() {
    engine::GameObject* panel = UI_NetConnectingObject.Get();
    if (!isLoadComplete || !panel) return false;
    // Keeps this manager alive past the reset below, since isLoadComplete is written after it.
    std::shared_ptr<UI_Waiting_Panel_Manager> self = m_instance;
    // Removed first so that closing the panel does not run OnPanelDisable.
    if (KrelBehaviour* relay = relay_.Get()) relay->RemoveDisableListener(disableHandle_);
    _netConnectingState = NetConnectingState::HIDE;
    Tovrel::PanelManager::ClosePanelUI(panel);
    if (m_instance.get() == this) m_instance.reset();
    isLoadComplete = false;
    return true;
}

void UI_Waiting_Panel_Manager::ShowImageBG() {
    if (!isLoadComplete) return;
    SetActive(UI_NetConnectingObject, true);
    SetActive(UI_NetConnectingObjectButtonCover, true);
}

void UI_Waiting_Panel_Manager::ShowFloatUI(float delay, bool hideText) {
    // StartOn refuses an inactive panel, so it has to be activated before the routine is started.
    SetActive(UI_NetConnectingObject, true);
    SetActive(UI_NetConnectingObjectButtonCover, true);
    StartOn(UI_NetConnectingObject.Get(), DelayShow(delay, hideText));
    _netConnectingState = NetConnectingState::SHOW;
}

engine::Routine UI_Waiting_Panel_Manager::DelayShow(float delay, bool hideText) {
    std::weak_ptr<bool> alive = alive_;
    delayQueue.push_back(delay);
    co_await engine::WaitForSeconds{delay};
    if (alive.expired()) co_return;
    // Only the queue's length matters, not which delay is popped: each routine removes one entry,
    // and the one that empties the queue shows the overlay. Take two shows of 1.5 s, at 0 s and 1
    // s: at 1.5 s one entry is left and nothing appears, at 2.5 s the queue is empty and the
    // overlay does.
    if (!delayQueue.empty()) delayQueue.pop_front();
    if (!delayQueue.empty() || !isLoadComplete) co_return;
    RaiseVisible(true);
    // The scripts ran in RaiseVisible and may have dropped the manager, so the token is asked
    // again.
    if (alive.expired()) co_return;
    SetActive(UI_NetConnectingObject, true);
    SetActive(UI_NetConnectingObjectBG, true);
    SetActive(UI_NetConnectingObjectButtonCover, true);
    SetActive(holdText, !hideText);
}

void UI_Waiting_Panel_Manager::HideFloatUI() {
    if (!UI_NetConnectingObject.Get() || !UI_NetConnectingObjectBG.Get() || !UI_NetConnectingObjectButtonCover.Get())
        return;
    // Sent for each hide that gets here, even when the delay had not run out and no visible event
    // came before it.
    RaiseVisible(false);
    _netConnectingState = NetConnectingState::HIDE;
    SetActive(UI_NetConnectingObject, false);
    SetActive(UI_NetConnectingObjectButtonCover, false);
    SetActive(UI_NetConnectingObjectBG, false);
}

void UI_Waiting_Panel_Manager::OnPanelDisable(engine::GameObject*) {
    // The pending delayed shows stopped with the panel.
    delayQueue.clear();
    // Otherwise a panel activated again would show its background at once, ahead of the delay.
    SetActive(UI_NetConnectingObjectBG, false);
}

void UI_Waiting_Panel_Manager::OnPanelDestroy(engine::GameObject*) {
    isLoadComplete = false;
    delayQueue.clear();
    UI_NetConnectingObject = nullptr;
    UI_NetConnectingObjectBG = nullptr;
    holdText = nullptr;
    UI_NetConnectingObjectButtonCover = nullptr;
    relay_ = nullptr;
}

void UI_Waiting_Panel_Manager::SetCanvasGroupAlpha(float alpha) {
    engine::GameObject* bg = UI_NetConnectingObjectBG.Get();
    if (!bg) return;
    if (auto* group = bg->GetComponent<engine::CanvasGroup>()) group->SetAlpha(alpha);
}
