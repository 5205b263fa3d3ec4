/*
 * Keeps the list of playing sources and advances it from the frame loop's update hook. Each source
 * remembers its index in slot_, so joining and leaving need no search. Leaving only nulls the
 * entry, because a source may stop itself while the pass walks the list.
 */
#include "engine/audio/AudioSystem.h"

#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {
namespace {

struct System {
    // Members in the order they joined; leaving leaves a hole, filled up by a compaction outside a pass.
    std::vector<AudioSource*> items;
    size_t holes = 0;
    bool running = false;
    uint64_t generation = UINT64_MAX;
};

System& S() {
    static System s;
    return s;
}

// Hooked lazily, and again after a reset (which clears hooks and objects).
void Hook() {
    System& s = S();
    FrameLoop& loop = FrameLoop::Instance();
    // One hook per generation: without this test each Add would register another callback and
    // sources would advance several times a frame.
    if (s.generation == loop.resetGeneration()) return;
    s.generation = loop.resetGeneration();
    s.items.clear();
    s.holes = 0;
    loop.onUpdate.Add([] { AudioSystem::Advance(Time::unscaledDeltaTime()); });
}

}  // namespace

void AudioSystem::Advance(float dt) {
    System& s = S();
    s.running = true;
    // Sources that start during the pass begin with the next frame.
    const size_t n = s.items.size();
    // Indexed rather than iterated, since a source started during the pass can grow the vector and
    // move its storage.
    for (size_t i = 0; i < n; ++i)
        if (AudioSource* a = s.items[i]) FrameLoop::Guarded(a, [&] { a->Advance(dt); });
    s.running = false;
    // 17 holes among 30 entries are compacted (34 > 30), among 40 they are not.
    if (s.holes > 16 && s.holes * 2 > s.items.size()) {
        size_t out = 0;
        for (AudioSource* a : s.items) {
            if (!a) continue;
            a->slot_ = out;
            s.items[out++] = a;
        }
        s.items.resize(out);
        s.holes = 0;
    }
}

void AudioSystem::Add(AudioSource* a) {
    Hook();
    System& s = S();
    // The slot alone proves nothing: after a reset a stale index may point at another source's
    // entry.
    if (a->slot_ < s.items.size() && s.items[a->slot_] == a) return;
    a->slot_ = s.items.size();
    s.items.push_back(a);
}

void AudioSystem::Remove(AudioSource* a) {
    System& s = S();
    if (a->slot_ < s.items.size() && s.items[a->slot_] == a) {
        s.items[a->slot_] = nullptr;
        ++s.holes;
    }
    a->slot_ = SIZE_MAX;
}

size_t AudioSystem::playingCount() {
    Hook();
    const System& s = S();
    return s.items.size() - s.holes;
}

template <class F, class C>
void DeclareAudioSourceFields(F& field, C& c) {
    field("clip", c.clip_);
    field("volume", c.volume_);
    field("pitch", c.pitch_);
    field("loop", c.loop_);
    field("spatialBlend", c.spatialBlend_);
    field("rolloffMode", c.rolloffMode_);
    field("minDistance", c.minDistance_);
    field("maxDistance", c.maxDistance_);
}

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a nested call returns at once; the component constructors call
    // this too.
    done = true;
    RegisterComponentFields<AudioSource>("AudioSource", [](auto& f, auto& c) { DeclareAudioSourceFields(f, c); });
    RegisterComponentFields<AudioListener>("AudioListener", [](auto&, auto&) {});
}

const bool kAudioTypesRegistered = (RegisterAudioTypes(), true);

}  // namespace engine
