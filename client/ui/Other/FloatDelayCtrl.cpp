/*
 * Looks up its child objects by path on awake and hangs one effect instance in the background
 * child. On request a coroutine waits, tells the Lua side and switches the parts on. Any of the
 * children may be missing; the parts that depend on them are then skipped.
 */
#include "client/ui/Other/FloatDelayCtrl.h"

#include "client/script/Utility/Util.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"

namespace {
// A null parent gives null as well, so one lookup can start from the result of another.
engine::GameObject* ChildOf(engine::GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

void RegisterFloatDelayCtrl() {
    if (engine::ComponentRegistry::Instance().Find("FloatDelayCtrl")) return;
    engine::RegisterComponentFields<FloatDelayCtrl>("FloatDelayCtrl", [](auto& field, auto& c) {
        field("prefab", c.prefab);
        field("effectPos", c.effectPos);
    });
}

void FloatDelayCtrl::Awake() {
    engine::GameObject* self = gameObject();
    ui_NetConnectingObjectBG = ChildOf(self, "Image_BG");
    ui_NetConnectingObjectButtonCover = ChildOf(self, "Button_Recover");
    holdText = ChildOf(ui_NetConnectingObjectBG.Get(), "Image/Text");
    dotEffect = ChildOf(self, "Image_BG/Image/Node_Effect");
    engine::GameObject* bg = ui_NetConnectingObjectBG.Get();
    // Makes the effect once, and only when both the template and the background exist.
    if (!mEffectGo.Get() && prefab.Get() && bg) {
        engine::GameObject* effect = engine::Instantiate(prefab.Get(), bg->transform(), false);
        // Replaces the name Instantiate gave the copy with the template's own.
        effect->SetName(prefab->name());
        effect->transform()->SetLocalPosition(effectPos);
        effect->SetActive(true);
        mEffectGo = effect;
    }
}

void FloatDelayCtrl::OnDestroy() {
    // Only references are dropped; the effect is a child of the background and ends with it.
    mEffectGo = nullptr;
    ui_NetConnectingObjectBG = nullptr;
    ui_NetConnectingObjectButtonCover = nullptr;
    holdText = nullptr;
    dotEffect = nullptr;
}

void FloatDelayCtrl::StartTimeCounter(float delay, bool hideText) { StartCoroutine(TimeCounter(delay, hideText)); }

engine::Routine FloatDelayCtrl::TimeCounter(float delay, bool hideText) {
    co_await engine::WaitForSeconds{delay};
    // Sent before the objects are switched on, so its listeners may still find them inactive.
    Tovrel::Util::CallMethod("EventManager", "OnGlobalEvent",
                             {engine::lua::LuaValue("OnWaittingPanelVisible"), engine::lua::LuaValue(true)});
    gameObject()->SetActive(true);
    if (engine::GameObject* go = ui_NetConnectingObjectBG.Get()) go->SetActive(true);
    if (engine::GameObject* go = ui_NetConnectingObjectButtonCover.Get()) go->SetActive(true);
    // Text and dots go together: with hideText true, just the background and the cover button are
    // switched on.
    if (engine::GameObject* go = holdText.Get()) go->SetActive(!hideText);
    if (engine::GameObject* go = dotEffect.Get()) go->SetActive(!hideText);
}
