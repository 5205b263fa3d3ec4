#pragma once
// A started Lua host with its game manager (so the camera module's real camera is the scene camera), the
// interface root, scene layers for picking, sweeping and clicking, and helpers that place colliders under screen
// points and drive one finger frame by frame on the virtual clock. Script callbacks record into `events`.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/scene/MapScene/MapSceneComponents.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "tests/client/ui_panels/PanelFixture.h"
#include "tests/support/UIAreas.h"

namespace krel::test {

// Every callback notes "tag:first:object name" (none for no object).
inline const char* kMapScenePrelude = R"(
function name(o) if o == nil then return 'none' end return o.name end
function rec(tag) return function(p, o) note(tag .. ':' .. tostring(p) .. ':' .. name(o)) end end
)";

class MapSceneFixture : public PanelFixture {
protected:
    static constexpr int kPick = 8, kSweep = 9, kClick = 10;
    static constexpr float kDt = 0.05f;

    void SetUp() override {
        PanelFixture::SetUp();
        CameraModule::ResetForTests();
        std::filesystem::copy_file(SourceDir() + "/sample/packaged/Resources/GameBase/CameraRig.prefab",
                                   resources.path() / "GameBase/CameraRig.prefab");
        RegisterMapSceneComponents();
    }
    void TearDown() override {
        CameraModule::ResetForTests();
        engine::LayerMask::ResetLayers();
        PanelFixture::TearDown();
    }
    void Start(const std::string& script = "") {
        StartLua(std::string(kMapScenePrelude) + script);
        UIManager::GetInst();
        loop().Step(kDt);
    }
    engine::Camera* SceneCamera() {
        engine::Camera* cam = CameraModule::Instance()->GetCamera();
        EXPECT_NE(cam, nullptr);
        return cam;
    }
    engine::Ray RayAt(engine::Vector2 at, engine::Camera* cam = nullptr) {
        if (!cam) cam = SceneCamera();
        return cam->ScreenPointToRay(engine::Vector3(at.x, at.y, 0));
    }
    // A sphere `distance` along the camera's ray through `at`.
    engine::GameObject* Ball(const std::string& name, engine::Vector2 at, float distance, int layer,
                             engine::GameObject* parent = nullptr, engine::Camera* cam = nullptr, float radius = 0.25f) {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetPosition(RayAt(at, cam).GetPoint(distance));
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        return go;
    }
    // An interface area over the fraction (x0, y0)-(x1, y1) of the screen.
    engine::GameObject* UIArea(const char* name, float x0, float y0, float x1, float y1, bool button) {
        return MakeUIArea(UIManager::UICanvasObj()->transform(), name, x0, y0, x1, y1, button);
    }

    void Down(engine::Vector2 at, int frames = 1) {
        engine::Input::BeginTouch(0, at);
        loop().StepFrames(frames, kDt);
    }
    void MoveTo(engine::Vector2 at) {
        engine::Input::MoveTouch(0, at);
        loop().Step(kDt);
    }
    void Up() {
        engine::Input::EndTouch(0);
        loop().Step(kDt);
    }
    void Tap(engine::Vector2 at) {
        Down(at);
        Up();
    }
    // Whether reading the member raises: what the scripts are not offered.
    bool Unreachable(const std::string& member) { return !Eval("(pcall(function() return " + member + " end))").ToBool(); }
    size_t Registered() { return Gestry::instance()->gestureRecognizers().size(); }
    // Whether the Lua function held by weak table `weak` has been collected.
    bool Collected(const std::string& weak) {
        Lua("collectgarbage('collect'); collectgarbage('collect')");
        return !Eval("next(" + weak + ") ~= nil").ToBool();
    }
};

}  // namespace krel::test
