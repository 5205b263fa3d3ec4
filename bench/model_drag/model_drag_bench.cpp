// One picked model dragged by an injected touch for 10,000 frames of 1/60 s over 1,000 colliders (100 of them on
// the sweep layer), with empty Lua drag and sweep functions: the drag controller under the gesture manager against
// a hand-written behaviour in the same scene that does the same plane intersection, sweep ray cast and Lua calls in
// its own per-frame callback.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/InterleavedMain.h"
#include "bench/support/ScriptHost.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/scene/MapScene/ModelDragCtrl.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaStack.h"
#include "engine/math/Plane.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Input.h"

using namespace engine;

namespace {

constexpr int kFrames = 10000;
constexpr double kDt = 1.0 / 60;
constexpr int kPick = 8, kSweep = 9, kOther = 10;

// The same work as the controller's drag, by hand, from the first touch of the frame.
class HandDrag : public Behaviour {
public:
    Ref<Transform> target;
    Ref<Camera> cam;
    Plane plane{Vector3(0, 0, -1), 0};
    int32_t sweepMask = 0;
    lua::LuaValue fst;
    lua::LuaFunction onDrag, onSweep;
    Ref<Transform> prev;

    void Update() override {
        if (Input::touchCount() == 0 || !target) return;
        const Vector2 at = Input::touches().front().position;
        const Ray ray = cam->ScreenPointToRay(Vector3(at.x, at.y, 0));
        float enter = 0;
        target->SetLocalPosition(plane.Raycast(ray, enter) ? ray.GetPoint(enter) : Vector3());
        onDrag.Invoke<void>(fst, target.Get());
        RaycastHit hit;
        Transform* swept = Physics::Raycast(ray, hit, 1000, sweepMask) ? hit.transform() : nullptr;
        if (swept != prev.Get()) {
            prev = swept;
            onSweep.Invoke<void>(fst, swept);
        }
    }
};

struct Host {
    ScopedVirtualClock clock;
    ScopedLogCapture quiet;
    krel::bench::ScriptHost script{"model-drag", "function onDrag(p, t) end\nfunction onSweep(p, o) end\nfunction Main() end\n"};
    Camera* cam = nullptr;
    GameObject* model = nullptr;
    ModelDragCtrl* ctrl = nullptr;
    HandDrag* hand = nullptr;
    Vector3 start;

    Host() {
        Screen::SetNativeResolution(1080, 2340);
        auto* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        cam = camGo->AddComponent<Camera>();
        // A wall of 40 x 25 balls 30 units ahead across the whole view, every tenth on the sweep layer.
        int n = 0;
        for (int row = 0; row < 25; ++row) {
            for (int col = 0; col < 40; ++col, ++n) {
                const Vector2 at{13.5f + 27.0f * float(col), 46.8f + 93.6f * float(row)};
                auto* go = GameObject::Create("Ball");
                go->SetLayer(n % 10 == 0 ? kSweep : kOther);
                go->transform()->SetPosition(cam->ScreenPointToRay(Vector3(at.x, at.y, 0)).GetPoint(30));
                go->AddComponent<SphereCollider>()->SetRadius(0.3f);
            }
        }
        model = GameObject::Create("Model");
        model->SetLayer(kPick);
        start = cam->ScreenPointToRay(Vector3(540, 1170, 0)).GetPoint(10);
        model->transform()->SetPosition(start);
        model->AddComponent<SphereCollider>()->SetRadius(0.5f);

        lua::LuaState& L = *script.manager->Lua();
        const lua::LuaFunction onDrag = L.GetValue("onDrag").ToFunction();
        const lua::LuaFunction onSweep = L.GetValue("onSweep").ToFunction();
        const Vector3 facing = -cam->transform()->forward();

        ctrl = GameObject::Create("Drag")->AddComponent<ModelDragCtrl>();
        ctrl->SetEnabled(false);
        ctrl->PickTargetLayer = 1 << kPick;
        ctrl->SweepLayer = 1 << kSweep;
        ctrl->ClickLayer = 1 << kOther;
        ctrl->SetPlane(start, facing);
        ctrl->FstParam = lua::LuaValue("P");
        ctrl->OnDragging = onDrag;
        ctrl->OnSweepObject = onSweep;

        hand = GameObject::Create("Hand")->AddComponent<HandDrag>();
        hand->SetEnabled(false);
        hand->cam = cam;
        hand->target = model->transform();
        hand->plane = Plane(facing, start);
        hand->sweepMask = 1 << kSweep;
        hand->fst = lua::LuaValue("P");
        hand->onDrag = onDrag;
        hand->onSweep = onSweep;
        FrameLoop::Instance().Step(kDt);
    }
};

Host& TheHost() {
    static Host host;
    return host;
}

// Back and forth across the wall, 4 pixels a frame.
Vector2 FingerAt(int frame) {
    const int k = frame % 400;
    const float x = 140.0f + 4.0f * float(k < 200 ? k : 400 - k);
    return {x, 1170.0f + 0.5f * float(k % 7)};
}

void Drive(benchmark::State& state, Host& host) {
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            Input::MoveTouch(0, FingerAt(f));
            FrameLoop::Instance().Step(kDt);
        }
    }
    Input::EndTouch(0);
    FrameLoop::Instance().Step(kDt);
    host.model->transform()->SetPosition(host.start);
}

void model_drag_frames_client(benchmark::State& state) {
    Host& host = TheHost();
    host.hand->SetEnabled(false);
    host.ctrl->SetEnabled(true);
    // Picked by the press, then the pan recognized by a first move.
    Input::BeginTouch(0, Vector2(540, 1170));
    for (int i = 0; i < 12; ++i) FrameLoop::Instance().Step(kDt);
    Input::MoveTouch(0, FingerAt(0));
    FrameLoop::Instance().Step(kDt);
    if (host.ctrl->Target.Get() != host.model->transform()) state.SkipWithError("the model was not picked");
    Drive(state, host);
    host.ctrl->SetEnabled(false);
}

void model_drag_frames_baseline(benchmark::State& state) {
    Host& host = TheHost();
    host.ctrl->SetEnabled(false);
    host.hand->SetEnabled(true);
    Input::BeginTouch(0, Vector2(540, 1170));
    FrameLoop::Instance().Step(kDt);
    Drive(state, host);
    host.hand->SetEnabled(false);
}

}  // namespace

BENCHMARK(model_drag_frames_client)->Name("model_drag_frames/client")->Unit(benchmark::kMillisecond);
BENCHMARK(model_drag_frames_baseline)->Name("model_drag_frames/baseline")->Unit(benchmark::kMillisecond);

KREL_BENCHMARK_INTERLEAVED_MAIN();
