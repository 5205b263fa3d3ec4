#pragma once
// A rectangle dragged inside a viewport that reports which scene object on
// the sweep layers lies under the finger (to drop an interface item onto
// something in the 3D scene). The callbacks get `FstParam` first.
#include <functional>

#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaValue.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class UIDragCtrl : public engine::UIBehaviour,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
public:
    using Param = engine::lua::LuaValue;
    using SweepCallback = std::function<void(const Param&, engine::Transform*)>;
    using ParamCallback = std::function<void(const Param&)>;

    engine::LayerMask SweepLayer;
    engine::Ref<engine::RectTransform> Viewport;
    engine::Ref<engine::RectTransform> _rectTrans;
    Param FstParam;
    SweepCallback OnSweepObject;
    ParamCallback OnDragEnd;
    ParamCallback OnDragging;
    ParamCallback OnDragBegin;
    bool isActive = true;
    engine::Ref<engine::Camera> _sceneCam;
    engine::Vector2 BeginPosition;
    engine::Vector2 _beginPoint;
    engine::Ref<engine::Transform> _prevTarget;

    void Awake() override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // The cached camera, else the camera module's real one, else the main camera.
    engine::Camera* SceneCamera();

private:
    engine::RectTransform* DraggedRect();
};
