#pragma once
// A circular menu: a fixed set of item objects under a root placed on a
// circle and turned by vertical drags that begin inside a ring band. The
// scripts fill the items themselves.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

class UIAnnular : public engine::Behaviour {
public:
    ~UIAnnular() override { *alive_ = false; }
    void ChangeDataCount(int dataCount);
    bool IsDragging() const { return is_dragging; }
    void Layout();

    void Start() override;

    // Fields, in declared order.
    engine::Ref<engine::GameObject> dragRoot;
    engine::Ref<engine::GameObject> rootGo;
    engine::Ref<engine::GameObject> itemGo;
    int Radius = 5;
    float angle = 0;
    float angle1 = 0;
    float image_angle = -90;
    int data_count = 0;
    int view_count = 0;

private:
    float change_angle = 0;
    bool is_dragsuccess = false;

public:
    engine::Ref<engine::Canvas> canvas;
    engine::Vector2 rang;
    std::string child_root_name;

private:
    bool is_dragging = false;

    void OnBegin(engine::PointerEventData& e);
    void OnDragStep(engine::PointerEventData& e);
    void OnEnd(engine::PointerEventData& e);
    void Place(int j, float rotation, engine::Vector2 position);
    // The trigger's entries may outlive the menu.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    float ChangeAngle() const { return change_angle; }
    bool DragSucceeded() const { return is_dragsuccess; }
};
