/*
 * Start turns the expressions list into the expDics map, and SetExpression looks a type up there
 * and writes its two textures to the material of the renderer on faceRoot.
 */
#include "client/actor/Actor/RoleExpressionCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/ImmediateGui.h"
#include "engine/ui/Renderers.h"

namespace KrelGame {

void RoleExpressionCtrl::Start() {
    expDics.clear();
    // When two entries share a type, the later one wins.
    for (const ExpressionData& e : expressions) expDics[e.expType] = e;
}

void RoleExpressionCtrl::OnGUI() {
    static const char* const kLabels[] = {"Normal", "Smile"};
    // kLabels needs one entry for each value below Num, or this loop reads past its end.
    for (int32_t t = 0; t < int32_t(RoleExpressionType::Num); ++t)
        if (engine::ImmediateGui::Button(engine::GuiRect{20, 20 + 60.0f * float(t), 160, 50}, kLabels[t]))
            SetExpression(RoleExpressionType(t));
}

void RoleExpressionCtrl::SetExpression(RoleExpressionType type) {
    auto it = expDics.find(type);
    engine::GameObject* face = faceRoot.Get();
    if (it == expDics.end() || !face) return;
    auto* renderer = face->GetComponent<engine::Renderer>();
    if (!renderer) return;
    std::shared_ptr<engine::Material> material = renderer->material();
    if (!material) return;
    material->SetTexture("_MainTex", it->second.mainTex.shared());
    material->SetTexture("_BumpMap", it->second.normalTex.shared());
}

}  // namespace KrelGame
