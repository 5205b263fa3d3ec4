// The sound manager over a packed test table and clip records, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioFixture.h"
#include "client/content/json/ConfigRow.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Camera.h"

namespace audiotest {
namespace {

using engine::AudioListener;

// Each test calls Start itself, because the table it packs is part of the case. The table is read
// during Init, so a test cannot swap rows afterwards. The virtual clock advances only by stepped
// frames of 1/60 s, and the frame counts below are seconds turned into frames. SettleLoads passes
// no virtual time, so waiting for a music bundle does not use up any of a fade.
class AudioManagerTest : public AudioFixture {};

TEST_F(AudioManagerTest, TheTableLoadsItsColumnsAndCachesEveryUnitOfASoundEffectRow) {
    Start(R"([
  ["id", "priority", "sound_type", "ctrl_fadein", "ctrl_fadeout", "ctrl_bgm", "ctrl_time", "content"],
  [1, 7, 1, 1500, 250, 30, 2000, [{"path": "click", "times": "x", "volume": "loud"}]],
  [2, 1, 1, 0, 0, 100, 0, [{"path": "step_a", "times": "2", "volume": 40}, {"path": "step_b", "times": 1, "volume": "55"}]],
  [2, 1, 1, 0, 0, 100, 0, [{"path": "step_b", "times": 4, "volume": 60}]],
  [3, 1, 1, 0, 0, 100, 0, {"path": "click"}],
  [4, 1, 1, 0, 0, 100, 0, [{"times": 1}]],
  [5, 1, 2, 0, 0, 100, 0, [{"path": "hit", "times": 1, "volume": 100}]],
  [6, 1, 1, 0, 0, 100, 0, [{"path": "roar"}, {"path": "hit"}]]
])");
    const AudioConfig* first = audio->GetConfig(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Priority, 7);
    EXPECT_EQ(first->ConfigType, 1);
    // Table times are milliseconds and table volumes are percentages: 1500 becomes 1.5 s, 250
    // becomes 0.25 s, and a ctrl_bgm of 30 becomes a rate of 0.3.
    EXPECT_FLOAT_EQ(first->FadeinTime, 1.5f);
    EXPECT_FLOAT_EQ(first->FadeoutTime, 0.25f);
    EXPECT_FLOAT_EQ(first->BgmCtrl.VolumeRate, 0.3f);
    EXPECT_FLOAT_EQ(first->BgmCtrl.CtrlTime, 2.0f);
    ASSERT_EQ(first->m_Clips.size(), 1u);
    EXPECT_EQ(first->m_Clips[0].PlayTimes, 0) << "a times that does not parse counts 0";
    EXPECT_EQ(first->m_Clips[0].Volume, 0.0f) << "a volume that does not parse counts 0";

    const AudioConfig* second = audio->GetConfig(2);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->m_Clips.size(), 1u) << "the later row with the same id replaces the earlier";
    EXPECT_EQ(second->m_Clips[0].PlayTimes, 4);
    EXPECT_FLOAT_EQ(second->m_Clips[0].Volume, 0.6f);

    // A malformed row costs only itself: rows 5 and 6 come after the two bad ones, and the clips
    // of row 6 are still cached.
    EXPECT_EQ(audio->GetConfig(3), nullptr) << "a content that is not a list";
    EXPECT_EQ(audio->GetConfig(4), nullptr) << "a clip unit without a path";
    EXPECT_TRUE(log->HasPart("[AudioManager]AudioConfig row 3 skipped"));
    EXPECT_TRUE(log->HasPart("[AudioManager]AudioConfig row 4 skipped"));

    // Row 6 has two units: both are cached, not one picked at random. Row 5 is not a sound effect row.
    EXPECT_TRUE(audio->IsClipCached("roar"));
    EXPECT_TRUE(audio->IsClipCached("hit"));
    EXPECT_TRUE(audio->IsClipCached("click"));
    EXPECT_TRUE(audio->IsClipCached("step_b"));
    EXPECT_FALSE(audio->IsClipCached("step_a")) << "only in the replaced row";
    EXPECT_EQ(audio->ActiveCount(), 0u) << "filling the cache takes no source";
    EXPECT_EQ(loader->FindLoaded("se.quorl3d"), nullptr) << "the sound-effect bundle is unloaded after caching";
    // Eight plays make it likely that both units get picked: with even odds, one of them is missed
    // in 2 of 256 runs. No frame is stepped in between, so no source can finish and all eight are
    // still active for the count.
    for (int i = 0; i < 8; ++i) EXPECT_NE(audio->Play(SoundType::SE, 6), nullptr);
    ASSERT_EQ(audio->GetAcitveAudioSourcesByType(SoundType::SE).size(), 8u);
    for (AudioSource* s : audio->GetAcitveAudioSourcesByType(SoundType::SE))
        EXPECT_TRUE(s->isPlaying()) << "every pick of a several-unit row plays its cached clip";
}

TEST_F(AudioManagerTest, AnUnknownColumnSkipsOnlyItsRow) {
    Start(R"([
  ["id", "priority", "sound_type", "ctrl_fadein", "ctrl_fadeout", "ctrl_bgm", "ctrl_time", "content", "note"],
  [1, 1, 1, 0, 0, 100, 0, [{"path": "click", "times": 1, "volume": 100}], null],
  [2, 1, 1, 0, 0, 100, 0, [{"path": "hit", "times": 1, "volume": 100}], "stray"]
])");
    // Both rows have a cell under the extra column. A null there is harmless, while a real value
    // rejects the row.
    EXPECT_NE(audio->GetConfig(1), nullptr);
    EXPECT_EQ(audio->GetConfig(2), nullptr);
    EXPECT_TRUE(log->HasPart("unknown column \"note\""));
}

TEST_F(AudioManagerTest, PlaysGiveNoneBeforeInitForUnknownIdsAndForRowsWithoutClips) {
    Start();
    // Start has already run Init, so Clear is what brings back the state in which plays must give
    // null.
    audio->Clear();
    EXPECT_EQ(audio->Play(SoundType::SE, 201), nullptr);
    EXPECT_EQ(audio->Play(SoundType::SE, 201, {1, 2, 3}, 10), nullptr);
    audio->Init();
    // The script's warning list grows through the whole test, so only the difference across the
    // failing play counts.
    const int before = LuaWarnings();
    EXPECT_EQ(audio->Play(SoundType::SE, 999), nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "Can't play audio for id=999"));
    EXPECT_EQ(LuaWarnings(), before + 1) << "the script traceback goes to Debug.LogWarning";
    EXPECT_NE(manager->Lua()->DoStringResults("return warnings[#warnings]")[0].ToString().find("traceback"),
              std::string::npos);
    EXPECT_EQ(audio->Play(SoundType::SE, 205), nullptr) << "a row without units plays nothing";
    EXPECT_EQ(audio->ActiveCount(), 0u);
    // None and sources the manager does not play are accepted everywhere.
    auto* stranger = engine::GameObject::Create("Stranger")->AddComponent<AudioSource>();
    // The cast gives both list elements the same type; a bare nullptr beside an AudioSource
    // pointer would not let the loop deduce one.
    for (AudioSource* s : {static_cast<AudioSource*>(nullptr), stranger}) {
        audio->Stop(s);
        audio->Pause(s);
        audio->UnPause(s);
        audio->FadeLogicVolume(s, 1, 1);
    }
    // A foreign source passed to Stop must not enter the pool, or a later Play would hand out a
    // source that belongs to someone else.
    EXPECT_EQ(audio->FreeCount(), 0u);
}

TEST_F(AudioManagerTest, ARowPlaysItsTimesInARowAndReturnsTheSourceAfterTheLast) {
    Start();
    AudioSource* s = audio->Play(SoundType::SE, 202);
    ASSERT_NE(s, nullptr);
    // The row's volume of 50 gives 0.5, because Start sets the sound-effect volume to 1.
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    ASSERT_NE(s->clip(), nullptr);
    std::vector<float> starts{0};
    float returned = -1;
    bool was = s->isPlaying();
    // The limit of 240 frames is 4 s, beyond the expected 3 s, so a source that never comes back
    // ends the loop with returned still at -1 and fails the check below.
    for (int f = 1; f <= 240 && returned < 0; ++f) {
        Frames(1);
        const float t = float(f) * kFrame;
        // A new run is counted on the change from silent to playing. The first run began inside
        // Play, before the loop, so it is entered by hand as time 0.
        if (s->isPlaying() && !was) starts.push_back(t);
        was = s->isPlaying();
        if (!Active(s)) returned = t;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[1], 1.0f, 0.05f) << "0.85 s of clip and 0.15 s of gap";
    EXPECT_NEAR(starts[2], 2.0f, 0.05f);
    // The gap also follows the last run: 3 x (0.85 + 0.15) = 3 s. The tolerance allows about four
    // frames of rounding.
    EXPECT_NEAR(returned, 3.0f, 0.07f);
    EXPECT_EQ(audio->FreeCount(), 1u);
    EXPECT_EQ(s->clip(), nullptr) << "a returned source holds no clip";

    // A one-shot frees its source 0.15 s after its end, and the next sound reuses it.
    AudioSource* again = audio->Play(SoundType::SE, 201);
    EXPECT_EQ(again, s);
    // The clip lasts 0.5 s and the gap 0.15 s, so the source is due back at 0.65 s. It is checked
    // on both sides of that, at 36 frames (0.6 s) and at 42 frames (0.7 s). Rounding keeps the
    // division by a float frame time from losing a frame.
    Frames(int(std::lround(0.6 / kFrame)));
    EXPECT_TRUE(Active(again));
    Frames(int(std::lround(0.1 / kFrame)));
    EXPECT_FALSE(Active(again));

    // A unit of 0 times loops until stopped.
    AudioSource* looping = audio->Play(SoundType::SE, 206);
    // 600 frames are 10 s, twenty lengths of the 0.5 s clip.
    Frames(600);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_TRUE(looping->loop());
    audio->Stop(looping);
    EXPECT_FALSE(Active(looping));
    EXPECT_FALSE(looping->isPlaying());
}

TEST_F(AudioManagerTest, PositionalPlaysAre3DWithADistanceAnd2DWithout) {
    Start();
    AudioSource* near = audio->Play(SoundType::SE, 201, {1, 2, 3}, 25);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->transform()->position(), engine::Vector3(1, 2, 3));
    // A distance above 0 selects full 3D with a linear falloff from 0 to that distance.
    EXPECT_EQ(near->rolloffMode(), engine::AudioRolloffMode::Linear);
    EXPECT_EQ(near->minDistance(), 0.0f);
    EXPECT_EQ(near->maxDistance(), 25.0f);
    EXPECT_EQ(near->spatialBlend(), 1.0f);
    AudioSource* flat = audio->Play(SoundType::SE, 201, {4, 5, 6}, 0);
    // With a distance of 0 the position does not make the sound spatial: the blend stays 0 and the
    // falloff settings are not derived from the argument.
    EXPECT_EQ(flat->rolloffMode(), engine::AudioRolloffMode::Logarithmic);
    EXPECT_EQ(flat->minDistance(), 1.0f);
    EXPECT_EQ(flat->maxDistance(), 500.0f);
    EXPECT_EQ(flat->spatialBlend(), 0.0f);
    // Only this source goes back to the pool while the flat one stays active, so the next play has
    // to reuse it and would show any 3D setting left behind.
    audio->Stop(near);
    AudioSource* reused = audio->Play(SoundType::SE, 201);
    EXPECT_EQ(reused, near);
    EXPECT_EQ(reused->spatialBlend(), 0.0f) << "a reused source is reset to 2D at the origin";
    EXPECT_EQ(reused->transform()->localPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(AudioManagerTest, MusicFadesInOverASecondAndTheSameIdKeepsItPlaying) {
    Start();
    audio->SetBgmVolume(0.5f);
    AudioSource* music = audio->Play(SoundType::BGM, 101);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(audio->CurrentBGM(), nullptr) << "music becomes current when its clip arrives";
    SettleLoads();
    ASSERT_EQ(audio->CurrentBGM(), music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(RootRefs("bgm_town"), 1);
    // Half of the 1 s fade should give about half of 0.4, that is 0.2. Row 101 has a ctrl_fadein
    // of 0.5 s; if that governed the start of the music, the volume would already be 0.4 here and
    // break the upper bound.
    Frames(30);
    EXPECT_GT(music->volume(), 0.1f);
    EXPECT_LT(music->volume(), 0.3f);
    Frames(31);
    EXPECT_NEAR(music->volume(), 0.8f * 0.5f, 1e-4f) << "unit volume x BgmVolume after 1 s";

    AudioSource* same = audio->Play(SoundType::BGM, 101);
    // Asking for the music that is already playing still takes a second source. The caller owns
    // that one and has to stop it, or it stays registered.
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same, music);
    EXPECT_EQ(audio->GetPlayingInfo(same)->Type, SoundType::SE) << "re-typed as a sound effect";
    EXPECT_EQ(audio->CurrentBGM(), music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(Active(same)) << "it stays registered until stopped";
    audio->Stop(same);

    // A new id stops the current music and releases its bundle.
    AudioSource* battle = audio->Play(SoundType::BGM, 102);
    // The old music ends inside Play, before the new clip has arrived, so there is no music at all
    // until the load settles.
    EXPECT_FALSE(Active(music));
    EXPECT_EQ(RootRefs("bgm_town"), 0);
    SettleLoads();
    EXPECT_EQ(audio->CurrentBGM(), battle);
    audio->StopBGM();
    EXPECT_EQ(audio->CurrentBGM(), nullptr);
    EXPECT_EQ(RootRefs("bgm_battle"), 0);
    EXPECT_EQ(audio->ActiveCount(), 0u);
}

TEST_F(AudioManagerTest, MusicStoppedBeforeItsClipArrivesNeverPlays) {
    Start();
    AudioSource* music = audio->Play(SoundType::BGM, 101);
    // The load is still running when the source is given back, so its completion has to notice
    // that the entry it was started for is gone.
    audio->Stop(music);
    // The pool hands the entry to another sound before the clip arrives.
    AudioSource* other = audio->Play(SoundType::SE, 201);
    EXPECT_EQ(other, music);
    SettleLoads();
    // A completion that went by the source pointer alone would find the reused source here and
    // turn the click into the music.
    EXPECT_EQ(audio->CurrentBGM(), nullptr);
    EXPECT_EQ(RootRefs("bgm_town"), 0) << "the late clip's bundle is released";
    EXPECT_EQ(audio->GetPlayingInfo(other)->Type, SoundType::SE);
    EXPECT_EQ(other->clip()->name(), "click");

    // Cleared while loading: nothing becomes the music either.
    audio->Play(SoundType::BGM, 102);
    // Clear and a new Init leave the manager ready again while the old load is pending, so being
    // initialised is not enough reason to accept a late clip.
    audio->Clear();
    audio->Init();
    SettleLoads();
    EXPECT_EQ(audio->CurrentBGM(), nullptr);
    EXPECT_EQ(RootRefs("bgm_battle"), 0);
}

TEST_F(AudioManagerTest, ReviewModeLoadsNoMusic) {
    Start();
    // The variant name is set before Play, since that is the call that would start the bundle
    // load.
    loader->ConfigVariantName("cfg_review");
    AudioSource* music = audio->Play(SoundType::BGM, 101);
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(loader->IsLoadingAB());
    SettleLoads();
    EXPECT_EQ(audio->CurrentBGM(), nullptr);
    EXPECT_EQ(loader->FindLoaded("bgm_town.quorl3d"), nullptr);
    EXPECT_TRUE(Active(music)) << "the silent source stays registered until stopped";
    audio->Stop(music);
    EXPECT_FALSE(Active(music));
    loader->ConfigVariantName("");
}

TEST_F(AudioManagerTest, DuckingFadesTheMusicDownAndBackFromTheLastDuckingSound) {
    Start();
    AudioSource* music = audio->Play(SoundType::BGM, 101);
    SettleLoads();
    // 70 frames (1.17 s) take the music past its 1 s fade-in, so the ducking starts from the full
    // 0.8.
    Frames(70);
    ASSERT_NEAR(music->volume(), 0.8f, 1e-4f);
    audio->Play(SoundType::SE, 203);
    // The duck's fades use the times of the music's row, 250 ms down and 500 ms back; row 203
    // itself has 0 for both. 16 frames just cover the way down, to 0.8 x 0.3 = 0.24.
    Frames(int(std::lround(0.25 / kFrame)) + 1);
    EXPECT_NEAR(music->volume(), 0.8f * 0.3f, 1e-3f) << "down to 30 % over the fade-out time (0.25 s)";
    Frames(int(std::lround(0.75 / kFrame)));
    audio->Play(SoundType::SE, 203);  // 1 s later: the end moves to 3 s
    // By now 151 frames have passed, about 2.5 s. The first sound alone would have released the
    // music at 2 s, so a volume of 0.24 shows that the second one moved the end.
    Frames(int(std::lround(1.5 / kFrame)));
    EXPECT_NEAR(music->volume(), 0.8f * 0.3f, 1e-3f) << "still ducked at 2.5 s";
    // This reaches about 3.15 s, a little over 0.1 s into the way back. The volume has left 0.24
    // but is not yet at 0.8.
    Frames(int(std::lround(0.6 / kFrame)) + 2);
    EXPECT_GT(music->volume(), 0.25f) << "fading back over the fade-in time (0.5 s)";
    Frames(int(std::lround(0.5 / kFrame)) + 2);
    EXPECT_NEAR(music->volume(), 0.8f, 1e-3f);
}

TEST_F(AudioManagerTest, FadeBGMToCallsBackAtOnceWithoutMusicOrWithoutAFadeTime) {
    Start();
    int calls = 0;
    audio->FadeBGMTo(0.5f, true, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "no music";
    AudioSource* battle = audio->Play(SoundType::BGM, 102);
    SettleLoads();
    // One frame more than the 1 s fade-in, so that fade is over before the volume is set.
    Frames(61);
    audio->FadeBGMTo(0.5f, true, [&] { ++calls; });
    EXPECT_EQ(calls, 2) << "a fade time of 0 sets the volume at once";
    EXPECT_NEAR(battle->volume(), 0.5f, 1e-5f);
    audio->StopBGM();

    // A timed fade calls back at its end; the cut-scene's half-volume fade uses the fade-in time.
    AudioSource* town = audio->Play(SoundType::BGM, 101);
    SettleLoads();
    Frames(61);
    audio->FadeBGMTo(0.5f, true, [&] { ++calls; });
    Frames(int(std::lround(0.5 / kFrame)) + 1);
    EXPECT_EQ(calls, 3);
    // The target scales the unit volume instead of replacing it: 0.8 x 0.5 = 0.4.
    EXPECT_NEAR(town->volume(), 0.4f, 1e-4f);
}

TEST_F(AudioManagerTest, VolumesApplyToEverySourceButTheMusicAndSkillClipsAddTheSkillVolume) {
    Start();
    AudioSource* music = audio->Play(SoundType::BGM, 102);
    SettleLoads();
    Frames(61);
    AudioSource* a = audio->Play(SoundType::SE, 201);
    AudioSource* b = audio->Play(SoundType::SE, 202);
    audio->SetSEVolume(0.5f);
    // The new volume reaches sounds that are already playing, each scaled by its own unit: 1 x 0.5
    // and 0.5 x 0.5.
    EXPECT_FLOAT_EQ(a->volume(), 0.5f);
    EXPECT_FLOAT_EQ(b->volume(), 0.25f);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f) << "the music keeps its volume";
    audio->SetBgmVolume(0.25f);
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    // Volumes are applied source by source. The listener's volume stays at 1, because changing it
    // would scale music and effects together.
    EXPECT_EQ(AudioListener::volume(), 1.0f);

    audio->SetSkillVolume(0.5f);
    // The test keeps the clip in a shared pointer, as Play is handed only the raw one.
    auto clip = std::make_shared<engine::AudioClip>(nlohmann::json{{"length", 2.0}});
    AudioSource* skill = audio->Play(SoundType::Skill, clip.get(), {0, 1, 0}, false);
    ASSERT_NE(skill, nullptr);
    EXPECT_FLOAT_EQ(skill->volume(), 0.25f) << "SEVolume x SkillVolume";
    EXPECT_TRUE(skill->isPlaying());
    // A clip passed in directly has no table row, and its entry shows that with id 0.
    EXPECT_EQ(audio->GetPlayingInfo(skill)->Id, 0);
    EXPECT_EQ(audio->Play(SoundType::Skill, nullptr, {0, 0, 0}, false), nullptr);
    AudioSource* voice = audio->Play(SoundType::Voice, clip.get(), {0, 0, 0}, true);
    // The skill volume does not apply to a voice: 0.5, where a skill clip gets 0.25.
    EXPECT_FLOAT_EQ(voice->volume(), 0.5f);
    EXPECT_TRUE(voice->loop());
    // The list holds one type only, in the order of the plays; the skill and voice sources are not
    // in it.
    EXPECT_EQ(audio->GetAcitveAudioSourcesByType(SoundType::SE), (std::vector<AudioSource*>{a, b}));
    EXPECT_EQ(audio->GetAcitveAudioSourcesByType(SoundType::BGM), (std::vector<AudioSource*>{music}));
    audio->Pause(voice);
    EXPECT_TRUE(voice->isPaused());
    audio->UnPause(voice);
    EXPECT_TRUE(voice->isPlaying());
    // A given clip may duck the music.
    AudioConfig::VolumeCtrl ctrl{0.5f, 1.0f};
    audio->Play(SoundType::System, clip.get(), {0, 0, 0}, false, &ctrl);
    EXPECT_FLOAT_EQ(music->volume(), 0.25f * 0.5f) << "the battle row fades out at once";
}

TEST_F(AudioManagerTest, OnlyTheSecondLogicFadeRunsAndItsTargetIsClamped) {
    Start();
    // This row loops at full unit volume, so the source outlasts the test and its volume equals
    // the logic volume.
    AudioSource* s = audio->Play(SoundType::SE, 206);
    audio->FadeLogicVolume(s, 1, 1);
    Frames(30);
    const float mid = audio->GetPlayingInfo(s)->LogicVolume;
    // Half of a 1 s fade to 1 reads 0.5, so this rise starts from 0.
    EXPECT_NEAR(mid, 0.5f, 0.02f);
    audio->FadeLogicVolume(s, -3, 0.5f);  // clamped to 0, from where the first left off
    Frames(15);
    // 15 frames are half of the 0.5 s fade, so half of mid is left. With the unclamped target of
    // -3 the value would be about -1.25 by now.
    EXPECT_NEAR(audio->GetPlayingInfo(s)->LogicVolume, mid / 2, 0.02f);
    EXPECT_NEAR(s->volume(), audio->GetPlayingInfo(s)->LogicVolume, 1e-5f) << "unit volume x logic volume";
    Frames(20);
    EXPECT_EQ(audio->GetPlayingInfo(s)->LogicVolume, 0.0f);
    EXPECT_EQ(s->volume(), 0.0f);
    EXPECT_FALSE(audio->HasLogicFade(s)) << "the record goes once the fade is over";
    // A target above the range is clamped to 1, and a time of 0 is done after a single frame.
    audio->FadeLogicVolume(s, 7, 0);
    Frames(1);
    EXPECT_EQ(audio->GetPlayingInfo(s)->LogicVolume, 1.0f);
    // Logic fades run on scaled time.
    audio->FadeLogicVolume(s, 0, 1);
    engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(audio->GetPlayingInfo(s)->LogicVolume, 1.0f);
    engine::Time::SetTimeScale(1);
    // Stop has to drop the unfinished fade along with the source, or it would go on writing into
    // whatever sound gets the source next.
    audio->Stop(s);
    EXPECT_FALSE(audio->HasLogicFade(s));
}

TEST_F(AudioManagerTest, TheOneListenerFollowsItsModeAndOtherListenersGoAfterASceneLoad) {
    Start();
    AudioListener* mine = AudioManager::m_kListener.Get();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->gameObject()->name(), "AudioListener");
    EXPECT_EQ(mine->transform()->parent(), audio->transform());
    audio->Init();
    EXPECT_EQ(audio->gameObject()->GetComponentsInChildren<AudioListener>().size(), 1u) << "a second Init makes no second listener";

    // The static mode flag decides which of the two setters moves the listener; the other one is
    // ignored without an error. The fixture sets the flag back to true around each test, since it
    // outlives the manager.
    audio->SetAudioListenerPosCameraModule({1, 2, 3});
    EXPECT_EQ(mine->transform()->position(), engine::Vector3(1, 2, 3));
    audio->SetAudioListenerPos({9, 9, 9});
    EXPECT_EQ(mine->transform()->position(), engine::Vector3(1, 2, 3)) << "not in camera-module mode";
    AudioManager::CameraModuleMode = false;
    audio->SetAudioListenerPos({4, 5, 6});
    EXPECT_EQ(mine->transform()->position(), engine::Vector3(4, 5, 6));
    audio->SetAudioListenerPosCameraModule({0, 0, 0});
    EXPECT_EQ(mine->transform()->position(), engine::Vector3(4, 5, 6));

    // A scene with a listener of its own and a main camera with one.
    engine::Scene* scene = engine::SceneManager::CreateScene("Town");
    engine::SceneManager::SetActiveScene(scene);
    auto* root = engine::GameObject::Create("Root");
    auto* child = engine::GameObject::Create("Ears");
    // The listener sits on a child, so the sweep has to search below the scene's root objects to
    // find it.
    child->transform()->SetParent(root->transform(), false);
    auto* inScene = child->AddComponent<AudioListener>();
    auto* camObj = engine::GameObject::Create("MainCamera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<engine::Camera>();
    auto* onCamera = camObj->AddComponent<AudioListener>();
    // The event is raised by hand, as no real scene is loaded here. The frame after it gives the
    // manager time to switch off the other listeners.
    engine::SceneManager::sceneLoaded().Raise(scene, engine::LoadSceneMode::Single);
    Frames(1);
    EXPECT_FALSE(inScene->enabled());
    EXPECT_FALSE(onCamera->enabled());
    EXPECT_TRUE(mine->enabled());
    // Once per load: a listener switched on afterwards stays on.
    inScene->SetEnabled(true);
    Frames(2);
    EXPECT_TRUE(inScene->enabled());
}

TEST_F(AudioManagerTest, ClearReturnsEverySourceAndANewInitPlaysFromTheSamePool) {
    Start();
    std::vector<AudioSource*> played;
    for (int id : {201, 202, 206}) played.push_back(audio->Play(SoundType::SE, id));
    audio->Clear();
    EXPECT_FALSE(audio->IsInited());
    EXPECT_EQ(audio->ActiveCount(), 0u);
    // The three plays ran at the same time, so the pool grew to three sources, and Clear puts them
    // back without destroying them.
    EXPECT_EQ(audio->FreeCount(), 3u);
    EXPECT_TRUE(audio->Configs().empty());
    EXPECT_EQ(audio->CachedClipCount(), 0u);
    for (AudioSource* s : played) EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->Play(SoundType::SE, 201), nullptr);
    // The se bundle was unloaded after the first Init: load it again for the cache.
    bool loaded = false;
    loader->LoadAssetBundle("se.quorl3d", std::string(AssetBundleLoader::RootReference),
                            KrelGame::AssetBundleModule::LoadedABType::NONE,
                            [&](std::shared_ptr<KrelGame::AssetBundleModule::LoadedAB>) { loaded = true; });
    ASSERT_TRUE(loop().StepUntil([&] { return loaded; }, 20));
    // The unload mode is set again for the freshly loaded bundle, because Init unloads it after
    // caching and the cached clips have to survive that.
    KeepSoundEffects();
    audio->Init();
    // Returned last first, handed out first in, first out: the last one stopped comes first.
    EXPECT_EQ(audio->Play(SoundType::SE, 201), played[2]);
    EXPECT_EQ(audio->Play(SoundType::SE, 201), played[1]);
    // Five successful plays were served by three source objects, so the new Init added none.
    EXPECT_EQ(audio->AudioSourceRoot()->transform()->childCount(), 3);
}

TEST_F(AudioManagerTest, CallbacksMayCallBackIntoTheManager) {
    Start();
    AudioSource* music = audio->Play(SoundType::BGM, 101);
    SettleLoads();
    // A fade's callback stops the music and plays a sound: the manager stays consistent.
    AudioSource* fromCallback = nullptr;
    // The callback runs while the manager is working through its fades, and it both ends the music
    // and starts a sound. The manager must therefore not rely on its fade or source records being
    // unchanged after calling out.
    audio->FadeBGMTo(0.2f, false, [&] {
        audio->StopBGM();
        fromCallback = audio->Play(SoundType::SE, 201);
    });
    // Passing false selects the 0.25 s fade-out time. 20 frames (0.33 s) cover that but not the
    // 0.5 s fade-in time.
    Frames(20);
    EXPECT_EQ(audio->CurrentBGM(), nullptr);
    ASSERT_NE(fromCallback, nullptr);
    EXPECT_EQ(fromCallback, music) << "the music's source went back to the pool and serves the new sound";
    EXPECT_EQ(audio->GetPlayingInfo(fromCallback)->Type, SoundType::SE);
    EXPECT_TRUE(fromCallback->isPlaying());
    // A leftover write from the old fade would show as about 0.8 x 0.2 = 0.16.
    EXPECT_FLOAT_EQ(fromCallback->volume(), 1.0f) << "no fade of the old music writes into it";
    // Stopping the music while its fade runs ends the fade with its callback.
    AudioSource* again = audio->Play(SoundType::BGM, 101);
    SettleLoads();
    int calls = 0;
    audio->FadeBGMTo(0.2f, false, [&] { ++calls; });
    audio->Stop(again);
    // The callback runs inside Stop, with no frame stepped, so code waiting for the fade to end is
    // not left hanging.
    EXPECT_EQ(calls, 1);
    AudioSource* next = audio->Play(SoundType::SE, 202);
    // 30 frames outlast the 0.25 s of the old fade, while the 0.85 s clip is still in its first
    // run.
    Frames(30);
    EXPECT_FLOAT_EQ(next->volume(), 0.5f) << "no fade of the old music writes into the reused source";
}

}  // namespace
}  // namespace audiotest
