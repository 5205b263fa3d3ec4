/*
 * Runs virtual cameras against one real camera whose brain picks the live one and copies its pose
 * and lens. The fixture puts the camera and brain on one object; virtual cameras made anywhere in
 * the scene are found without being handed to the brain. Asking for the active camera gives the
 * new answer right after a change, while the real camera's pose is checked only after a Step. A
 * mixing camera competes as one virtual camera and answers with a weighted blend of its children.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Camera.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/MixingCamera.h"
#include "engine/vcam/VirtualCamera.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using krel::test::EngineFixture;

namespace {

VirtualCamera* MakeVcam(const char* name, int priority, Vector3 pos = Vector3::zero, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    // Set after the parent and in world space, so pos means the same place whether or not the
    // parent is away from the origin.
    go->transform()->SetPosition(pos);
    auto* v = go->AddComponent<VirtualCamera>();
    v->SetPriority(priority);
    return v;
}

// Moves a virtual camera late in the frame, as the camera module does.
class LateMover : public Behaviour {
public:
    void LateUpdate() override {
        // The target is assigned only after the component has been added, so a mover without one
        // does nothing.
        if (target) target->transform()->SetPosition(to);
    }
    VirtualCamera* target = nullptr;
    Vector3 to;
};

}  // namespace

class VcamTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* go = GameObject::Create("RealCamera");
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
    }
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(VcamTest, TheLiveCameraIsTheHighestPriorityThenTheLatestEnabled) {
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    VirtualCamera* low = MakeVcam("Low", 10);
    VirtualCamera* high = MakeVcam("High", 20);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    high->SetEnabled(false);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    high->SetEnabled(true);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    high->gameObject()->SetActive(false);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);

    // Equal priorities: the one enabled most recently.
    high->gameObject()->SetActive(true);
    // The tie at 10 goes to this camera because its object was activated again after the other was
    // enabled.
    high->SetPriority(10);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    // Turning it off and on makes it the latest enabled, which reverses the tie.
    low->SetEnabled(false);
    low->SetEnabled(true);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    high->SetPriority(11);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);

    // Forced, until cleared or gone.
    brain->ForceLive(low);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    EXPECT_TRUE(brain->IsLive(low));
    brain->ForceLive(nullptr);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    Object::DestroyImmediate(high->gameObject());
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
}

TEST_F(VcamTest, TheStepCopiesTheLiveStateInTheFrameOfALateWrite) {
    // A pose away from the origin, so that a camera left alone can be told from one reset to zero.
    camera->transform()->SetPosition(Vector3(7, 7, 7));
    Step();
    // No live camera: the camera keeps its pose.
    EXPECT_EQ(camera->transform()->position(), Vector3(7, 7, 7));

    VirtualCamera* v = MakeVcam("V", 10, Vector3(1, 2, 3));
    v->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    LensSettings lens;
    lens.fieldOfView = 45;
    lens.orthographicSize = 3;
    lens.nearClipPlane = 0.5f;
    lens.farClipPlane = 200;
    v->SetLens(lens);
    // It moves the virtual camera during LateUpdate, so the brain has to copy after that. Copying
    // earlier would leave the real camera at (1, 2, 3).
    auto* mover = GameObject::Create("Mover")->AddComponent<LateMover>();
    mover->target = v;
    mover->to = Vector3(4, 5, 6);
    Step();
    EXPECT_EQ(camera->transform()->position(), Vector3(4, 5, 6));
    EXPECT_TRUE(camera->transform()->rotation() == Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(camera->fieldOfView(), 45);
    EXPECT_EQ(camera->orthographicSize(), 3);
    EXPECT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_EQ(camera->farClipPlane(), 200);
    // A disabled brain drives nothing.
    brain->SetEnabled(false);
    // The mover still runs and takes the virtual camera to a new place, so the unchanged position
    // below is due to the brain alone.
    mover->to = Vector3(0, 0, 1);
    Step();
    EXPECT_EQ(camera->transform()->position(), Vector3(4, 5, 6));
}

TEST_F(VcamTest, MixingBlendsItsChildrenByWeight) {
    struct Case {
        const char* what;
        float w0, w1;
        float x;  // expected position x (the mixer itself sits at x 10)
    };
    // The children sit at x 0 and 2, and the result is their weighted mean: weights 3 and 1 give
    // (0 * 3 + 2 * 1) / 4 = 0.5. A lone weight of 3 still gives 2, since the sum is divided out.
    for (Case k : {Case{"equal weights", 1, 1, 1}, Case{"first only", 1, 0, 0}, Case{"second only", 0, 3, 2},
                   Case{"no weight: its own pose", 0, 0, 10}, Case{"a negative weight counts 0", 1, -1, 0},
                   Case{"three to one", 3, 1, 0.5f}}) {
        loop().Reset();
        auto* go = GameObject::Create("Mix");
        go->transform()->SetPosition(Vector3(10, 0, 0));
        auto* mix = go->AddComponent<MixingCamera>();
        LensSettings own;
        // The mixer's own 90, like its x of 10, lies outside the range of its children, so no
        // blend of them can be mistaken for it.
        own.fieldOfView = 90;
        mix->SetLens(own);
        VirtualCamera* a = MakeVcam("A", 100, Vector3(0, 0, 0), go);
        VirtualCamera* b = MakeVcam("B", 100, Vector3(2, 0, 0), go);
        LensSettings la, lb;
        la.fieldOfView = 40;
        lb.fieldOfView = 80;
        a->SetLens(la);
        b->SetLens(lb);
        mix->SetWeight(0, k.w0);
        // Weights can be set by child index or by the child itself; this one is child 1.
        mix->SetWeight(b, k.w1);
        // A negative weight is stored as given and counts as 0 only when blending.
        EXPECT_EQ(mix->GetWeight(1), k.w1) << k.what;  // read back as set
        const CameraState s = mix->State();
        EXPECT_NEAR(s.position.x, k.x, 1e-5f) << k.what;
        const float wa = std::max(k.w0, 0.0f), wb = std::max(k.w1, 0.0f);
        // For weights 3 and 1 this is (120 + 80) / 4 = 50; with no positive weight it is the
        // mixer's own 90.
        const float fov = wa + wb > 0 ? (40 * wa + 80 * wb) / (wa + wb) : 90;
        EXPECT_NEAR(s.lens.fieldOfView, fov, 1e-4f) << k.what;
    }
}

TEST_F(VcamTest, MixingBlendsRotationsAndItsChildrenAreNeverLiveAlone) {
    auto* go = GameObject::Create("Mix");
    auto* mix = go->AddComponent<MixingCamera>();
    mix->SetPriority(5);
    VirtualCamera* a = MakeVcam("A", 100, Vector3::zero, go);
    VirtualCamera* b = MakeVcam("B", 100, Vector3::zero, go);
    a->transform()->SetRotation(Quaternion::Euler(0, 0, 0));
    // The same turn as 90 degrees, given with the opposite sign.
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    // Both signs are the same rotation, but adding the components as they stand would give a turn
    // of -135 degrees instead of 45. The blend has to bring the signs together first.
    b->transform()->SetRotation(Quaternion(-q.x, -q.y, -q.z, -q.w));
    mix->SetWeight(0, 1);
    mix->SetWeight(1, 1);
    EXPECT_NEAR(Quaternion::Angle(mix->State().rotation, Quaternion::Euler(0, 45, 0)), 0, 0.1f);
    EXPECT_EQ(mix->ChildCameras().size(), 2u);

    VirtualCamera* other = MakeVcam("Other", 1);
    // The children have priority 100, yet the mixer with 5 is live: under it they do not compete.
    EXPECT_EQ(brain->ActiveVirtualCamera(), mix);
    // Out from under the mixer, a child counts again; back under it, it does not.
    b->transform()->SetParent(nullptr);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    b->transform()->SetParent(go->transform());
    EXPECT_EQ(brain->ActiveVirtualCamera(), mix);
    mix->SetEnabled(false);
    // With the mixer disabled its children compete again, and their 100 beats the other camera's
    // 1.
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    (void)other;
}

TEST_F(VcamTest, MixingTakesItsFirstEightChildCamerasInChildOrder) {
    auto* go = GameObject::Create("Mix");
    auto* mix = go->AddComponent<MixingCamera>();
    // A child without a virtual camera takes up no slot, so "C0" is still the first.
    GameObject::Create("NoCamera")->transform()->SetParent(go->transform());
    for (int i = 0; i < 9; ++i) MakeVcam(("C" + std::to_string(i)).c_str(), 0, Vector3(float(i), 0, 0), go);
    auto children = mix->ChildCameras();
    ASSERT_EQ(children.size(), 8u);
    EXPECT_EQ(children[0]->gameObject()->name(), "C0");
    // All eight are set to 0 first, so that no starting weight adds to the blend; then only "C7",
    // at x 7, counts.
    for (int i = 0; i < 8; ++i) mix->SetWeight(i, 0);
    mix->SetWeight(7, 1);
    EXPECT_NEAR(mix->State().position.x, 7, 1e-5f);
    // An index past the eighth reads as 0, and a write to it is ignored.
    EXPECT_EQ(mix->GetWeight(8), 0);
    mix->SetWeight(8, 5);  // no ninth weight
    EXPECT_EQ(mix->GetWeight(8), 0);
}

TEST_F(VcamTest, CopiesKeepPrioritiesLensesWeightsAndTheBlend) {
    VirtualCamera* v = MakeVcam("V", 42);
    LensSettings lens;
    lens.fieldOfView = 33;
    lens.farClipPlane = 77;
    v->SetLens(lens);
    auto* copy = Instantiate(v->gameObject())->GetComponent<VirtualCamera>();
    EXPECT_EQ(copy->priority(), 42);
    EXPECT_EQ(copy->lens(), lens);

    auto* mix = GameObject::Create("Mix")->AddComponent<MixingCamera>();
    // Weights belong to slots, not to children: the fourth can be set and copied while the mixer
    // has no children.
    mix->SetWeight(3, 0.25f);
    auto* mixCopy = Instantiate(mix->gameObject())->GetComponent<MixingCamera>();
    EXPECT_EQ(mixCopy->GetWeight(3), 0.25f);
    auto* brainCopy = Instantiate(brain->gameObject())->GetComponent<CameraBrain>();
    ASSERT_NE(brainCopy, nullptr);
    EXPECT_EQ(brainCopy->defaultBlend(), CameraBlendStyle::Cut);
}
