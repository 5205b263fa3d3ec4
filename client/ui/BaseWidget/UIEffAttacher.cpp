/*
 * Places a copy of an effect prefab under each parent in EffectParents and plays or stops the
 * copies by index. Setup sizes the slot lists and Refill fills them, keeping slot i of
 * _gameObjects and _particles matched to EffectParents[i]. GameObjectCtrl picks the way of
 * control: switching the whole copy on and off, or driving its particle system. The eff_attach
 * functions do the work on a single copy and keep no state.
 */
#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Renderers.h"

using engine::GameObject;

// Returns null when the prefab or parent is missing or no copy could be made. `pos` and `scale`
// are used only with `changeTransform`.
GameObject* eff_attach::MakeCopy(GameObject* prefab, GameObject* parent, bool changeTransform, engine::Vector3 pos,
                                 engine::Vector3 scale, float stencil, float stencilComp) {
    if (!prefab || !parent) return nullptr;
    GameObject* copy = engine::Instantiate(prefab, parent->transform(), false);
    if (!copy) return nullptr;
    // Gives the copy exactly the prefab's name, whatever name Instantiate chose.
    copy->SetName(prefab->name());
    if (changeTransform) {
        copy->transform()->SetLocalPosition(pos);
        copy->transform()->SetLocalScale(scale);
    }
    // A stencil of 0 leaves the materials as the prefab has them, and `stencilComp` is then
    // ignored too.
    if (stencil != 0) {
        for (auto* r : copy->GetComponentsInChildren<engine::ParticleSystemRenderer>(true))
            if (auto m = r->material()) {
                m->SetFloat("_Stencil", stencil);
                m->SetFloat("_StencilComp", stencilComp);
            }
    }
    return copy;
}

// The mode decides which argument matters: `copy` with `gameObjectCtrl`, otherwise `ps`. If that
// one is null, nothing happens.
void eff_attach::PlayCopy(GameObject* copy, engine::ParticleSystem* ps, bool gameObjectCtrl) {
    if (gameObjectCtrl) {
        if (!copy) return;
        // Off, then on: an active copy restarts.
        if (copy->activeSelf()) copy->SetActive(false);
        copy->SetActive(true);
    } else if (ps) {
        ps->Play(true);
    }
}

void eff_attach::StopCopy(GameObject* copy, engine::ParticleSystem* ps, bool gameObjectCtrl) {
    if (gameObjectCtrl) {
        if (copy) copy->SetActive(false);
    } else if (ps) {
        // Ends emission only, so particles already in the air may finish, whereas the branch above
        // hides the copy at once.
        ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    }
}

void UIEffAttacher::Play(int index) {
    // The negative test comes first, since a negative index cast to size_t would turn into a huge
    // number.
    if (index < 0 || size_t(index) >= EffectParents.size()) return;
    // The slot lists can be shorter than EffectParents if parents were added after the last
    // Refill; such an index yields null and plays nothing.
    GameObject* copy = size_t(index) < _gameObjects.size() ? _gameObjects[size_t(index)].Get() : nullptr;
    engine::ParticleSystem* ps = size_t(index) < _particles.size() ? _particles[size_t(index)].Get() : nullptr;
    eff_attach::PlayCopy(copy, ps, GameObjectCtrl);
}

void UIEffAttacher::Stop(int index) {
    if (index < 0 || size_t(index) >= EffectParents.size()) return;
    GameObject* copy = size_t(index) < _gameObjects.size() ? _gameObjects[size_t(index)].Get() : nullptr;
    engine::ParticleSystem* ps = size_t(index) < _particles.size() ? _particles[size_t(index)].Get() : nullptr;
    eff_attach::StopCopy(copy, ps, GameObjectCtrl);
}

void UIEffAttacher::PlayAll() {
    for (size_t i = 0; i < EffectParents.size(); ++i) Play(int(i));
}

void UIEffAttacher::StopAll() {
    for (size_t i = 0; i < EffectParents.size(); ++i) Stop(int(i));
}

void UIEffAttacher::Refill() {
    GameObject* prefab = _prefab.Get();
    if (!prefab) {
        engine::Log::Warning("[UIEffAttacher]no effect template");
        return;
    }
    // Earlier copies stay where they are; the slots take the new set.
    if (_gameObjects.size() < EffectParents.size()) _gameObjects.resize(EffectParents.size());
    if (_particles.size() < EffectParents.size()) _particles.resize(EffectParents.size());
    // Instantiating may run component code that changes EffectParents, so the loop walks its own
    // copy of the list.
    const std::vector<engine::Ref<GameObject>> parents = EffectParents;
    for (size_t i = 0; i < parents.size(); ++i) {
        GameObject* parent = parents[i].Get();
        // Skipped without closing the gap: with parents A, null, C the copies go to slots 0 and 2,
        // and Play(2) still means C.
        if (!parent) continue;
        GameObject* copy =
            eff_attach::MakeCopy(prefab, parent, ChangeEffTransform, EffectPos, EffectScale, stencil, stencilComp);
        // Code run by the new copy may have destroyed this attacher, whose members must then not
        // be touched. A failed copy also ends the whole refill, leaving the later parents without
        // a new one.
        if (!copy || IsDestroyed()) return;
        // The same code may have shortened the lists, so the room is checked again before each
        // write.
        if (i >= _gameObjects.size()) _gameObjects.resize(i + 1);
        if (i >= _particles.size()) _particles.resize(i + 1);
        _gameObjects[i] = copy;
        _particles[i] = copy->GetComponentInChildren<engine::ParticleSystem>(true);
    }
}

// Plays all copies half a second later. The callback holds a reference that turns null if the
// attacher is destroyed in the meantime.
void UIEffAttacher::FrcePlay() {
    engine::Ref<UIEffAttacher> self(this);
    Invoke("PlayAll", 0.5f, [self] {
        if (UIEffAttacher* a = self.Get()) a->PlayAll();
    });
}

void UIEffAttacher::Setup() {
    if (!_prefab.Get()) {
        engine::Log::Warning("[UIEffAttacher]no effect template");
        return;
    }
    // With no parents given, the effect is attached to this object itself.
    if (EffectParents.empty()) EffectParents.emplace_back(gameObject());
    // Forgets the earlier copies without destroying them, so a second Setup adds a new set beside
    // the old one.
    _particles.assign(EffectParents.size(), nullptr);
    _gameObjects.assign(EffectParents.size(), nullptr);
    Refill();
}

void UIEffAttacher::Awake() {
    // Tested here as well, so an attacher whose prefab is assigned later starts without the
    // warning; Setup must then be called by hand.
    if (_prefab.Get()) Setup();
}

// Releases the references only; the copies live on under their parents.
void UIEffAttacher::OnDestroy() {
    _prefab = nullptr;
    _particles.clear();
    _gameObjects.clear();
}

void RegisterUIEffAttacher() {
    if (engine::ComponentRegistry::Instance().Find("UIEffAttacher")) return;
    // The slot lists are not template fields, because Setup builds them anew.
    engine::RegisterComponentFields<UIEffAttacher>("UIEffAttacher", [](auto& field, auto& c) {
        field("_prefab", c._prefab);
        field("ChangeEffTransform", c.ChangeEffTransform);
        field("EffectPos", c.EffectPos);
        field("EffectScale", c.EffectScale);
        field("GameObjectCtrl", c.GameObjectCtrl);
        field("stencil", c.stencil);
        field("stencilComp", c.stencilComp);
        field("EffectParents", c.EffectParents);
    });
}
