// An area holder's sound through the sound manager: played once at the holder
// with its audible distance, stopped by the holder, and played again once it
// is over.
#include <gtest/gtest.h>

#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "engine/core/GameObject.h"
#include "tests/client/platform/AudioFixture.h"

namespace audiotest {
namespace {

class HeadLookSoundTest : public AudioFixture {};

TEST_F(HeadLookSoundTest, PlaySoundTwicePlaysOnceAndStopSoundStopsTheSourceItKept) {
    Start();
    auto* go = engine::GameObject::Create("Area");
    go->transform()->SetPosition({4, 0, 6});
    auto* area = go->AddComponent<HeadLookCameraConfigObj>();
    area->m_Config->m_AudioID = 201;
    area->m_Config->m_MaxDis = 25;
    area->PlaySound();
    AudioSource* src = area->m_SoundPlayObj.Get();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(Active(src));
    EXPECT_FLOAT_EQ(src->maxDistance(), 25);
    EXPECT_EQ(src->transform()->position(), engine::Vector3(4, 0, 6));
    area->PlaySound();
    EXPECT_EQ(audio->ActiveCount(), 1u) << "one sound at a time";
    EXPECT_EQ(area->m_SoundPlayObj.Get(), src);

    area->StopSound();
    EXPECT_FALSE(Active(src));
    EXPECT_EQ(area->m_SoundPlayObj.Get(), nullptr);
    area->StopSound();  // nothing kept: nothing to stop

    // A sound that ended by itself plays again; the pooled source it had may serve others meanwhile.
    area->PlaySound();
    ASSERT_NE(area->m_SoundPlayObj.Get(), nullptr);
    Frames(60);
    EXPECT_EQ(audio->ActiveCount(), 0u) << "the half-second sound is over";
    AudioSource* other = audio->Play(SoundType::SE, 202);
    area->StopSound();
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(Active(other)) << "another sound on a reused source is not stopped";
    area->PlaySound();
    EXPECT_NE(area->m_SoundPlayObj.Get(), nullptr);
    EXPECT_TRUE(Active(area->m_SoundPlayObj.Get()));

    // Ids of 0 or below play nothing.
    auto* quiet = engine::GameObject::Create("Quiet")->AddComponent<HeadLookCameraConfigObj>();
    quiet->m_Config->m_AudioID = 0;
    quiet->PlaySound();
    EXPECT_EQ(quiet->m_SoundPlayObj.Get(), nullptr);
}

}  // namespace
}  // namespace audiotest
