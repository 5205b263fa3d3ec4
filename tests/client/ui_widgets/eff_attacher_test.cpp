// Effect attachers: copies under parents, play and stop by index, nodes made on first play, stencil values, and
// the one-time notice of an item effect.
#include <gtest/gtest.h>

#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "client/ui/BaseWidget/UIMultiEffAttacher.h"
#include "tests/client/ui_widgets/ClipFixture.h"

using namespace engine;

namespace {

class EffAttacherTest : public krel::test::ClipFixture {
protected:
    // An inactive-free template with a particle system one level down.
    GameObject* Template(const char* name = "FX_Glow") {
        auto* t = Node(name, nullptr);
        Particles("Core", t);
        t->SetActive(false);  // templates sleep; their copies are made active below
        return t;
    }
    // The host is switched off before the component is added, so _prefab and EffectParents are
    // already filled in when the last line wakes it. The host ends up active whatever its state
    // was before the call.
    static UIEffAttacher* Attacher(GameObject* on, GameObject* prefab, std::vector<GameObject*> parents = {}) {
        on->SetActive(false);
        auto* a = on->AddComponent<UIEffAttacher>();
        a->_prefab = prefab;
        for (auto* p : parents) a->EffectParents.emplace_back(p);
        on->SetActive(true);
        return a;
    }
};

}  // namespace

TEST_F(EffAttacherTest, OneCopyPerParentOrUnderItselfPlayedByIndex) {
    GameObject* prefab = Template();
    // Undoes the sleep from Template before the attacher wakes and takes its copy.
    prefab->SetActive(true);
    auto* host = Node("Host", nullptr);
    UIEffAttacher* self = Attacher(host, prefab);
    // An empty parent list gets one entry while the attacher wakes, so index 0 is valid in
    // EffectParents, _gameObjects and _particles alike.
    ASSERT_EQ(self->EffectParents.size(), 1u);
    ASSERT_NE(self->_gameObjects[0].Get(), nullptr);
    EXPECT_EQ(self->_gameObjects[0]->transform()->parent(), host->transform()) << "no parents: under itself";
    EXPECT_EQ(self->_gameObjects[0]->name(), "FX_Glow") << "named like the template";
    ASSERT_NE(self->_particles[0].Get(), nullptr);

    auto* a = Node("A", nullptr);
    auto* b = Node("B", nullptr);
    auto* host2 = Node("Host2", nullptr);
    // Kept inactive until all fields are set, because the copies are made from them on activation.
    host2->SetActive(false);
    auto* two = host2->AddComponent<UIEffAttacher>();
    two->_prefab = prefab;
    // The null in the middle keeps its slot: B's copy is found at index 2, not 1. The lists of
    // parents, copies and particle systems must stay parallel, or Play(i) would reach the wrong
    // effect.
    two->EffectParents = {a, nullptr, b};
    two->ChangeEffTransform = true;
    two->EffectPos = Vector3(1, 2, 0);
    two->EffectScale = Vector3(2, 2, 2);
    two->stencil = 4;
    two->stencilComp = 3;
    host2->SetActive(true);
    EXPECT_EQ(two->_gameObjects[1].Get(), nullptr) << "null parents are skipped";
    GameObject* copyB = two->_gameObjects[2].Get();
    ASSERT_NE(copyB, nullptr);
    EXPECT_EQ(copyB->transform()->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(copyB->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(Mat(two->_particles[2].Get(), "_Stencil"), 4);
    EXPECT_EQ(Mat(two->_particles[2].Get(), "_StencilComp"), 3);

    ParticleSystem* psA = two->_particles[0].Get();
    // Stopped first, so that any emission seen afterwards can come only from Play. With three
    // slots, 3 is one past the end and -1 is below the start.
    psA->Stop();
    for (int bad : {3, -1}) two->Play(bad);
    EXPECT_FALSE(psA->isEmitting()) << "out-of-range indices do nothing";
    two->Play(0);
    EXPECT_TRUE(psA->isEmitting());
    two->StopAll();
    EXPECT_FALSE(psA->isEmitting());
    // Has to step over the empty slot 1 to reach the system at index 2.
    two->PlayAll();
    EXPECT_TRUE(two->_particles[2]->isEmitting());

    // Refill always makes a new set, leaving the earlier copies.
    two->Refill();
    // One child dates from the activation and one from Refill. Repeated calls therefore keep
    // adding children under the same parent.
    EXPECT_EQ(a->transform()->childCount(), 2);
    EXPECT_EQ(two->_gameObjects[0]->transform()->parent(), a->transform());

    // FrcePlay plays everything half a second of scaled time later.
    two->StopAll();
    // The first step reaches 0.25 s, short of the 0.5 s delay, and the second reaches 0.55 s, past
    // it. StopAll comes first so that a system already emitting cannot pass for the delayed play.
    two->FrcePlay();
    Step(0.25);
    EXPECT_FALSE(two->_particles[0]->isEmitting());
    Step(0.3);
    EXPECT_TRUE(two->_particles[0]->isEmitting());
}

TEST_F(EffAttacherTest, ObjectControlRestartsAnActiveCopyAndAZeroStencilLeavesMaterials) {
    GameObject* prefab = Template();
    prefab->SetActive(true);
    auto* host = Node("Host", nullptr);
    host->SetActive(false);
    auto* a = host->AddComponent<UIEffAttacher>();
    a->_prefab = prefab;
    a->GameObjectCtrl = true;
    host->SetActive(true);
    GameObject* copy = a->_gameObjects[0].Get();
    // No stencil was set on this attacher, so its copy's material must not even gain the property.
    EXPECT_FALSE(a->_particles[0]->GetComponent<ParticleSystemRenderer>()->material()->HasProperty("_Stencil"));
    int disables = 0;
    // activeSelf is true both before and after a restart, so counting OnDisable is what reveals
    // the brief switch-off in between.
    struct Count : Behaviour {
        int* n = nullptr;
        void OnDisable() override { ++*n; }
    };
    // Added once the copy exists and is active, so nothing that happened while it was made is
    // counted.
    copy->AddComponent<Count>()->n = &disables;
    a->Play(0);
    EXPECT_EQ(disables, 1) << "off, then on";
    EXPECT_TRUE(copy->activeSelf());
    // With GameObjectCtrl on, Stop switches the whole copy off, which is the second disable. The
    // Play after it finds the copy inactive and only switches it on, so the total stays at 2.
    a->Stop(0);
    EXPECT_FALSE(copy->activeSelf());
    a->Play(0);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(disables, 2);

    // No template: logged, nothing made.
    auto* empty = Node("Empty", nullptr)->AddComponent<UIEffAttacher>();
    empty->Refill();
    EXPECT_TRUE(empty->_gameObjects.empty());
    EXPECT_TRUE(log->HasPart("[UIEffAttacher]no effect template"));
}

TEST_F(EffAttacherTest, NodesMadeOnFirstPlayRefillOnlyWhatIsMissingAndClearFromTheLast) {
    GameObject* prefab = Template();
    prefab->SetActive(true);
    auto* p0 = Node("P0", nullptr);
    auto* p1 = Node("P1", nullptr);
    auto* host = Node("Host", nullptr);
    host->SetActive(false);
    auto* multi = host->AddComponent<UIMultiEffAttacher>();
    multi->stencil = 6;
    multi->stencilComp = 3;
    auto lazy = std::make_shared<UIMultiEffAttacher::Node>();
    lazy->_prefab = prefab;
    // Puts off making the copies until the first Play; the eager node keeps the default and is
    // filled when the host wakes.
    lazy->InitOnAwake = false;
    lazy->EffectParents = {p0, p1};
    auto eager = std::make_shared<UIMultiEffAttacher::Node>();
    eager->_prefab = prefab;
    eager->EffectParents = {p0};
    eager->_beginStop = true;
    multi->Nodes = {lazy, eager};
    host->SetActive(true);
    EXPECT_TRUE(eager->_isInited);
    EXPECT_EQ(eager->stencil, 6) << "awake nodes take the attacher's stencil";
    // The node's lists are optionals: no value means they were never filled, which differs from
    // the empty list that Clear leaves behind.
    ASSERT_TRUE(eager->_particles.has_value());
    EXPECT_FALSE((*eager->_particles)[0]->isEmitting()) << "stopped right after they are made";
    EXPECT_FALSE(lazy->_gameObjects.has_value());
    lazy->Stop(0);
    EXPECT_FALSE(lazy->_gameObjects.has_value()) << "Stop before the first play does nothing";

    // The second argument picks the node and the third the parent within it, so this plays the
    // lazy node's copy under P1. That first play makes the copies for both parents, and they too
    // get the attacher's stencil.
    multi->Play(true, 0, 1);
    ASSERT_TRUE(lazy->_gameObjects.has_value());
    ASSERT_EQ(lazy->_gameObjects->size(), 2u);
    EXPECT_TRUE((*lazy->_particles)[1]->isEmitting());
    EXPECT_EQ(Mat((*lazy->_particles)[1].Get(), "_Stencil"), 6);
    // Unlike UIEffAttacher's Refill, which adds a whole new set, the node's version fills only
    // empty slots, so P1 keeps a single child.
    lazy->Refill();
    EXPECT_EQ(lazy->_gameObjects->size(), 2u) << "a full node makes none";
    EXPECT_EQ(p1->transform()->childCount(), 1);
    for (int bad : {2, -1}) multi->Play(true, bad, 0);  // out of range: nothing

    std::vector<GameObject*> order;
    // Records each copy as it is destroyed, which makes the order of Clear visible.
    struct Note : Behaviour {
        std::vector<GameObject*>* seen = nullptr;
        void OnDestroy() override { seen->push_back(gameObject()); }
    };
    for (auto& c : *lazy->_gameObjects) c->AddComponent<Note>()->seen = &order;
    GameObject* first = (*lazy->_gameObjects)[0].Get();
    GameObject* last = (*lazy->_gameObjects)[1].Get();
    lazy->Clear();
    // The order is read after a frame, which gives deferred destruction time to run.
    Step();
    EXPECT_EQ(order, (std::vector<GameObject*>{last, first})) << "destroyed from the last";
    EXPECT_FALSE(lazy->_isInited);
    EXPECT_TRUE(lazy->_gameObjects->empty());

    // Destroying the attacher clears every node.
    Object::Destroy(host);
    Step();
    // P0 is not a child of the host, so its copies would outlive the host if the attacher did not
    // clear its nodes. The lazy copy went earlier; this covers the eager one.
    EXPECT_EQ(p0->transform()->childCount(), 0);
}
