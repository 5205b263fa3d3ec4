#pragma once
// A fresh engine with a 1080 x 1920 screen at 420 dpi, an event system and an
// overlay canvas whose centre is the screen's centre, and helpers that drive
// one finger frame by frame at 60 frames per second.
#include <string>

#include "client/scene/Gestry/Gestry.h"
#include "client/ui/BaseWidget/DragWidgets.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {

class DragFixture : public EngineFixture {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        EngineFixture::SetUp();
        UIManager::ResetForTests();
        engine::Screen::ResetForTests();
        engine::Screen::SetNativeResolution(1080, 1920);
        engine::Screen::SetDpi(420);
        engine::Input::ResetForTests();
        engine::LayerMask::ResetLayers();
        RegisterDragWidgets();
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        engine::Canvas::ForceUpdateCanvases();
    }
    void TearDown() override {
        engine::Tweens::ResetForTests();
        UIManager::ResetForTests();
        engine::Input::ResetForTests();
        engine::Screen::ResetForTests();
        engine::LayerMask::ResetLayers();
        EngineFixture::TearDown();
    }

    static engine::RectTransform* RT(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }
    engine::RectTransform* CanvasRect() { return RT(canvas); }
    // A rectangle of `size` at `pos` from its parent's centre (the canvas by default), with an image when asked.
    engine::GameObject* Rect(const char* name, engine::Vector2 pos, engine::Vector2 size, engine::GameObject* parent = nullptr,
                             bool image = true) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
        go->transform()->SetParent((parent ? parent : canvas)->transform(), false);
        RT(go)->SetSizeDelta(size);
        RT(go)->SetAnchoredPosition(pos);
        if (image) go->AddComponent<engine::Image>();
        engine::Canvas::ForceUpdateCanvases();
        return go;
    }
    // Screen point of a canvas position.
    static engine::Vector2 Screen(engine::Vector2 canvasPos) { return canvasPos + engine::Vector2(540, 960); }

    void Frame(int n = 1) { Step(kFrame, n); }
    void Down(engine::Vector2 p) {
        engine::Input::BeginTouch(0, p);
        Frame();
    }
    void MoveTo(engine::Vector2 p) {
        engine::Input::MoveTouch(0, p);
        Frame();
    }
    void Up() {
        engine::Input::EndTouch(0);
        Frame();
    }
    // A touch from `from` through `path`, lifted at the last point.
    void Swipe(engine::Vector2 from, std::initializer_list<engine::Vector2> path) {
        Down(from);
        for (engine::Vector2 p : path) MoveTo(p);
        Up();
    }

    engine::EventSystem* events = nullptr;
    engine::GameObject* canvas = nullptr;
};

}  // namespace krel::test
