#pragma once
// Puts one effect template under each of a list of parents and plays or stops each copy by index. The stencil
// values a clipping mask writes here reach the copies made later.
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

// What the effect attachers share: making, placing and stencilling one copy.
namespace eff_attach {
// A copy of `prefab` under `parent` (local coordinates kept) named like the template, placed and stencilled;
// null when either is missing.
engine::GameObject* MakeCopy(engine::GameObject* prefab, engine::GameObject* parent, bool changeTransform,
                             engine::Vector3 pos, engine::Vector3 scale, float stencil, float stencilComp);
void PlayCopy(engine::GameObject* copy, engine::ParticleSystem* ps, bool gameObjectCtrl);
void StopCopy(engine::GameObject* copy, engine::ParticleSystem* ps, bool gameObjectCtrl);
}  // namespace eff_attach

class UIEffAttacher : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _prefab;
    bool ChangeEffTransform = false;
    engine::Vector3 EffectPos;
    engine::Vector3 EffectScale{1, 1, 1};
    bool GameObjectCtrl = false;
    float stencil = 0;
    float stencilComp = 0;
    std::vector<engine::Ref<engine::GameObject>> EffectParents;
    std::vector<engine::Ref<engine::ParticleSystem>> _particles;
    std::vector<engine::Ref<engine::GameObject>> _gameObjects;

    void Play(int index);
    void Stop(int index);
    void PlayAll();
    void StopAll();
    void Refill();
    // PlayAll by name after half a second of scaled time.
    void FrcePlay();
    // The creation set-up: parents defaulted, slots allocated, copies made.
    void Setup();

    void Awake() override;
    void OnDestroy() override;
};

// Registers the attacher for templates (once).
void RegisterUIEffAttacher();
