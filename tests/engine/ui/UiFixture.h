/*
 * Gives UI tests a reset engine, a fixed portrait screen and static helpers that build small
 * object trees. MakeCanvas and MakeImage both go through Rect, which creates the object with a
 * RectTransform from the start, and then add their components. Screen size is set in SetUp, so
 * canvases have to be made after it; a derived fixture calls this SetUp before its own work and
 * this TearDown after it.
 */
#pragma once
// A fresh engine with a 1080 x 1920 screen and helpers that build canvases.
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayer.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::ResetForTests();
        engine::Screen::SetNativeResolution(1080, 1920);
        engine::SortingLayer::ResetForTests();
        engine::Input::ResetForTests();
    }
    // The base goes first, so the screen keeps its test resolution while the engine is taken down.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Screen::ResetForTests();
    }

    static engine::GameObject* Rect(const char* name, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // The cast is unchecked: pass only objects created with a RectTransform, as Rect does, since
    // any other transform gives undefined behaviour.
    static engine::RectTransform* RT(engine::GameObject* go) {
        return static_cast<engine::RectTransform*>(go->transform());
    }
    // A root canvas with a raycaster; `camera` puts it in camera space.
    static engine::Canvas* MakeCanvas(const char* name, engine::Camera* camera = nullptr) {
        auto* go = Rect(name);
        auto* c = go->AddComponent<engine::Canvas>();
        if (camera) {
            c->SetWorldCamera(camera);
            c->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        }
        go->AddComponent<engine::GraphicRaycaster>();
        // Brings the canvas up to date now, so a test can use it without stepping a frame first.
        engine::Canvas::ForceUpdateCanvases();
        return c;
    }
    // An image of `size` at `pos` (anchored at the parent's centre).
    static engine::Image* MakeImage(const char* name, engine::GameObject* parent, engine::Vector2 pos,
                                    engine::Vector2 size) {
        auto* go = Rect(name, parent);
        RT(go)->SetSizeDelta(size);
        RT(go)->SetAnchoredPosition(pos);
        return go->AddComponent<engine::Image>();
    }
    static engine::Camera* MakeOrthoCamera(float size) {
        auto* go = engine::GameObject::Create("UICamera");
        auto* cam = go->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(size);
        go->transform()->SetPosition(engine::Vector3(0, 0, -10));
        return cam;
    }
    static void Tap(engine::Vector2 p) {
        engine::Input::BeginTouch(0, p);
    }
};

}  // namespace krel::test
