#pragma once
// One point of a camera path: a child object of the curve with two handles in
// its own space and the camera orientation wanted at this point.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

class BezierCurve;

class BezierPoint : public engine::Behaviour {
public:
    enum class HandleStyle { Connected = 0, Broken = 1, None = 2 };

    BezierCurve* curve() const { return _curve.Get(); }
    // Leaves the old curve (if any) and joins the end of the new one.
    void SetCurve(BezierCurve* c);

    engine::Vector3 direction() const { return _direction; }
    void SetDirection(engine::Vector3 v);
    engine::Vector3 handle1() const { return _handle1; }
    void SetHandle1(engine::Vector3 v);
    engine::Vector3 handle2() const { return _handle2; }
    void SetHandle2(engine::Vector3 v);

    engine::Vector3 position() const;
    void SetPosition(engine::Vector3 v);
    engine::Vector3 localPosition() const;
    void SetLocalPosition(engine::Vector3 v);
    engine::Vector3 globalHandle1() const;
    void SetGlobalHandle1(engine::Vector3 v);
    engine::Vector3 globalHandle2() const;
    void SetGlobalHandle2(engine::Vector3 v);

    // Notices a moved point object once per frame.
    void Update() override;

    engine::Ref<BezierCurve> _curve;
    HandleStyle handleStyle = HandleStyle::Connected;
    engine::Vector3 _direction{0, 0, 0};
    engine::Vector3 _handle1{0, 0, 0};
    engine::Vector3 _handle2{0, 0, 0};
    engine::Vector3 lastPosition{0, 0, 0};

private:
    void MarkCurveDirty();
};
