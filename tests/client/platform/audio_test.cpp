// The sound manager's request record and the button sound id component.
#include <gtest/gtest.h>

#include "client/platform/Audio/AudioManager.h"
#include "client/platform/Audio/SoundID.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Prototype.h"
#include "tests/support/EngineFixture.h"

namespace {

class Audio : public krel::test::EngineFixture {};

TEST_F(Audio, PlayKeepsEveryRequestInOrderAndAnswersNoSource) {
    auto* go = engine::GameObject::Create("GameManager");
    auto* mgr = go->AddComponent<AudioManager>();
    EXPECT_EQ(mgr->Play(SoundType::SE, 201), nullptr);
    EXPECT_EQ(mgr->Play(SoundType::BGM, 7), nullptr);
    mgr->Play(SoundType::SE, 201);
    const std::vector<AudioManager::PlayRequest> want{{SoundType::SE, 201}, {SoundType::BGM, 7}, {SoundType::SE, 201}};
    EXPECT_EQ(mgr->played(), want);
    mgr->ClearPlayed();
    EXPECT_TRUE(mgr->played().empty());
    EXPECT_EQ(int(SoundType::Voice), 4);
}

TEST_F(Audio, SoundIdDefaultsTo201AndReadsItsTemplateField) {
    RegisterAudioComponents();
    RegisterAudioComponents();  // a second registration is harmless
    auto* go = engine::GameObject::Create("Button");
    EXPECT_EQ(go->AddComponent<SoundID>()->soundID, 201);
    auto proto = engine::Prototype::Load(
        R"({"format":"krel-template","version":1,"root":{"name":"Btn","components":[{"type":"SoundID","fields":{"soundID":305}}]}})");
    ASSERT_NE(proto, nullptr);
    ASSERT_NE(proto->GetComponent<SoundID>(), nullptr);
    EXPECT_EQ(proto->GetComponent<SoundID>()->soundID, 305);
}

}  // namespace
