// A timeline that lowers the music: down to half when it starts, back when it stops, over the music row's fade-in
// time both ways, and a run chained from the completion keeps the music low.
#include <gtest/gtest.h>

#include <cmath>

#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"
#include "tests/client/platform/AudioFixture.h"

namespace audiotest {
namespace {

using KrelGame::QuorlCmtTimeLineCtrl;

class TimelineMusic : public AudioFixture {
protected:
    QuorlCmtTimeLineCtrl* MakeTimeline(int32_t length) {
        engine::GameObject* go = engine::GameObject::Create("TL_Music");
        auto* t = go->AddComponent<QuorlCmtTimeLineCtrl>();
        t->Length = length;
        t->CtrlBgmVolume = true;
        t->SetReleaseFunc([](engine::GameObject*) {});
        return t;
    }
    void Begin(QuorlCmtTimeLineCtrl* t) {
        t->Initialize(nullptr, nullptr, KrelGame::PlayTimeLineMode::DUNGEON_MODE, false,
                      KrelGame::CameraAnimMode::PLAY);
    }
};

TEST_F(TimelineMusic, TheMusicFadesToHalfForTheRunAndBackAfterIt) {
    Start();
    AudioSource* town = audio->Play(SoundType::BGM, 101);  // unit volume 0.8, fade-in 0.5 s
    SettleLoads();
    Frames(61);
    ASSERT_NEAR(town->volume(), 0.8f, 1e-4f);
    QuorlCmtTimeLineCtrl* t = MakeTimeline(30);  // one second
    Begin(t);
    Frames(15);
    EXPECT_GT(town->volume(), 0.41f) << "still fading down";
    EXPECT_LT(town->volume(), 0.79f);
    Frames(17);
    EXPECT_NEAR(town->volume(), 0.4f, 1e-4f);
    Frames(40);
    ASSERT_FALSE(t->IsPlaying());
    EXPECT_GT(town->volume(), 0.4f) << "fading back";
    Frames(int(std::lround(0.5 / kFrame)) + 2);
    EXPECT_NEAR(town->volume(), 0.8f, 1e-4f);

    // A run started from the completion fades down again and stays down.
    QuorlCmtTimeLineCtrl* next = MakeTimeline(600);
    t->CompleteCallFunc = [&] { Begin(next); };
    Begin(t);
    t->Stop();
    ASSERT_TRUE(next->IsPlaying());
    Frames(40);
    EXPECT_NEAR(town->volume(), 0.4f, 1e-4f);
    next->Stop();
}

}  // namespace
}  // namespace audiotest
