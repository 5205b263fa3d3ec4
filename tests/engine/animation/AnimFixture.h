/*
 * Parses JSON records into clip and controller handles and builds objects that play them, so tests
 * need no asset files. A record that fails to parse is reported as a test failure with the
 * parser's message. The usual path is a record through MakeClip, the handles into Animated, then
 * Play by the test itself.
 */
#pragma once
// Clips and controllers made from their records, on the engine fixture's virtual clock.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {

inline engine::AssetHandle<engine::AnimationClip> MakeClip(const std::string& name, nlohmann::json record) {
    std::string error;
    auto clip = engine::AnimationClip::Parse(std::move(record), error);
    EXPECT_TRUE(clip) << error;
    // EXPECT_TRUE lets the function run on, so without this return SetName would be called on a
    // null clip.
    if (!clip) return {};
    clip->SetName(name);
    return engine::AssetHandle<engine::AnimationClip>(clip);
}

inline engine::AssetHandle<engine::RuntimeAnimatorController> MakeController(nlohmann::json record) {
    std::string error;
    auto c = engine::RuntimeAnimatorController::Parse(std::move(record), error);
    EXPECT_TRUE(c) << error;
    return engine::AssetHandle<engine::RuntimeAnimatorController>(c);
}

class AnimFixture : public EngineFixture {
protected:
    void TearDown() override {
        // The sampler is reached through a static call rather than owned by the fixture, so it is
        // reset here, before the engine fixture goes down.
        engine::AnimationSampler::ResetForTests();
        EngineFixture::TearDown();
    }
    // An object with a legacy animation holding `clips` (not played automatically).
    engine::Animation* Animated(std::vector<engine::AssetHandle<engine::AnimationClip>> clips,
                                const std::string& name = "Model") {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* a = go->AddComponent<engine::Animation>();
        a->SetPlayAutomatically(false);
        a->SetClips(std::move(clips));
        return a;
    }
};

}  // namespace krel::test
