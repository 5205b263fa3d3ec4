#pragma once
// The town scene's hologram material on its statues. The scripts reach the one in the loaded town through
// GetInst.
#include "engine/content/Material.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class GameTownShaderControl : public engine::Behaviour {
public:
    static constexpr const char* kBodyPart = "Body";
    // The last one created; a handle, so it reads null once that one is destroyed.
    static inline engine::Ref<GameTownShaderControl> m_instance;
    engine::AssetHandle<engine::Material> hologramMat;

    static GameTownShaderControl* GetInst() { return m_instance.Get(); }
    void Awake() override { m_instance = this; }

    // Appends the hologram to the statue's body renderers (again each time).
    void AddHologramMaterial(engine::GameObject* statue);
    // Takes the last hologram (by name) off each of those renderers.
    void RemoveHologramMaterial(engine::GameObject* statue);
};
