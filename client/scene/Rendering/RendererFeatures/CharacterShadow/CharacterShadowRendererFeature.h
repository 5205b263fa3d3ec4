#pragma once
// The renderer feature that gives characters a shadow map of their own. The actors enrol themselves as casters
// every frame; before each camera's shadows the feature fits the map around the casters that camera sees.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowPass.h"
#include "engine/core/Ref.h"
#include "engine/math/Plane.h"
#include "engine/render/RenderPipeline.h"

namespace KrelGame {
class QuorlActorCtrl;
}

class CharacterShadowRendererFeature : public engine::ScriptableRendererFeature {
public:
    static constexpr const char* kTypeName = "CharacterShadowRendererFeature";
    ~CharacterShadowRendererFeature() override;

    // The last feature the pipeline created; null before any (or once it is gone).
    static CharacterShadowRendererFeature* Instance() { return instance; }

    void Create() override;
    void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) override;
    void Dispose() override;

    // With `enable`, lists an enabled actor on an active object once; without, takes it off.
    void UpdateCharacterList(KrelGame::QuorlActorCtrl* actor, bool enable);
    // The listed casters that still exist and are enabled on active objects, in listing order.
    std::vector<KrelGame::QuorlActorCtrl*> Characters() const;
    size_t ListedCount() const { return characterList.size(); }

    bool Enabled = true;
    std::unique_ptr<CharacterShadowPass> characterShadowPass;
    // The planes of the camera last prepared for.
    static inline std::array<engine::Plane, 6> cameraPlanes{};

    // The feature type with its fields, and its volume settings type.
    static void Register();

private:
    // Drops destroyed, disabled and inactive actors; they enrol again once back.
    void CleanList();
    std::vector<engine::Ref<KrelGame::QuorlActorCtrl>> characterList;
    // Place in the list by address, checked against the entry (an address can be reused by a new actor).
    std::unordered_map<const KrelGame::QuorlActorCtrl*, size_t> listed_;
    bool made_ = false;
    static inline CharacterShadowRendererFeature* instance = nullptr;
};
