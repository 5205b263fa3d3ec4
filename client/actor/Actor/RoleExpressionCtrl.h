#pragma once
// Swaps a model's whole face textures per expression (models that do not use eye and mouth sheets).
#include <cstdint>
#include <map>
#include <vector>

#include "engine/content/Texture2D.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace KrelGame {

enum class RoleExpressionType : int32_t { Normal = 0, Smile = 1, Num = 2 };

struct ExpressionData {
    RoleExpressionType expType = RoleExpressionType::Normal;
    engine::AssetHandle<engine::Texture2D> mainTex;
    engine::AssetHandle<engine::Texture2D> normalTex;
};

class RoleExpressionCtrl : public engine::Behaviour {
public:
    void Start() override;
    // The debug overlay's buttons, drawn every frame while active.
    void Update() override { OnGUI(); }
    void OnGUI();
    void SetExpression(RoleExpressionType type);

    engine::Ref<engine::GameObject> faceRoot;
    std::vector<ExpressionData> expressions;
    std::map<RoleExpressionType, ExpressionData> expDics;
};

}  // namespace KrelGame
