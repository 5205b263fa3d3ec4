/*
 * Checks the life of objects and components: creation, activation, destruction, lookup, hierarchy,
 * scenes and references. Probe components write each callback they get into one global list, and a
 * test compares what Take returns after an action or a Step, so both the calls and their order are
 * pinned. Some callbacks run inside the call that causes them, such as Awake on AddComponent,
 * while others wait for a frame, such as Start, and the tests place Take between the two to tell
 * them apart. Ref handles show when an object is really gone, since a raw pointer cannot tell.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ActiveEpoch.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by all probes, so that calls of different components land in one order. It outlives a
// single test and is therefore cleared in SetUp.
std::vector<std::string> g_calls;

// Records callbacks as "id:name". The id tells apart several probes on one object or in one tree.
class Probe : public Behaviour {
public:
    explicit Probe(std::string id = "p") : id_(std::move(id)) {}
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    void Rec(const char* what) { g_calls.push_back(id_ + ":" + what); }
    std::string id_;
};

// Has no callbacks of its own; it stands for a second component type, or for a behaviour that
// leaves no trace in g_calls.
class Quiet : public Behaviour {};

class ObjectsTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_calls.clear();
    }
    // Hands out the calls since the last Take and empties the list, so each comparison covers just
    // the step before it. Some tests call it merely to discard the calls of their setup.
    std::vector<std::string> Take() {
        auto out = g_calls;
        g_calls.clear();
        return out;
    }
};

using V = std::vector<std::string>;

TEST_F(ObjectsTest, CreatedObjectRunsCallbacksInOrder) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Probe>("a");
    go->AddComponent<Probe>("b");
    // Awake and OnEnable run inside AddComponent, one component after the other, before any frame.
    EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    // Equal to the default frame length, so each Step below holds exactly one fixed step.
    Time::SetFixedDeltaTime(0.125f);
    Step();
    // Each phase goes through all components before the next begins, and Start comes ahead of even
    // the first FixedUpdate. In the second frame Start is missing because it runs once.
    EXPECT_EQ(Take(), (V{"a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                         "a:LateUpdate", "b:LateUpdate"}));
    Step();
    EXPECT_EQ(Take(), (V{"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update", "a:LateUpdate",
                         "b:LateUpdate"}));
}

TEST_F(ObjectsTest, InactiveObjectAwakesWhenFirstActivated) {
    auto* parent = GameObject::Create("P");
    parent->SetActive(false);
    auto* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform());
    // The child is active itself but its parent is not, so adding the component calls nothing, not
    // even Awake.
    child->AddComponent<Probe>("c");
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // Activation calls Awake and OnEnable at once; Start still waits for the next frame.
    EXPECT_EQ(Take(), (V{"c:Awake", "c:OnEnable"}));
    Step();
    EXPECT_EQ(Take()[0], "c:Start");
    parent->SetActive(false);
    EXPECT_EQ(Take(), (V{"c:OnDisable"}));
    Step();
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"c:OnEnable"}));  // no second Awake or Start
}

TEST_F(ObjectsTest, ComponentAddedDuringFrameStartsNextFrame) {
    struct Adder : Behaviour {
        void Update() override {
            // Without the flag every frame would add another probe.
            if (!added) {
                added = true;
                gameObject()->AddComponent<Probe>("late");
            }
        }
        bool added = false;
    };
    auto* go = GameObject::Create("A");
    go->AddComponent<Adder>();
    Step();
    // Awake and OnEnable ran during Update, yet the new component gets no LateUpdate in this
    // frame: it joins the phases after its Start.
    EXPECT_EQ(Take(), (V{"late:Awake", "late:OnEnable"}));
    Step();
    auto calls = Take();
    ASSERT_FALSE(calls.empty());
    // Adder itself records nothing, so the first entry of the frame has to be the new probe's
    // Start.
    EXPECT_EQ(calls[0], "late:Start");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "late:Update"), calls.end());
}

TEST_F(ObjectsTest, DisablingComponentStopsCallbacksOnly) {
    auto* go = GameObject::Create("A");
    auto* p = go->AddComponent<Probe>("a");
    Step();
    Take();
    p->SetEnabled(false);
    // OnDisable and OnEnable come from SetEnabled itself, without a frame between. Enabling again
    // brings neither Awake nor Start with it.
    EXPECT_EQ(Take(), (V{"a:OnDisable"}));
    EXPECT_FALSE(p->isActiveAndEnabled());
    Step();
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    EXPECT_EQ(Take(), (V{"a:OnEnable"}));
}

TEST_F(ObjectsTest, DestroyTakesEffectAtEndOfFrame) {
    struct Killer : Behaviour {
        void Update() override { Destroy(gameObject()); }
    };
    // Far longer than the two short frames below (0.25 seconds together), so no FixedUpdate gets
    // into the recorded calls.
    Time::SetFixedDeltaTime(1.0f);
    auto* go = GameObject::Create("A");
    go->AddComponent<Probe>("a");
    Ref<GameObject> ref(go);
    Ref<Probe> probe(go->GetComponent<Probe>());
    // Uses up Start, so that the next frame shows nothing but updates and the destruction.
    Step();
    Take();
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Step();
    // The object marked for destruction still takes part in one whole frame before OnDisable and
    // OnDestroy.
    EXPECT_EQ(Take(), (V{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(probe.IsNull());
    EXPECT_EQ(ref, nullptr);
    // Access through a dead Ref throws instead of reaching the freed component.
    EXPECT_THROW(probe->Rec("x"), MissingReferenceException);

    auto* go2 = GameObject::Create("B");
    go2->AddComponent<Killer>();
    // Destroy called from within Update takes effect at the end of that same frame, so one Step is
    // enough.
    Ref<GameObject> ref2(go2);
    Step();
    EXPECT_FALSE(ref2);
}

TEST_F(ObjectsTest, DestroyImmediateTakesChildrenAndComponents) {
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    child->AddComponent<Probe>("c");
    Ref<GameObject> childRef(child);
    Ref<Transform> childT(child->transform());
    Take();
    // Runs the callbacks before it returns and takes the whole subtree, so handles to the child
    // and to its transform become null as well.
    DestroyImmediate(root);
    EXPECT_EQ(Take(), (V{"c:OnDisable", "c:OnDestroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childT);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
    Step();  // nothing left to call
    EXPECT_TRUE(Take().empty());
}

TEST_F(ObjectsTest, DestroyedComponentLeavesObject) {
    auto* go = GameObject::Create("A");
    auto* p = go->AddComponent<Probe>("a");
    go->AddComponent<Quiet>();
    Ref<Probe> ref(p);
    // Destroying a component leaves its object and the other components in place; only the lookup
    // for this type comes back null.
    Destroy(p);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_NE(go->GetComponent<Quiet>(), nullptr);
    ScopedLogCapture cap;
    // An object cannot be without its transform, so the request is logged as an error and changes
    // nothing.
    DestroyImmediate(go->transform());  // refused
    EXPECT_EQ(cap->Count(LogType::Error), 1u);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(ObjectsTest, SelfDestroyInsideCallbacksIsSafe) {
    struct SelfKill : Behaviour {
        // The component goes away while AddComponent is still at work on it. The caller gets a
        // non-null pointer all the same, but the object no longer lists the component.
        void Awake() override { DestroyImmediate(this); }
    };
    struct KillObject : Behaviour {
        void Update() override {
            // The object leaves the scene at once, but the memory of the running component has to
            // last, because this method goes on to touch its own member.
            DestroyImmediate(gameObject());
            hits++;  // still readable until the end of the frame
        }
        int hits = 0;
    };
    auto* go = GameObject::Create("A");
    EXPECT_NE(go->AddComponent<SelfKill>(), nullptr);
    EXPECT_EQ(go->GetComponent<SelfKill>(), nullptr);
    go->AddComponent<KillObject>();
    Ref<GameObject> ref(go);
    Step();
    EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, ExceptionInCallbackIsLoggedWithObjectName) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("bad update"); }
    };
    auto* go = GameObject::Create("Hero");
    go->AddComponent<Thrower>();
    // Added after the thrower, so its Update shows that the frame went on past the exception.
    go->AddComponent<Probe>("after");
    Step();
    auto entries = log->Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.message == "bad update"; });
    // An ASSERT, since the iterator is dereferenced below. The entry holds the text of the
    // exception as message and the name of the object as context.
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->type, LogType::Exception);
    EXPECT_EQ(it->context, "Hero");
    auto calls = Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "after:Update"), calls.end());
}

TEST_F(ObjectsTest, GetComponentFamily) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    auto* pb = b->AddComponent<Probe>("b");
    auto* pr = root->AddComponent<Probe>("r");
    // Lookup goes by base type too: the probe is found as a Behaviour.
    EXPECT_EQ(root->GetComponent<Behaviour>(), pr);
    EXPECT_EQ(root->GetComponent<Transform>(), root->transform());
    // The search begins with the object itself and then goes down, hence the root's probe first.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{pr, pb}));
    EXPECT_EQ(b->GetComponentInParent<Quiet>(), nullptr);
    // A has no probe of its own, so the search climbs to the root.
    EXPECT_EQ(a->GetComponentInParent<Probe>(), pr);
    a->SetActive(false);
    // The inactive object hides its whole subtree, though B is active itself. Passing true
    // includes inactive objects; the root's search below likewise finds one probe instead of two.
    EXPECT_EQ(a->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Probe>(true), pb);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(pb->transform(), b->transform());
    EXPECT_EQ(pb->name(), "B");
}

TEST_F(ObjectsTest, FindSeesActiveObjectsAndPaths) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid");
    auto* leaf = GameObject::Create("Leaf");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    // A bare name is found at any depth. A path without a leading slash may begin at any object,
    // while a leading slash ties its first name to a root.
    EXPECT_EQ(GameObject::Find("Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("/Root/Mid/Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("Mid/Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("/Mid/Leaf"), nullptr);  // Mid is not a root
    EXPECT_EQ(GameObject::Find("Nope"), nullptr);
    mid->SetActive(false);
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
    // Searching from a transform just follows the child names and does not ask whether they are
    // active.
    EXPECT_EQ(root->transform()->Find("Mid/Leaf"), leaf->transform());  // inactive too
    EXPECT_EQ(root->transform()->Find("Mid/None"), nullptr);
    // With Mid inactive only Root counts; with true all three transforms do.
    EXPECT_EQ(FindObjectsOfType<Transform>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Transform>(true).size(), 3u);
}

TEST_F(ObjectsTest, SiblingOrder) {
    auto* p = GameObject::Create("P");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform()->SetParent(p->transform());
    }
    auto* t = p->transform();
    // The order goes from a b c to c a b, which puts a at index 1.
    kids[2]->transform()->SetAsFirstSibling();
    EXPECT_EQ(t->GetChild(0)->name(), "c");
    EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 1);
    // First back to a b c; moving a to index 1 then gives b a c.
    kids[2]->transform()->SetAsLastSibling();
    kids[0]->transform()->SetSiblingIndex(1);
    EXPECT_EQ(t->GetChild(0)->name(), "b");
    EXPECT_EQ(t->GetChild(1)->name(), "a");
    EXPECT_EQ(t->GetChild(2)->name(), "c");
    // An index past the end gives null and not an error.
    EXPECT_EQ(t->GetChild(3), nullptr);
    ScopedLogCapture cap;
    // The new parent is a child of this very transform. The call logs an error and leaves the
    // parent as it was.
    t->SetParent(kids[0]->transform());  // a cycle is refused
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_EQ(cap->Count(LogType::Error), 1u);
}

TEST_F(ObjectsTest, WorldPlacementThroughHierarchy) {
    auto* p = GameObject::Create("P");
    auto* c = GameObject::Create("C");
    auto* pt = p->transform();
    auto* ct = c->transform();
    pt->SetPosition({1, 2, 3});
    pt->SetRotation(Quaternion::Euler(0, 90, 0));
    pt->SetLocalScale({2, 2, 2});
    // With false the local values are kept as they are and taken relative to the new parent; the
    // default, tested further down, keeps the world placement.
    ct->SetParent(pt, false);
    ct->SetLocalPosition({0, 0, 1});
    // Yaw 90 turns local forward to world right; scale 2 doubles it.
    EXPECT_EQ(ct->position(), Vector3(3, 2, 3));
    EXPECT_EQ(ct->forward(), Vector3(1, 0, 0));
    EXPECT_EQ(ct->lossyScale(), Vector3(2, 2, 2));
    // Goes the same way back: (3, 2, 3) minus (1, 2, 3) is (2, 0, 0), turned back (0, 0, 2), and
    // halved (0, 0, 1).
    EXPECT_EQ(pt->InverseTransformPoint(ct->position()), Vector3(0, 0, 1));
    // Directions are turned but neither moved nor scaled, so the length stays 1 in spite of the
    // parent's scale of 2.
    EXPECT_EQ(pt->TransformDirection({0, 0, 1}), Vector3(1, 0, 0));
    EXPECT_EQ(pt->InverseTransformDirection({1, 0, 0}), Vector3(0, 0, 1));
    // Reparenting keeps the world placement by default.
    Vector3 before = ct->position();
    ct->SetParent(nullptr);
    EXPECT_EQ(ct->position(), before);
    EXPECT_EQ(ct->forward(), Vector3(1, 0, 0));
    ct->SetParent(pt);
    EXPECT_EQ(ct->position(), before);
    // Under the old parent again, the kept world position gives back the local one set at the
    // start.
    EXPECT_EQ(ct->localPosition(), Vector3(0, 0, 1));
    // LookAt points forward at the target.
    auto* e = GameObject::Create("Eye")->transform();
    // The eye is at the origin, so the way to the target is (0, 0, -5), and forward is that at
    // length 1.
    e->LookAt(Vector3(0, 0, -5));
    EXPECT_EQ(e->forward(), Vector3(0, 0, -1));
    EXPECT_EQ(ct->localToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), ct->position());
}

TEST_F(ObjectsTest, ScenesAndPersistentObjects) {
    Scene* first = SceneManager::GetActiveScene();
    auto* keep = GameObject::Create("Keep");
    auto* lose = GameObject::Create("Lose");
    auto* kid = GameObject::Create("Kid");
    kid->transform()->SetParent(keep->transform());
    EXPECT_EQ(keep->scene(), first);
    ScopedLogCapture cap;
    DontDestroyOnLoad(kid);  // not a root: refused
    EXPECT_EQ(cap->Count(LogType::Warning), 1u);
    // Moves the object into a scene of its own kind, together with its children; the kid that was
    // refused alone gets there through its parent.
    DontDestroyOnLoad(keep);
    EXPECT_EQ(keep->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(kid->scene(), keep->scene());

    Scene* next = SceneManager::CreateScene("Next");
    std::vector<std::string> unloaded;
    SceneManager::sceneUnloaded().Add([&](Scene* s) { unloaded.push_back(s->name()); });
    EXPECT_TRUE(SceneManager::SetActiveScene(next));
    // New objects go into the scene that is active at the time they are made.
    EXPECT_EQ(GameObject::Create("New")->scene(), next);
    Ref<GameObject> loseRef(lose);
    EXPECT_TRUE(SceneManager::UnloadSceneImmediate(first));
    EXPECT_FALSE(loseRef);
    // The Scene object can still be asked for its state and name after it was unloaded; just its
    // contents are gone.
    EXPECT_FALSE(first->isLoaded());
    EXPECT_EQ(unloaded, (std::vector<std::string>{first->name()}));
    EXPECT_EQ(GameObject::Find("Kid"), kid);
    // The persistent scene refuses to be unloaded. Its objects can still be moved out one root at
    // a time, and the children follow.
    EXPECT_FALSE(SceneManager::UnloadSceneImmediate(SceneManager::persistentScene()));
    EXPECT_TRUE(SceneManager::MoveGameObjectToScene(keep, next));
    EXPECT_EQ(kid->scene(), next);
}

TEST_F(ObjectsTest, LayersAndTags) {
    struct Case {
        const char* name;
        int layer;
    };
    for (auto c : {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2}, Case{"Water", 4},
                   Case{"UI", 5}, Case{"Nope", -1}, Case{"", -1}}) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    }
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    LayerMask::SetLayerName(8, "Actor");
    // Each known name sets the bit of its layer, 32 + 256 = 288 here; an unknown name adds
    // nothing.
    EXPECT_EQ(LayerMask::GetMask("UI", "Actor", "Nope"), (1 << 5) | (1 << 8));
    auto* go = GameObject::Create();
    EXPECT_EQ(go->name(), "GameObject");
    EXPECT_EQ(go->tag(), "Untagged");
    go->SetTag("Player");
    EXPECT_TRUE(go->CompareTag("Player"));
    go->SetLayer(LayerMask::NameToLayer("UI"));
    EXPECT_EQ(go->layer(), 5);
    // Layer names are global, so Reset has to drop those a test has added.
    loop().Reset();
    EXPECT_EQ(LayerMask::NameToLayer("Actor"), -1);
}

TEST_F(ObjectsTest, RefCopiesAndConversions) {
    auto* go = GameObject::Create("A");
    auto* p = go->AddComponent<Probe>("a");
    Ref<Probe> a(p);
    // A Ref to a derived type converts to its base by itself; the way down needs As.
    Ref<Behaviour> b = a;
    Ref<Component> c(b);
    EXPECT_EQ(b.Get(), p);
    EXPECT_EQ(c.As<Probe>().Get(), p);
    // Moving empties the source, while b, a copy made earlier, goes on pointing at the probe.
    Ref<Probe> moved = std::move(a);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(a.IsNull());
    // The object and its component draw their ids from one set, so an id alone does not mix them
    // up.
    EXPECT_NE(go->GetInstanceID(), p->GetInstanceID());
    DestroyImmediate(go);
    // All copies become null together when the object dies, no matter through which type they hold
    // it.
    EXPECT_TRUE(moved.IsNull());
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(moved, b.As<Probe>());  // both null
}

// A transform of a derived kind (as an interface layer adds) sits in place of the plain one.
TEST_F(ObjectsTest, DerivedTransformReplacesPlainOne) {
    // Counts the parent changes it is told of, which shows that the callback reaches the derived
    // type.
    struct Wide : Transform {
        int parentChanges = 0;
        void OnTransformParentChanged() override { ++parentChanges; }
    };
    auto* go = GameObject::CreateWith<Wide>("UI");
    // The object was made with this type as its transform, so the cast has to succeed and
    // GetComponent must give the same pointer.
    auto* w = dynamic_cast<Wide*>(go->transform());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(go->GetComponent<Wide>(), w);
    EXPECT_EQ(w->gameObject(), go);
    w->SetParent(GameObject::Create("Canvas")->transform());
    EXPECT_EQ(w->parentChanges, 1);
}

TEST_F(ObjectsTest, ResetDestroysEverything) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Probe>("a");
    // Objects kept across scene loads are not spared by Reset, and they get their OnDisable and
    // OnDestroy like others.
    DontDestroyOnLoad(go);
    Ref<GameObject> ref(go);
    Take();
    loop().Reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(Take(), (V{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

// Objects without behaviours answer activeInHierarchy from their ancestors on
// demand; behaviours below them must still hear of every change that reaches
// them through such objects.
TEST_F(ObjectsTest, ActivationReachesBehavioursThroughPlainObjects) {
    // The tree is A > B > (Leaf, C). C alone has a behaviour, so each change at A or B has to get
    // through plain objects to reach it.
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    auto* leaf = GameObject::Create("Leaf");
    auto* c = GameObject::Create("C");
    b->transform()->SetParent(a->transform());
    leaf->transform()->SetParent(b->transform());
    c->transform()->SetParent(b->transform());
    c->AddComponent<Probe>("c");
    Take();

    a->SetActive(false);
    EXPECT_EQ(Take(), (V{"c:OnDisable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_FALSE(b->activeInHierarchy());
    b->SetActive(false);  // still inactive: nothing to call
    // B is still off, so C stays inactive and hears nothing, although an ancestor has changed.
    a->SetActive(true);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    b->SetActive(true);
    EXPECT_EQ(Take(), (V{"c:OnEnable"}));
    EXPECT_TRUE(leaf->activeInHierarchy());

    // Moved under an inactive plain parent and back; the old branch lets go of it.
    auto* off = GameObject::Create("Off");
    off->SetActive(false);
    auto* holder = GameObject::Create("Holder");
    holder->transform()->SetParent(off->transform());
    // The move alone takes C from an active branch to an inactive one, so OnDisable comes from
    // SetParent.
    c->transform()->SetParent(holder->transform());
    EXPECT_EQ(Take(), (V{"c:OnDisable"}));
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_TRUE(Take().empty());
    off->SetActive(true);
    EXPECT_EQ(Take(), (V{"c:OnEnable"}));
    // Both places are active at this time, so the move calls nothing. From here on C hangs below
    // Leaf, and Off must no longer reach it.
    c->transform()->SetParent(leaf->transform());
    off->SetActive(false);
    EXPECT_TRUE(Take().empty());
    a->SetActive(false);
    EXPECT_EQ(Take(), (V{"c:OnDisable"}));
    a->SetActive(true);
    EXPECT_EQ(Take(), (V{"c:OnEnable"}));

    // A behaviour added below an inactive plain ancestor waits for it.
    b->SetActive(false);
    // Drops the OnDisable that C got from the line above.
    Take();
    auto* late = GameObject::Create("Late");
    late->transform()->SetParent(leaf->transform());
    late->AddComponent<Probe>("late");
    EXPECT_TRUE(Take().empty());
    b->SetActive(true);
    // C was awake before and is just enabled, while the new probe gets its first Awake now.
    EXPECT_EQ(Take(), (V{"c:OnEnable", "late:Awake", "late:OnEnable"}));

    // With its behaviours gone a branch is plain again and still answers right.
    Object::DestroyImmediate(c->GetComponent<Probe>());
    Object::DestroyImmediate(late);
    Take();
    a->SetActive(false);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(c->activeInHierarchy());
    a->SetActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    Ref<GameObject> gone(leaf);
    // Takes Leaf and C along, so C must not be used after this; A itself stays active and is left
    // without children.
    Object::DestroyImmediate(b);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->childCount(), 0);
}

}  // namespace

// Code outside the engine caches what it saw of the active hierarchy while the
// activity counter stands still: it must move on every change and only then.
TEST_F(ObjectsTest, ActiveEpochMovesOnEveryHierarchyChangeAndOnlyThen) {
    // A and B stay plain while C gets a behaviour, so that the counter is tested for both kinds of
    // object.
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    auto* c = GameObject::Create("C");
    c->AddComponent<Quiet>();
    struct Case {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    // The cases share the three objects and build on each other: A has to be active again before B
    // is moved under it, and B is destroyed last because no case may use it afterwards.
    const Case cases[] = {
        {"reading the flags",
         [&] {
             EXPECT_TRUE(a->activeSelf());
             EXPECT_TRUE(b->activeInHierarchy());
         },
         false},
        {"setting the flag it has", [&] { a->SetActive(true); }, false},
        {"deactivating", [&] { a->SetActive(false); }, true},
        {"activating", [&] { a->SetActive(true); }, true},
        {"reparenting", [&] { b->transform()->SetParent(a->transform()); }, true},
        {"deactivating an object with a behaviour", [&] { c->SetActive(false); }, true},
        {"destroying", [&] { DestroyImmediate(b); }, true},
    };
    for (const Case& k : cases) {
        // Read anew for each case. Just a difference is checked, not its size, as one action may
        // move the counter more than once.
        const uint64_t before = ActiveEpoch();
        k.act();
        EXPECT_EQ(ActiveEpoch() != before, k.moves) << k.what;
    }
}
