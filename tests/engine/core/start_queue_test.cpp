#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {
std::vector<std::string> g_starts;
struct Starter : Behaviour {
    std::string tag;
    void Start() override { g_starts.push_back(tag); }
};
}  // namespace

// Start follows creation order even when an older behaviour becomes able to start later.
TEST(StartQueue, StartsFollowCreationOrderWhateverTheEnableOrder) {
    FrameLoop::Instance().Reset();
    g_starts.clear();
    auto* early = GameObject::Create("early");
    early->SetActive(false);
    early->AddComponent<Starter>()->tag = "early";
    auto* late = GameObject::Create("late");
    late->AddComponent<Starter>()->tag = "late";
    auto* off = late->AddComponent<Starter>();
    off->tag = "off";
    off->SetEnabled(false);
    early->SetActive(true);  // enabled after "late", created before it
    FrameLoop::Instance().Step(0.125);
    EXPECT_EQ(g_starts, (std::vector<std::string>{"early", "late"}));

    // A disabled behaviour that never started starts once enabled.
    off->SetEnabled(true);
    FrameLoop::Instance().Step(0.125);
    EXPECT_EQ(g_starts, (std::vector<std::string>{"early", "late", "off"}));
    FrameLoop::Instance().Step(0.125);
    EXPECT_EQ(g_starts.size(), 3u);
    FrameLoop::Instance().Reset();
}
