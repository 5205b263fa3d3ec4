#pragma once
// The developer scene that previews dialogue stages with chosen models: it
// hands its settings to the scripts once the game is up and on its buttons.
#include <cstdint>
#include <memory>

#include "client/content/json/ConfigTable.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class DialogueSceneTest : public engine::Behaviour {
public:
    enum class AntiAliasingEnum : int32_t { None = 1, _2Samples = 2, _4Samples = 4, _8Samples = 8 };

    int32_t DialogueID = 0;
    bool TamerMode = false;
    int32_t TamerIndex = 0;
    int32_t ActorIndex = 0;
    engine::Vector2 ActorPos{0, 0};
    float ActorScale = 100;
    engine::Vector2 RawImageSize{1200, 1200};
    engine::Vector2 RawImageAnchoredPosition{0, 200};
    int32_t ActorIDMin = 101;
    int32_t ActorIDMax = 10000;
    float RenderTextureSizeRatio = 1;
    engine::Vector3 ModelPosToCamera{0, -0.86f, 2.65f};
    float ModelRotate = 160;
    AntiAliasingEnum antiAliasing = AntiAliasingEnum::None;

    // Calls GL_DialogueCtrl.CustomPlayStage with the current settings.
    void Play();

    void Update() override;

    static void ResetTablesForTests();

private:
    // The actor id at ActorIndex, the index kept within the table and the id range.
    int32_t ActorId();
    int32_t TamerId();
    void DrawButtons();

    bool played_ = false;
};
