/*
 * Passes fade requests on to the panel's component, or holds them until the panel has loaded. The
 * first access creates the singleton and asks for the panel; the load callback stores the
 * component through OnPanel, which replays what is pending. A pending time of -1 means no request,
 * so 0 is a valid one. CloseUI ends the cycle, and the next access starts a new one.
 */
#include "client/ui/Other/UI_FadeInOut_Manager.h"

#include "client/ui/Other/UI_FadeInOut_Update.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"

// The pointer is borrowed: it is good only while the singleton, or someone holding the shared
// pointer, keeps the manager alive.
UI_FadeInOut_Manager* UI_FadeInOut_Manager::GetInst() { return GetInstShared().get(); }

std::shared_ptr<UI_FadeInOut_Manager> UI_FadeInOut_Manager::GetInstShared() {
    if (m_instance) return m_instance;
    // Stored before the panel is requested, because the load callback compares itself with
    // m_instance.
    m_instance = std::make_shared<UI_FadeInOut_Manager>();
    // Template types (canvas and overlays) before the template is read.
    RegisterUIComponents();
    // Weak, so that a load in progress does not keep a closed manager alive.
    std::weak_ptr<UI_FadeInOut_Manager> weak = m_instance;
    Tovrel::PanelManager::CreatePanel(
        PanelPath,
        [weak](engine::GameObject* panel) {
            if (!panel) return;
            std::shared_ptr<UI_FadeInOut_Manager> self = weak.lock();
            // Closed while the panel was loading: nobody would ever close it.
            if (!self || self != m_instance) {
                Tovrel::PanelManager::ClosePanelUI(panel);
                return;
            }
            self->OnPanel(panel->GetComponent<UI_FadeInOut_Update>());
        },
        false);
    return m_instance;
}

void UI_FadeInOut_Manager::OnPanel(UI_FadeInOut_Update* panel) {
    // A panel without the component leaves this null, and later requests keep going to the pending
    // fields.
    m_UI_FadeInOut = panel;
    if (!panel) return;
    // Handed over, not shared: a later pending request must not release what the panel now holds.
    engine::lua::LuaFunction luaFunc = std::move(m_kLuaFunc);
    m_kLuaFunc = nullptr;
    Callback action = std::move(m_kAction);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_kAction = nullptr;
    if (m_fFadeInTime >= 0) {
        FadeIn(m_fFadeInTime, luaFunc, std::move(action));
    } else if (m_fFadeOutTime >= 0) {
        FadeOut(m_fFadeOutTime, luaFunc, std::move(action));
    }
}

void UI_FadeInOut_Manager::SetPending(float& time, float seconds, const engine::lua::LuaFunction& luaFunc,
                                      Callback callback) {
    // The reference selects which of the two pending times is set; the callbacks have one shared
    // slot for both directions.
    time = seconds;
    m_kLuaFunc = luaFunc;  // the replaced reference is released with its last holder
    m_kAction = std::move(callback);
}

void UI_FadeInOut_Manager::FadeIn(float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback) {
    if (UI_FadeInOut_Update* panel = m_UI_FadeInOut.Get()) {
        panel->FadeIn(seconds, luaFunc, std::move(callback));
        // Clears the mark that OnPanel tested, so a replayed request does not count as pending any
        // more.
        m_fFadeInTime = -1;
        return;
    }
    SetPending(m_fFadeInTime, seconds, luaFunc, std::move(callback));
}

void UI_FadeInOut_Manager::FadeOut(float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback) {
    if (UI_FadeInOut_Update* panel = m_UI_FadeInOut.Get()) {
        panel->FadeOut(seconds, luaFunc, std::move(callback));
        m_fFadeOutTime = -1;
        return;
    }
    SetPending(m_fFadeOutTime, seconds, luaFunc, std::move(callback));
}

void UI_FadeInOut_Manager::CloseUI() {
    // Resetting m_instance below may drop the last other owner; this copy keeps the object alive
    // until the method returns.
    std::shared_ptr<UI_FadeInOut_Manager> self = m_instance;
    m_kLuaFunc = nullptr;
    m_kAction = nullptr;
    if (UI_FadeInOut_Update* panel = m_UI_FadeInOut.Get()) {
        // Drops the waiting end callbacks before the panel goes, so a fade cut short does not
        // report its end.
        panel->ClearTimers();
        Tovrel::PanelManager::ClosePanelUI(panel->gameObject());
        m_UI_FadeInOut = nullptr;
    }
    // A manager that is no longer the current one must not drop its successor.
    if (m_instance.get() == this) m_instance.reset();
}
