/*
 * Tells the component registry how to create, read, write and copy the animation, animator and
 * particle system components. The first two get hand-written hooks, because their values pass
 * through setters; the particle system hands over a plain list of named fields. Reading starts
 * from what the component holds now and ends in its setters, and writing uses the same field
 * names. Registration runs once, on whichever comes first: the constant at the end or an outside
 * call such as the one in Animator's constructor.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {
namespace {

// Template fields:
//   Animation: "clip" (default clip), "clips" (the states, in order), "playAutomatically", "wrapMode"
//   Animator: "controller", "speed"
//   ParticleSystem: the main module's fields under their names
void ReadAnimation(Animation& c, const FieldReader& f) {
    // Each local starts with the component's present value, so a field that Read leaves untouched
    // is set back unchanged.
    AssetHandle<AnimationClip> clip = c.clipHandle();
    f.Read("clip", clip);
    std::vector<AssetHandle<AnimationClip>> clips;
    for (int i = 0; i < c.GetClipCount(); ++i) clips.push_back(c.GetStateAt(size_t(i))->clipHandle());
    f.Read("clips", clips);
    bool play = c.playAutomatically();
    f.Read("playAutomatically", play);
    WrapMode wrap = c.wrapMode();
    f.Read("wrapMode", wrap);
    if (!IsWrapMode(int32_t(wrap))) wrap = WrapMode::Default;
    // The setters run only after all four reads, so the clip list above was gathered before
    // SetClip could affect the states.
    c.SetPlayAutomatically(play);
    c.SetClip(clip);
    c.SetClips(std::move(clips));
    c.SetWrapMode(wrap);
}

// The clips go out in state order, the order ReadAnimation hands to SetClips.
void WriteAnimation(const Animation& c, FieldWriter& f) {
    f.Write("clip", c.clipHandle());
    std::vector<AssetHandle<AnimationClip>> clips;
    for (int i = 0; i < c.GetClipCount(); ++i) clips.push_back(c.GetStateAt(size_t(i))->clipHandle());
    f.Write("clips", clips);
    f.Write("playAutomatically", c.playAutomatically());
    f.Write("wrapMode", c.wrapMode());
}

void RegisterAnimation() {
    ComponentType t{"Animation", std::type_index(typeid(Animation))};
    t.isBehaviour = true;
    t.create = [](GameObject* go) -> Component* { return go->AddComponent<Animation>(); };
    t.read = [](Component& c, const FieldReader& f) { ReadAnimation(static_cast<Animation&>(c), f); };
    t.write = [](const Component& c, FieldWriter& f) { WriteAnimation(static_cast<const Animation&>(c), f); };
    // Copies keep clips made in code too (the writer can only name loaded ones).
    t.copy = [](const Component& original, Component& copy, FieldCopier&) {
        static_cast<Animation&>(copy).CopySettingsFrom(static_cast<const Animation&>(original));
    };
    ComponentRegistry::Instance().Register(std::move(t));
}

}  // namespace

void RegisterAnimationTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a call made while registering returns at once instead of registering
    // twice.
    done = true;
    RegisterAnimation();
    ComponentType t{"Animator", std::type_index(typeid(Animator))};
    t.isBehaviour = true;
    t.create = [](GameObject* go) -> Component* { return go->AddComponent<Animator>(); };
    t.read = [](Component& comp, const FieldReader& f) {
        auto& c = static_cast<Animator&>(comp);
        AssetHandle<RuntimeAnimatorController> ctrl = c.controllerHandle();
        f.Read("controller", ctrl);
        // Compared by the pointer the handle yields: a field naming the controller already in
        // place assigns nothing.
        if (ctrl.Get() != c.runtimeAnimatorController()) c.SetRuntimeAnimatorController(ctrl);
        float speed = c.speed();
        f.Read("speed", speed);
        // SetSpeed ignores a number that AcceptNumber refuses, and the earlier speed then stays.
        c.SetSpeed(speed);
    };
    t.write = [](const Component& comp, FieldWriter& f) {
        auto& c = static_cast<const Animator&>(comp);
        f.Write("controller", c.controllerHandle());
        f.Write("speed", c.speed());
    };
    t.copy = [](const Component& original, Component& copy, FieldCopier&) {
        auto& from = static_cast<const Animator&>(original);
        auto& to = static_cast<Animator&>(copy);
        // Only the settings are copied. Parameter values, current states and their times are not;
        // Bind fills them from the controller's defaults.
        to.SetRuntimeAnimatorController(from.controllerHandle());
        to.SetSpeed(from.speed());
    };
    ComponentRegistry::Instance().Register(std::move(t));
    // A generic visitor: each name is paired with a reference into the main module, so a new field
    // needs just one line here.
    RegisterComponentFields<ParticleSystem>("ParticleSystem", [](auto& field, ParticleSystem& c) {
        auto& m = c.main();
        field("startSize3D", m.startSize3D);
        field("startSize", m.startSize);
        field("startSizeX", m.startSizeX);
        field("startSizeY", m.startSizeY);
        field("startSizeZ", m.startSizeZ);
        field("startLifetime", m.startLifetime);
        field("duration", m.duration);
        field("loop", m.loop);
        field("playOnAwake", m.playOnAwake);
        field("simulationSpeed", m.simulationSpeed);
    });
}

namespace {
// The comma expression runs the registration while globals are initialised; the value itself only
// gives the call a place to stand.
const bool kAnimationTypesRegistered = (RegisterAnimationTypes(), true);
}

}  // namespace engine
