#include <gtest/gtest.h>

#include "client/content/resource/MyComponentCtrl.h"
#include "client/content/utilities/CoRunner.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using KrelGame::Resource::MyComponentCtrl;
using KrelGame::Utilities::CoRunner;

namespace {

class EngineObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        MyComponentCtrl::DestoryAllObj();
        if (auto* runner = engine::GameObject::Find("CoRunner")) engine::DestroyImmediate(runner);
    }
    void TearDown() override { engine::FrameLoop::Instance().Reset(); }
    void Frame() { engine::FrameLoop::Instance().Step(0.1); }
    engine::ScopedVirtualClock clock;
};

engine::Routine CountFrames(int* counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame{};
        ++*counter;
    }
}

struct Marker : engine::Behaviour {};

}  // namespace

TEST_F(EngineObjectsTest, CoRunnerIsOnePersistentHostReplacedAfterDestroy) {
    CoRunner* first = CoRunner::Inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CoRunner::Inst(), first);
    EXPECT_EQ(first->gameObject()->name(), "CoRunner");
    EXPECT_EQ(first->gameObject()->scene()->name(), "DontDestroyOnLoad");

    int ticks = 0;
    first->StartCoroutine(CountFrames(&ticks, 100));
    Frame();
    Frame();
    EXPECT_EQ(ticks, 2);

    engine::Destroy(first->gameObject());
    Frame();  // destruction at the end of the frame ends its routines too
    const int atDestroy = ticks;
    Frame();
    EXPECT_EQ(ticks, atDestroy);

    CoRunner* second = CoRunner::Inst();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->gameObject(), nullptr);
    EXPECT_FALSE(second->IsDestroyed());
    EXPECT_EQ(engine::GameObject::Find("CoRunner"), second->gameObject());
}

TEST_F(EngineObjectsTest, AttachFindsOrCreatesAndTheFirstRegistrationWins) {
    // Looked up by name: one object, kept across scene loads.
    Marker* a = MyComponentCtrl::Attach<Marker>("_DialogueMgr", true, nullptr, true, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "_DialogueMgr");
    EXPECT_EQ(a->gameObject()->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(MyComponentCtrl::Attach<Marker>("_DialogueMgr", true), a);

    // Without the look-up: on the given object, or a new one of that name.
    engine::GameObject* root = engine::GameObject::Create("root");
    Marker* onRoot = MyComponentCtrl::Attach<Marker>("_PanelManager", false, root);
    EXPECT_EQ(onRoot->gameObject(), root);
    Marker* fresh = MyComponentCtrl::Attach<Marker>("_PanelManager", false);
    EXPECT_NE(fresh->gameObject(), root);
    EXPECT_EQ(fresh->gameObject()->name(), "_PanelManager");

    // A new object goes under the holder only with the child flag.
    Marker* child = MyComponentCtrl::Attach<Marker>("child", true, root, true);
    EXPECT_EQ(child->gameObject()->parentObject(), root);
    Marker* loose = MyComponentCtrl::Attach<Marker>("loose", true, root, false);
    EXPECT_EQ(loose->gameObject()->parentObject(), nullptr);

    // The registry kept the first object for "_PanelManager": the holder.
    MyComponentCtrl::DestoryObj("_PanelManager");
    Frame();
    EXPECT_EQ(engine::GameObject::Find("root"), nullptr);
    EXPECT_NE(engine::GameObject::Find("_PanelManager"), nullptr);

    MyComponentCtrl::DestoryAllObj();
    Frame();
    EXPECT_EQ(engine::GameObject::Find("_DialogueMgr"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("loose"), nullptr);
    EXPECT_NO_THROW(MyComponentCtrl::DestoryObj("never"));
}
