// 1,000 frames of 200 speech bubbles over anchors that move every frame: each bubble follows its anchor, faces
// the camera, scales with depth and checks the view, against a hand loop doing the same transform writes and
// viewport projections over the same objects.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "client/actor/Bubble/BubbleInfo.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Framework/Core/Facade.h"
#include "client/script/Manager/GameManager.h"
#include "client/startup/Client/ProjectLayers.h"
#include "engine/content/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichLabel.h"

using namespace engine;

namespace {

// Times frames in which 200 bubbles track moving anchors. Fresh rebuilds the game manager, camera
// and anchors for both sides, and Move shifts the anchors before each step. On the client side the
// work happens inside the frame step, in the BubbleInfo components. The baseline steps the same
// loop and then updates its own panels directly. TearDown resets the static modules, so neither
// side inherits the other's state.
constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 1000;
constexpr int kBubbles = 200;

// Passing false keeps the child's local values as they are instead of preserving its world pose.
GameObject* Child(GameObject* parent, const char* name) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// Builds Node_Bubble, Image_BG and Text_Word, each nested in the one before, under an inactive
// root.
GameObject* WordTemplate() {
    GameObject* root = GameObject::CreateWith<RectTransform>("UI_BubbleWord_Item");
    GameObject* bg = Child(Child(root, "Node_Bubble"), "Image_BG");
    bg->AddComponent<Image>();
    Child(bg, "Text_Word")->AddComponent<RichLabel>();
    root->SetActive(false);
    return root;
}

struct World {
    Camera* cam = nullptr;
    std::vector<GameObject*> anchors;
};

// The game manager with its camera module over the sample's rig, and 200 anchors spread ahead of the camera.
World Fresh() {
    // The order matters: old static state goes first, then layers, canvas types and the resource
    // root are set, and only then is the manager added, since its camera rig comes from those
    // resources.
    FrameLoop::Instance().Reset();
    Facade::ResetForTests();
    CameraModule::ResetForTests();
    BubbleInfo::ResetForTests();
    LayerMask::ResetLayers();
    KrelGame::ProjectLayers::Apply();
    RegisterCanvasTypes();
    Resources::SetRoot(KREL_SAMPLE_RESOURCES);
    GameObject::Create("GameManager");
    AppFacade::Instance().AddManager<Tovrel::GameManager>("GameManager");
    // Gives the new manager one frame before its camera is asked for.
    FrameLoop::Instance().Step(kFrame);
    World w;
    w.cam = CameraModule::Instance()->GetCamera();
    const Vector3 origin = w.cam->transform()->position(), fwd = w.cam->transform()->forward(),
                  right = w.cam->transform()->right();
    for (int i = 0; i < kBubbles; ++i) {
        GameObject* a = GameObject::Create("Anchor" + std::to_string(i));
        // Depth runs from 5 to 44 and the sideways shift from -4 to 4. Anchor 39 sits 44 ahead and
        // 1 to the left. Before the offset is counted, depths of 31 and more lie past the view
        // length of 30, so the benchmark covers hidden bubbles as well as shown ones.
        a->transform()->SetPosition(origin + fwd * float(5 + i % 40) + right * float(i % 9 - 4));
        w.anchors.push_back(a);
    }
    return w;
}

void TearDown() {
    FrameLoop::Instance().Reset();
    CameraModule::ResetForTests();
    BubbleInfo::ResetForTests();
    Facade::ResetForTests();
    Resources::SetRoot("");
}

// Changes each anchor's position on every call, so no frame can get by with an unchanged one. The
// x shift cancels out over two frames, while y climbs 0.005 a frame, 5 units over 1,000 frames.
void Move(World& w, int frame) {
    const float dx = (frame % 2 == 0) ? 0.01f : -0.01f;
    for (GameObject* a : w.anchors) a->transform()->SetPosition(a->transform()->position() + Vector3(dx, 0.005f, 0));
}

void Bubbles_Client(benchmark::State& state) {
    ScopedLogCapture quiet;
    ScopedVirtualClock clock;
    World w = Fresh();
    // Has to follow Fresh, which resets BubbleInfo, and come before the components that use the
    // prefab.
    BubbleInfo::SetPrefabForTests(BubbbleTypeEnum::BUBBLE_WORD, "UI_BubbleWord_Item", WordTemplate());
    for (GameObject* a : w.anchors) {
        auto* b = a->AddComponent<BubbleInfo>();
        b->EBubbleType = BubbbleTypeEnum::BUBBLE_WORD;
        b->RotateSameCamera = true;
        // The offset of 2 and the view length of 30 are repeated as plain numbers in the baseline.
        // Change them on both sides or the two stop doing the same work.
        b->UIOffset = {0, 2, 0};
        b->CheckCameraCanViewLength = 30;
    }
    // These two frames run before timing starts, so the bubbles' first updates are not measured.
    FrameLoop::Instance().Step(kFrame);
    FrameLoop::Instance().Step(kFrame);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            Move(w, f);
            FrameLoop::Instance().Step(kFrame);
        }
    }
    TearDown();
}

// The same per frame by hand: the view check (a dot product, two viewport projections and a distance), the
// activation, the place, the camera's rotation and the depth scale written to each panel.
void Bubbles_Baseline(benchmark::State& state) {
    ScopedLogCapture quiet;
    ScopedVirtualClock clock;
    World w = Fresh();
    GameObject* tpl = WordTemplate();
    GameObject* canvas = GameObject::CreateWith<RectTransform>("3DGUIRoot");
    canvas->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    std::vector<GameObject*> panels;
    for (size_t i = 0; i < w.anchors.size(); ++i) {
        GameObject* p = GameObject::CreateWith<RectTransform>("Panel");
        p->transform()->SetParent(canvas->transform(), false);
        (void)tpl;
        panels.push_back(p);
    }
    const Vector3 offset(0, 2, 0);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            Move(w, f);
            // The step is timed here too, so the baseline carries the same engine frame cost as
            // the client side.
            FrameLoop::Instance().Step(kFrame);
            Camera* cam = w.cam;
            Transform* ct = cam->transform();
            for (size_t i = 0; i < panels.size(); ++i) {
                const Vector3 camPos = ct->position();
                const Vector3 pos = w.anchors[i]->transform()->position() + offset;
                const Vector3 to = pos - camPos;
                // Points behind the camera are ruled out first, because the perspective divide
                // could map them into the viewport as if they were in front.
                bool view = Vector3::Dot(ct->forward(), to) > 0;
                if (view) {
                    // Tests two points 0.1 to either side of the bubble, and one inside is enough.
                    // With x at 1.01 and 0.99 on the right edge, the bubble still counts as in
                    // view.
                    const Vector3 side = ct->right() * 0.1f;
                    const Vector3 a = cam->WorldToViewportPoint(pos + side), b = cam->WorldToViewportPoint(pos - side);
                    view = (a.x >= 0 && a.x <= 1 && a.y >= 0 && a.y <= 1) || (b.x >= 0 && b.x <= 1 && b.y >= 0 && b.y <= 1);
                }
                // The length is computed only for bubbles that passed the viewport test, and
                // exactly 30 still counts as visible.
                view = view && to.magnitude() <= 30;
                GameObject* p = panels[i];
                // Activation is switched only when the result changes, which avoids a redundant
                // call on most frames of a steady view.
                if (view != p->activeSelf()) p->SetActive(view);
                Transform* pt = p->transform();
                pt->SetPositionAndRotation(pos, ct->rotation());
                // The plane passes through the camera and faces along its view, so the distance is
                // depth, not the straight line to the bubble. At depth 10 the scale is 0.5, which
                // offsets perspective and keeps the size on screen steady.
                const Plane plane(ct->forward(), ct->position());
                const float d = std::fabs(plane.GetDistanceToPoint(pos));
                pt->SetLocalScale(Vector3(1, 1, 1) * (0.05f * d));
            }
        }
    }
    TearDown();
}

}  // namespace

BENCHMARK(Bubbles_Client)->Name("bubble_frame_200/client")->Unit(benchmark::kMillisecond);
BENCHMARK(Bubbles_Baseline)->Name("bubble_frame_200/baseline")->Unit(benchmark::kMillisecond);
KREL_BENCHMARK_INTERLEAVED_MAIN();
