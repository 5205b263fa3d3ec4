#pragma once
// Scroll views built in code for the grouped, variable-size, ring and
// virtual lists: a view centred on the 1080 x 1920 screen, its content
// hanging from the view's top-left corner, and inactive item templates.
#include <string>

#include "ListFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"

namespace krel::test {

class ListTwoFixture : public ListFixture {
protected:
    // The holder goes with the scene (tables of cases set the scene up anew).
    void TearDown() override {
        holder_ = nullptr;
        ListFixture::TearDown();
    }
    // A holder that stays inactive until the test has set its components up.
    engine::GameObject* Holder() {
        if (!holder_) {
            holder_ = Rect("Holder", canvas->gameObject());
            RT(holder_)->SetAnchors(engine::Vector2(0, 0), engine::Vector2(1, 1));
            RT(holder_)->SetSizeDelta(engine::Vector2::zero);
            holder_->SetActive(false);
        }
        return holder_;
    }
    void Activate() {
        Holder()->SetActive(true);
        engine::Canvas::ForceUpdateCanvases();
    }
    // A `w` x `h` view (with an image to catch the pointer) centred on the screen.
    engine::GameObject* MakeView(const char* name, float w, float h) {
        engine::GameObject* view = Rect(name, Holder());
        RT(view)->SetSizeDelta(engine::Vector2(w, h));
        view->AddComponent<engine::Image>();
        return view;
    }
    // The content under `parent`, its pivot and anchors at the parent's top-left corner.
    static engine::RectTransform* MakeContent(engine::GameObject* parent, engine::Vector2 size) {
        engine::GameObject* c = Rect("Content", parent);
        RT(c)->SetAnchors(engine::Vector2(0, 1), engine::Vector2(0, 1));
        RT(c)->SetPivot(engine::Vector2(0, 1));
        RT(c)->SetSizeDelta(size);
        RT(c)->SetAnchoredPosition(engine::Vector2::zero);
        return RT(c);
    }
    // An inactive template with its pivot and anchors at the top-left corner.
    engine::GameObject* MakeTemplate(const char* name, engine::Vector2 size) {
        engine::GameObject* t = Rect(name, canvas->gameObject());
        RT(t)->SetAnchors(engine::Vector2(0, 1), engine::Vector2(0, 1));
        RT(t)->SetPivot(engine::Vector2(0, 1));
        RT(t)->SetSizeDelta(size);
        t->SetActive(false);
        return t;
    }
    // A press at `from`, past the (zero) threshold, then a move by `delta` in one more frame.
    void DragBy(engine::Vector2 from, engine::Vector2 delta) {
        engine::Input::BeginTouch(0, from);
        Step(kFrame);
        engine::Input::MoveTouch(0, from + engine::Vector2(0, 0.5f));
        Step(kFrame);
        engine::Input::MoveTouch(0, from + engine::Vector2(0, 0.5f) + delta);
        Step(kFrame);
    }
    void Release() {
        engine::Input::EndTouch(0);
        Step(kFrame);
    }

    static constexpr engine::Vector2 kCentre{540, 960};

private:
    engine::GameObject* holder_ = nullptr;
};

}  // namespace krel::test
