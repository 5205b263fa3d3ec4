#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowRendererFeature.h"

#include "client/actor/Actor/QuorlActorCtrl.h"

CharacterShadowRendererFeature::~CharacterShadowRendererFeature() {
    if (instance == this) instance = nullptr;
}

void CharacterShadowRendererFeature::Create() {
    if (!made_) {
        characterList.clear();
        listed_.clear();
        made_ = true;
    }
    instance = this;
}

void CharacterShadowRendererFeature::AddRenderPasses(engine::ScriptableRenderer&, engine::RenderingData&) {}

void CharacterShadowRendererFeature::UpdateCharacterList(KrelGame::QuorlActorCtrl* actor, bool enable) {
    if (!actor) return;
    auto it = listed_.find(actor);
    const bool here = it != listed_.end() && it->second < characterList.size() &&
                      characterList[it->second].Get() == actor;
    if (enable) {
        if (here || !actor->enabled() || !actor->gameObject()->activeInHierarchy()) return;
        // A stale entry of a destroyed actor at this address is taken over.
        if (it != listed_.end() && it->second < characterList.size() && !characterList[it->second]) {
            characterList[it->second] = actor;
            return;
        }
        listed_[actor] = characterList.size();
        characterList.emplace_back(actor);
        return;
    }
    if (!here) return;
    const size_t at = it->second;
    listed_.erase(it);
    if (at + 1 != characterList.size()) {
        characterList[at] = characterList.back();
        if (KrelGame::QuorlActorCtrl* moved = characterList[at].Get()) listed_[moved] = at;
    }
    characterList.pop_back();
}

std::vector<KrelGame::QuorlActorCtrl*> CharacterShadowRendererFeature::Characters() const {
    std::vector<KrelGame::QuorlActorCtrl*> out;
    out.reserve(characterList.size());
    for (const auto& ref : characterList)
        if (KrelGame::QuorlActorCtrl* a = ref.Get(); a && a->isActiveAndEnabled()) out.push_back(a);
    return out;
}

void CharacterShadowRendererFeature::Register() {
    engine::RendererFeatureRegistry::Register<CharacterShadowRendererFeature>("CharacterShadowRendererFeature");
}

namespace {
const bool kRegistered = (CharacterShadowRendererFeature::Register(), true);
}
