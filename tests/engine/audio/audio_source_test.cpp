// Headless audio sources and the listener on the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Prototype.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioSourceTest : public krel::test::EngineFixture {
protected:
    engine::AssetHandle<AudioClip> Clip(float length) {
        auto c = std::make_shared<AudioClip>(nlohmann::json{{"length", length}});
        // The fixture keeps an owning pointer to each clip it makes until the test ends, so a
        // clip's lifetime does not depend on what the source does with its handle.
        clips.push_back(c);
        return engine::AssetHandle<AudioClip>(c);
    }
    // Returns a source that has its clip but is not playing; tests call Play themselves.
    AudioSource* Source(float length) {
        auto* s = engine::GameObject::Create("S")->AddComponent<AudioSource>();
        s->SetClip(Clip(length));
        return s;
    }
    std::vector<std::shared_ptr<AudioClip>> clips;
};

TEST_F(AudioSourceTest, AOneShotAdvancesByUnscaledTimeTimesPitchAndStopsAtTheEnd) {
    AudioSource* s = Source(1.0f);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    engine::Time::SetTimeScale(0);  // sound runs on unscaled time
    // With time scale 0, scaled time stands still, yet two steps still move the sound by 0.5 s.
    Step(0.25, 2);
    EXPECT_NEAR(s->time(), 0.5f, 1e-5f);
    // Pitch multiplies the advance: 0.125 s at pitch 2 adds 0.25. The first step gives 0.75, and
    // the second reaches the clip's 1 s and ends it, which also rewinds time to 0.
    s->SetPitch(2);
    Step(0.125);
    EXPECT_NEAR(s->time(), 0.75f, 1e-5f);
    Step(0.125);
    EXPECT_FALSE(s->isPlaying()) << "a one-shot stops at its clip's end";
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(engine::AudioSystem::playingCount(), 0u) << "a stopped source is no longer visited";
    // The time scale is static state, so it is put back once this test is done with it.
    engine::Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, PauseHoldsLoopWrapsAndStopRewinds) {
    AudioSource* s = Source(0.5f);
    s->SetLoop(true);
    s->Play();
    Step(0.2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // One second passes while paused, twice the clip's length, so a source that kept running would
    // have wrapped.
    Step(0.2, 5);
    EXPECT_NEAR(s->time(), 0.2f, 1e-5f) << "paused holds";
    s->UnPause();
    // From 0.2 the step reaches 0.6, which wraps on the 0.5 s clip to 0.1 and counts one completed
    // loop.
    Step(0.4);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.1f, 1e-5f);
    EXPECT_EQ(s->loopsCompleted(), 1);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->Pause();  // pausing a stopped source does nothing
    EXPECT_FALSE(s->isPaused());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlaysAndANewClipStopsTheOld) {
    auto* s = engine::GameObject::Create("S")->AddComponent<AudioSource>();
    // Play without a clip is ignored, so there is no pending start when a clip arrives later.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->SetClip(Clip(2));
    s->Play();
    Step(0.5);
    // Changing the clip ends playback, and the new clip does not start by itself. Setting null
    // below stops the source in the same way.
    s->SetClip(Clip(3));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->SetClip(nullptr);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourcesHoldAndDestroyedOnesLeaveTheFrame) {
    AudioSource* a = Source(10);
    AudioSource* b = Source(10);
    a->Play();
    b->Play();
    Step(1);
    // Two ways to hold a source, one through the component and one through its object. Both keep
    // their place at 1.0 while a second passes.
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    Step(1);
    EXPECT_NEAR(a->time(), 1.0f, 1e-5f);
    EXPECT_NEAR(b->time(), 1.0f, 1e-5f);
    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    // Both go on from 1.0 to 2.0 without another Play, and the second spent on hold is not made
    // up.
    Step(1);
    EXPECT_NEAR(a->time(), 2.0f, 1e-5f);
    EXPECT_NEAR(b->time(), 2.0f, 1e-5f);
    // The source is destroyed while still playing. The next step must no longer visit it, and the
    // count drops to the one that is left.
    engine::Object::DestroyImmediate(a->gameObject());
    Step(1);
    EXPECT_NEAR(b->time(), 3.0f, 1e-5f);
    EXPECT_EQ(engine::AudioSystem::playingCount(), 1u);
}

TEST_F(AudioSourceTest, SettingsAreClampedAndEveryStateIsReadable) {
    auto* s = engine::GameObject::Create("S")->AddComponent<AudioSource>();
    EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Logarithmic);
    EXPECT_EQ(s->minDistance(), 1.0f);
    EXPECT_EQ(s->maxDistance(), 500.0f);
    // Volume and spatial blend are clamped to the range 0 to 1 and do not refuse the call: 2
    // becomes 1 and -1 becomes 0.
    s->SetVolume(2);
    EXPECT_EQ(s->volume(), 1.0f);
    s->SetVolume(-1);
    EXPECT_EQ(s->volume(), 0.0f);
    s->SetSpatialBlend(3);
    EXPECT_EQ(s->spatialBlend(), 1.0f);
    s->SetMinDistance(0);
    s->SetMaxDistance(40);
    s->SetRolloffMode(engine::AudioRolloffMode::Linear);
    EXPECT_EQ(s->minDistance(), 0.0f);
    EXPECT_EQ(s->maxDistance(), 40.0f);
    EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Linear);
    // The minimum distance is 0 by now, so -5 is raised to 0.
    s->SetMaxDistance(-5);
    EXPECT_EQ(s->maxDistance(), 0.0f) << "never below the minimum";
}

TEST_F(AudioSourceTest, ListenerVolumeAndCountAndTemplateEntries) {
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    engine::AudioListener::SetVolume(0.25f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.25f);
    auto* l = engine::GameObject::Create("L")->AddComponent<engine::AudioListener>();
    EXPECT_EQ(engine::AudioListener::activeCount(), 1);
    // The count covers enabled listeners, so disabling one lowers it without destroying anything.
    l->SetEnabled(false);
    EXPECT_EQ(engine::AudioListener::activeCount(), 0);
    // The template gives enums as numbers: rolloffMode 1 is read back below as Linear. The
    // components are then read from the loaded prototype itself, without making an instance.
    auto proto = engine::Prototype::Load(
        R"({"format":"krel-template","version":1,"root":{"name":"Speaker","components":[
            {"type":"AudioSource","fields":{"volume":0.5,"loop":true,"spatialBlend":1,"rolloffMode":1,
                                            "minDistance":2,"maxDistance":30}},
            {"type":"AudioListener","fields":{}}]}})");
    ASSERT_NE(proto, nullptr);
    auto* s = proto->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->volume(), 0.5f);
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Linear);
    EXPECT_EQ(s->maxDistance(), 30.0f);
    EXPECT_NE(proto->GetComponent<engine::AudioListener>(), nullptr);
    // The volume belongs to the listener class and not to one object, so it would carry over into
    // later tests if the reset did not restore it.
    loop().Reset();
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f) << "a loop reset restores the global volume";
}

}  // namespace
