/*
 * Keeps the list of characters that cast shadows and, once per camera, hands the pass a box around
 * those near the view. Actors enter and leave through UpdateCharacterList; characterList holds
 * weak references, and listed_ maps an actor's address to its index there so that lookups need no
 * search. Each change to one must be matched in the other. AddRenderPasses prunes the list before
 * using it, then sets up and enqueues the pass.
 */
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowRendererFeature.h"

#include <nlohmann/json.hpp>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowSettings.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Renderers.h"

CharacterShadowRendererFeature::~CharacterShadowRendererFeature() {
    // A newer feature may have taken over as instance, and destroying an older one must not clear
    // it.
    if (instance == this) instance = nullptr;
}

void CharacterShadowRendererFeature::Create() {
    if (!characterShadowPass) characterShadowPass = std::make_unique<CharacterShadowPass>();
    // Create can run again on the same object; the flag keeps the actors registered since the
    // first time.
    if (!made_) {
        characterList.clear();
        listed_.clear();
        made_ = true;
    }
    instance = this;
}

void CharacterShadowRendererFeature::Dispose() {
    if (characterShadowPass) characterShadowPass->Dispose();
}

// Moves the survivors forward in their order, then rebuilds all indices, because any removal
// shifts those behind it. When nothing was dropped the indices still hold and the rebuild is
// skipped.
void CharacterShadowRendererFeature::CleanList() {
    size_t kept = 0;
    for (size_t i = 0; i < characterList.size(); ++i) {
        KrelGame::QuorlActorCtrl* a = characterList[i].Get();
        if (!a || !a->isActiveAndEnabled()) continue;
        if (kept != i) characterList[kept] = characterList[i];
        ++kept;
    }
    if (kept == characterList.size()) return;
    characterList.resize(kept);
    listed_.clear();
    for (size_t i = 0; i < characterList.size(); ++i) listed_[characterList[i].Get()] = i;
}

void CharacterShadowRendererFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& data) {
    const CharacterShadowSettings* settings =
        data.volumeStack ? data.volumeStack->GetComponent<CharacterShadowSettings>() : nullptr;
    if (!Enabled || !settings || !settings->IsActive() || !characterShadowPass) {
        // Execute turns this keyword on and nothing there turns it off, so a feature that stops
        // must do it here or shaders would keep using the old map.
        engine::ShaderGlobals::DisableKeyword(CharacterShadowPass::CharacterLightShadows);
        return;
    }
    const engine::Frustum& frustum = data.cameraData.frustum;
    frustum.ToPlanes(cameraPlanes.data());
    CleanList();
    const float r = settings->ShadowRadius.value;
    const engine::Vector3 cube(2 * r, 2 * r, 2 * r);
    engine::Bounds box;
    bool any = false;
    for (size_t i = 0; i < characterList.size(); ++i) {
        KrelGame::QuorlActorCtrl* a = characterList[i].Get();
        if (!a) continue;
        const engine::Bounds b = a->GetBounds();
        // Tests a cube of twice the radius instead of the actor's own bounds, so a character just
        // outside the view still counts if its cube reaches in.
        if (!frustum.Touches(engine::Bounds(b.center, cube))) continue;
        if (!any) box = b;
        else box.Encapsulate(b);
        any = true;
    }
    // Called even when no character was near, with the box left at its default, so the shader
    // globals are still refreshed.
    if (characterShadowPass->Setup(data, *settings, box)) {
        characterShadowPass->renderPassEvent = engine::RenderPassEvent::BeforeRenderingShadows;
        renderer.EnqueuePass(characterShadowPass.get());
    }
}

void CharacterShadowRendererFeature::UpdateCharacterList(KrelGame::QuorlActorCtrl* actor, bool enable) {
    if (!actor) return;
    auto it = listed_.find(actor);
    // An address alone proves nothing, since a new actor may reuse a destroyed one's; the slot
    // must still refer to this very actor.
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
    // Removes in constant time by moving the last entry into the gap. Taking B out of A, B, C, D
    // puts D at index 1, updates its index from 3 to 1 and drops the last slot. The order of the
    // list is therefore not kept.
    const size_t at = it->second;
    listed_.erase(it);
    if (at + 1 != characterList.size()) {
        characterList[at] = characterList.back();
        if (KrelGame::QuorlActorCtrl* moved = characterList[at].Get()) listed_[moved] = at;
    }
    characterList.pop_back();
}

// Filters without pruning, so inactive actors stay listed until the next CleanList. The pointers
// are plain and must not be kept beyond the actors' lives.
std::vector<KrelGame::QuorlActorCtrl*> CharacterShadowRendererFeature::Characters() const {
    std::vector<KrelGame::QuorlActorCtrl*> out;
    out.reserve(characterList.size());
    for (const auto& ref : characterList)
        if (KrelGame::QuorlActorCtrl* a = ref.Get(); a && a->isActiveAndEnabled()) out.push_back(a);
    return out;
}

void CharacterShadowRendererFeature::Register() {
    CharacterShadowSettings::Register();
    engine::RendererFeatureRegistry::Register<CharacterShadowRendererFeature>(
        kTypeName, [](CharacterShadowRendererFeature& f, const nlohmann::json& j) {
            if (!j.is_object()) return;
            // A missing or non-boolean value leaves Enabled as it was.
            if (auto it = j.find("Enabled"); it != j.end() && it->is_boolean()) f.Enabled = it->get<bool>();
        });
}

namespace {
// Initializing this constant runs the registration at program start, with no explicit call needed.
const bool kRegistered = (CharacterShadowRendererFeature::Register(), true);
}
