/*
 * Drives groups of effect copies, each group built from one template through the shared eff_attach
 * helpers. A node fills itself in Awake or, with InitOnAwake off, at its first play. The component
 * hands its own stencil pair to a node before it plays, stops or sets it up, so the copies made
 * from then on use those values. Copies and their particle systems sit in two parallel lists, and
 * one index addresses both. Destroying the component clears the nodes.
 */
#include "client/ui/BaseWidget/UIMultiEffAttacher.h"
#include "engine/scene/ComponentRegistry.h"

#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "engine/core/Log.h"

using engine::GameObject;

void UIMultiEffAttacher::Node::SetStencilInfo(float stencilValue, float comp) {
    stencil = stencilValue;
    stencilComp = comp;
}

void UIMultiEffAttacher::Node::Init() {
    // Without parents or a template the node stays uninitialised, so a node with InitOnAwake off
    // tries again at its next play.
    if (EffectParents.empty() || !_prefab.Get()) return;
    _isInited = true;
    if (!_particles) _particles.emplace();
    if (!_gameObjects) _gameObjects.emplace();
    _particles->reserve(EffectParents.size());
    _gameObjects->reserve(EffectParents.size());
    Refill();
}

void UIMultiEffAttacher::Node::Refill() {
    GameObject* prefab = _prefab.Get();
    if (!prefab) {
        engine::Log::Warning("[UIMultiEffAttacher]no effect template");
        return;
    }
    if (!_particles) _particles.emplace();
    if (!_gameObjects) _gameObjects.emplace();
    // Iterates over its own list, so a change to EffectParents during the loop cannot invalidate
    // it.
    const std::vector<engine::Ref<GameObject>> parents = EffectParents;
    for (size_t i = 0; i < parents.size(); ++i) {
        GameObject* parent = parents[i].Get();
        // A refill keeps the copies it has and appends the rest: with 2 copies held and 4 live
        // parents, indices 0 and 1 are passed over while 2 and 3 get copies.
        if (!parent || i < _gameObjects->size()) continue;
        GameObject* copy =
            eff_attach::MakeCopy(prefab, parent, ChangeEffTransform, EffectPos, EffectScale, stencil, stencilComp);
        if (!copy) continue;
        _gameObjects->emplace_back(copy);
        _particles->emplace_back(copy->GetComponentInChildren<engine::ParticleSystem>(true));
    }
    // This goes over the whole list, so with _beginStop set a refill also stops copies that were
    // already playing.
    if (_beginStop) StopAll();
}

void UIMultiEffAttacher::Node::_TryInit() {
    if (!_isInited && !InitOnAwake) Init();
}

void UIMultiEffAttacher::Node::Play(int index) {
    _TryInit();
    if (!_particles || index < 0 || size_t(index) >= _particles->size()) return;
    // The lists are checked separately, so a missing or destroyed copy goes to the helper as null
    // beside its particle system.
    GameObject* copy = _gameObjects && size_t(index) < _gameObjects->size() ? (*_gameObjects)[size_t(index)].Get() : nullptr;
    eff_attach::PlayCopy(copy, (*_particles)[size_t(index)].Get(), GameObjectCtrl);
}

void UIMultiEffAttacher::Node::Stop(int index) {
    if (!_particles || index < 0 || size_t(index) >= _particles->size()) return;
    GameObject* copy = _gameObjects && size_t(index) < _gameObjects->size() ? (*_gameObjects)[size_t(index)].Get() : nullptr;
    eff_attach::StopCopy(copy, (*_particles)[size_t(index)].Get(), GameObjectCtrl);
}

void UIMultiEffAttacher::Node::PlayAll() {
    _TryInit();
    if (!_particles) return;
    // The optional is tested on each round, because a play may drop or shorten the list.
    for (size_t i = 0; _particles && i < _particles->size(); ++i) Play(int(i));
}

void UIMultiEffAttacher::Node::StopAll() {
    for (size_t i = 0; _particles && i < _particles->size(); ++i) Stop(int(i));
}

void UIMultiEffAttacher::Node::Clear() {
    if (!_prefab.Get()) return;
    if (_particles) _particles->clear();
    if (_gameObjects) {
        // From the last to the first.
        std::vector<engine::Ref<GameObject>> copies = std::move(*_gameObjects);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // local list is destroyed.
        _gameObjects->clear();
        for (auto it = copies.rbegin(); it != copies.rend(); ++it)
            if (GameObject* go = it->Get()) engine::Object::Destroy(go);
    }
    // Lets a node with InitOnAwake off build fresh copies at its next play.
    _isInited = false;
}

UIMultiEffAttacher::Node* UIMultiEffAttacher::NodeAt(int index) const {
    if (index < 0 || size_t(index) >= Nodes.size()) return nullptr;
    return Nodes[size_t(index)].get();
}

void UIMultiEffAttacher::Play(bool play, int nodeIndex, int effectIndex) {
    // Held: a play may run script-side code that replaces the list.
    std::shared_ptr<Node> node = NodeAt(nodeIndex) ? Nodes[size_t(nodeIndex)] : nullptr;
    if (!node) return;
    node->SetStencilInfo(stencil, stencilComp);
    if (play) node->Play(effectIndex);
    else node->Stop(effectIndex);
}

void UIMultiEffAttacher::PlayAll(bool play, int nodeIndex) {
    std::shared_ptr<Node> node = NodeAt(nodeIndex) ? Nodes[size_t(nodeIndex)] : nullptr;
    if (!node) return;
    node->SetStencilInfo(stencil, stencilComp);
    if (play) node->PlayAll();
    else node->StopAll();
}

void UIMultiEffAttacher::Awake() {
    // The copied shared pointers keep the nodes alive and the loop valid if set-up changes Nodes.
    const auto nodes = Nodes;
    for (const auto& node : nodes) {
        if (!node || !node->InitOnAwake) continue;
        node->SetStencilInfo(stencil, stencilComp);
        node->Init();
    }
}

void UIMultiEffAttacher::OnDestroy() {
    const auto nodes = Nodes;
    for (const auto& node : nodes)
        if (node) node->Clear();
}

void RegisterUIMultiEffAttacher() {
    if (engine::ComponentRegistry::Instance().Find("UIMultiEffAttacher")) return;
    engine::RegisterComponentFields<UIMultiEffAttacher>("UIMultiEffAttacher", [](auto& field, auto& c) {
        field("stencil", c.stencil);
        field("stencilComp", c.stencilComp);
    });
}
