/*
 * Shows a message and reports once when its animation ends. SetMessageInfoText restarts the
 * animation and clears ended_; Update polls until the animation stops, then FinishEvent applies
 * m_CompleteType and calls the Lua function. A tip without m_ani gets no end from Update, so only
 * a direct FinishEvent call finishes it.
 */
#include "client/ui/Other/UI_MessageInfo_Update.h"

#include "client/ui/UITools.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaStack.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterUIMessageInfoUpdate() {
    if (engine::ComponentRegistry::Instance().Find("UI_MessageInfo_Update")) return;
    engine::RegisterComponentFields<UI_MessageInfo_Update>("UI_MessageInfo_Update", [](auto& field, auto& c) {
        field("m_Image_BG", c.m_Image_BG);
        field("m_Text", c.m_Text);
        field("m_ani", c.m_ani);
        field("m_ImageIcon", c.m_ImageIcon);
        field("m_ImageTask", c.m_ImageTask);
        field("m_ImageHead", c.m_ImageHead);
        field("m_Button", c.m_Button);
        field("m_CompleteType", c.m_CompleteType);
    });
}

namespace {
// An empty name hides the image and a later non-empty name shows it again; an unset image is
// ignored.
void SetIcon(const engine::Ref<engine::Image>& image, const std::string& spriteName) {
    if (!image) return;
    engine::GameObject* go = image->gameObject();
    if (spriteName.empty()) {
        go->SetActive(false);
        return;
    }
    go->SetActive(true);
    UITools::SetImageSprite(image.Get(), spriteName);
}
}  // namespace

void UI_MessageInfo_Update::Awake() {
    transform()->SetLocalScale({1, 1, 1});
    // Only this icon is hidden here; the task and head images keep their template state until
    // their setters run.
    if (m_ImageIcon) m_ImageIcon->gameObject()->SetActive(false);
}

void UI_MessageInfo_Update::SetMessageInfoText(const std::string& text) {
    ended_ = false;
    if (m_ani) m_ani->Rewind();
    // Activated before Play, since a tip finished with Hide is still inactive when its next text
    // arrives.
    gameObject()->SetActive(true);
    if (m_Text) m_Text->SetText(text);
    if (m_Image_BG) m_Image_BG->transform()->SetLocalPosition({0, 0, 0});
    if (m_ani) m_ani->Play();
}

void UI_MessageInfo_Update::SetMessageInfoIcon(const std::string& spriteName) { SetIcon(m_ImageIcon, spriteName); }
void UI_MessageInfo_Update::SetMessageTaskIcon(const std::string& spriteName) { SetIcon(m_ImageTask, spriteName); }
void UI_MessageInfo_Update::SetMessageHeadIcon(const std::string& spriteName) { SetIcon(m_ImageHead, spriteName); }

void UI_MessageInfo_Update::Update() {
    if (ended_ || !m_ani || !gameObject()->activeInHierarchy() || m_ani->isPlaying()) return;
    FinishEvent();
}

void UI_MessageInfo_Update::FinishEvent() {
    // Set before the script runs: the function may show a new text, which sets ended_ to false,
    // and a later write would swallow that text's end.
    ended_ = true;
    switch (m_CompleteType) {
        case CompleteEventTypeEnum::Destory: engine::Object::Destroy(gameObject()); break;
        case CompleteEventTypeEnum::Hide: gameObject()->SetActive(false); break;
        case CompleteEventTypeEnum::None: break;
    }
    if (!m_luaFunc.IsAlive()) return;
    // Held across the call: the script may replace it or destroy the tip.
    engine::lua::LuaFunction fn = m_luaFunc;
    try {
        fn.Invoke<void>();
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

void UI_MessageInfo_Update::OnDestroy() { m_luaFunc = nullptr; }
