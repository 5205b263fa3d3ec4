#pragma once
// A fresh engine with the interface root from the built-in template, a 1080 x 2340 screen at 420 dpi, and helpers
// that put named raycast targets on the interface and drive fingers frame by frame.
#include <memory>
#include <string>
#include <vector>

#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Screen.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UIAreas.h"

namespace krel::test {

// Records what the manager hands it; its began step tracks the beginning touches.
class ProbeRecognizer : public GYAbstractGestureRecognizer {
public:
    bool takeTouches = false;
    int began = 0, moved = 0, ended = 0;
    std::vector<int> beganFingers;
    bool sawOnQUIX = false;
    std::string sawOnQUIXName;
    std::function<void(ProbeRecognizer&)> onBegan;

    bool touchesBegan(const GYTouchList& touches) override {
        ++began;
        sawOnQUIX = isOnQUIX;
        sawOnQUIXName = isOnQUIX_Obj.Get() ? isOnQUIX_Obj.Get()->name() : "";
        for (const auto& t : touches) {
            if (t->phase != engine::TouchPhase::Began) continue;
            beganFingers.push_back(t->fingerId);
            _trackingTouches.push_back(t);
        }
        setState(GYGestureRecognizerState::Began);
        if (onBegan) onBegan(*this);
        return takeTouches;
    }
    void touchesMoved(const GYTouchList&) override { ++moved; }
    void touchesEnded(const GYTouchList&) override {
        ++ended;
        setState(GYGestureRecognizerState::FailedOrEnded);
    }
    void fireRecognizedEvent() override {}

protected:
    const char* className() const override { return "ProbeRecognizer"; }
};

class GestureFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Fresh();
    }
    void TearDown() override {
        UIManager::ResetForTests();
        engine::Resources::SetRoot("");
        engine::Input::ResetForTests();
        engine::Screen::ResetForTests();
        engine::LayerMask::ResetLayers();
        EngineFixture::TearDown();
    }
    void Fresh() {
        UIManager::ResetForTests();
        loop().Reset();
        engine::Screen::ResetForTests();
        engine::Input::ResetForTests();
        engine::LayerMask::ResetLayers();
        engine::Resources::SetRoot(SourceDir() + "/sample/packaged/Resources");
        engine::Prototype::InstallAssetReader();
        RegisterUIComponents();
    }

    // The interface root, made on first use.
    engine::GameObject* UICanvas() {
        UIManager::GetInst();
        if (!UIManager::UICanvasObj()) {
            for (const auto& line : log->Messages()) ADD_FAILURE() << line;
        }
        return UIManager::UICanvasObj();
    }
    // A raycast target on the interface covering the fraction (x0, y0)-(x1, y1) of the screen; later ones lie on top.
    engine::GameObject* UIArea(const char* name, float x0, float y0, float x1, float y1, bool button = false) {
        return MakeUIArea(UICanvas()->transform(), name, x0, y0, x1, y1, button);
    }

    template <class R>
    std::shared_ptr<R> Add(std::shared_ptr<R> r) {
        Gestry::addGestureRecognizer(r);
        return r;
    }

    static void Down(int finger, engine::Vector2 p) { engine::Input::BeginTouch(finger, p); }
    static void Move(int finger, engine::Vector2 p) { engine::Input::MoveTouch(finger, p); }
    static void Up(int finger) { engine::Input::EndTouch(finger); }
    bool Logged(const std::string& part) { return log->CountPart(part) > 0; }
};

}  // namespace krel::test
