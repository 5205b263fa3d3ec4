/*
 * Puts one shared material on the labels, images and raw images of its object and those below,
 * inactive ones included. Awake loads the material ahead of time, and Start applies it.
 */
#include "client/ui/BaseWidget/AddGUIOverlayShader.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

std::shared_ptr<engine::Material> AddGUIOverlayShader::MatOverlay() {
    if (!m_MatOverlay) {
        if (auto* m = engine::Resources::Load<engine::Material>("Material/MatOverlay"))
            m_MatOverlay = std::static_pointer_cast<engine::Material>(m->shared_from_this());
        else
            engine::Log::Error("!!!AddGUIOverlayShader Error: Shader(UI/Overlay) not find!!!");
    }
    return m_MatOverlay;
}

void AddGUIOverlayShader::Awake() { MatOverlay(); }

void AddGUIOverlayShader::Start() {
    auto mat = MatOverlay();
    auto apply = [&](engine::Graphic* g) {
        // Matches part of the name, so a material with text added around "DefaultGray" is left
        // alone too.
        if (NoChangeGray && g->material() && g->material()->name().find("DefaultGray") != std::string::npos) return;
        g->SetMaterial(mat);
    };
    for (auto* g : gameObject()->GetComponentsInChildren<engine::Label>(true)) apply(g);
    for (auto* g : gameObject()->GetComponentsInChildren<engine::Image>(true)) apply(g);
    for (auto* g : gameObject()->GetComponentsInChildren<engine::RawImage>(true)) apply(g);
}

void RegisterAddGUIOverlayShader() {
    if (engine::ComponentRegistry::Instance().Find("AddGUIOverlayShader")) return;
    engine::RegisterComponentFields<AddGUIOverlayShader>(
        "AddGUIOverlayShader", [](auto& field, auto& c) { field("NoChangeGray", c.NoChangeGray); });
}
