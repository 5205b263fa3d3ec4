#pragma once
// A camera path: Bezier segments between the point children, evaluated by a
// parameter that runs along the path in proportion to its approximate length,
// with the points' orientations interpolated alongside.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

class BezierPoint;

class BezierCurve : public engine::Behaviour {
public:
    static inline float SplinePointSize = 0.021f;
    static inline float FrustrumSize = 0.3f;
    static inline float CornerSize = 0.01f;

    // Null when out of range.
    BezierPoint* operator[](int index) const;
    bool TryGetPointByIndex(int index, BezierPoint*& point) const;
    int pointCount() const { return int(points.size()); }
    BezierPoint* lastPt() const;
    std::vector<engine::Ref<BezierPoint>>& GetPoints() { return points; }
    std::vector<engine::Ref<BezierPoint>> GetAnchorPoints() const { return points; }
    int GetPointIndex(const BezierPoint* point) const;

    float length();
    bool close() const { return _close; }
    void SetClose(bool v);
    void SetDirty();

    void AddPoint(BezierPoint* point);
    BezierPoint* AddPointAt(engine::Vector3 position, bool isLocal);
    void ClearPoint();
    void ModifyPoint(int index, engine::Vector3 position, engine::Vector3 handle1, engine::Vector3 handle2, bool isLocal);
    // Drops a point from the list (a point moving to another curve).
    void RemovePoint(const BezierPoint* point);

    engine::Vector3 GetPointAt(float t, engine::Vector3& direction);

    static engine::Vector3 GetPoint(const BezierPoint* p1, const BezierPoint* p2, float t, engine::Vector3& direction);
    static engine::Vector3 GetCubicCurvePoint(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                              engine::Vector3 p4, float t);
    static engine::Vector3 GetQuadraticCurvePoint(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, float t);
    static engine::Vector3 GetLinearPoint(engine::Vector3 p1, engine::Vector3 p2, float t);
    static engine::Vector3 GetCatmullRomCurvePoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                   engine::Vector3 p3, float t);
    // A Bezier curve of any degree over the control points; zero for none.
    static engine::Vector3 GetPoint(float t, std::span<const engine::Vector3> points);
    static engine::Vector3 GetPoint(float t, std::initializer_list<engine::Vector3> points) {
        return GetPoint(t, std::span<const engine::Vector3>(points.begin(), points.size()));
    }
    static float ApproximateLength(const BezierPoint* p1, const BezierPoint* p2, int resolution = 10);
    static double BinomialCoefficient(int i, int n);
    static double Factoral(int n);

    int32_t resolution = 30;
    bool dirty = true;
    engine::Color drawColor{1, 1, 1, 1};
    bool _close = false;
    float _length = 0;
    std::vector<engine::Ref<BezierPoint>> points;
    bool EnableFieldOfViewFlag = true;
    float FrustrumSizeSlider = 0.5f;

private:
    // Each segment's share of the length, as the walk computes it, kept while
    // nothing it depends on changed.
    struct ShareCache {
        std::vector<float> shares;  // open segments, then the closing one
        std::vector<engine::Matrix4x4> worlds;
        std::vector<const BezierPoint*> ids;
        uint64_t version = 0;
        uint64_t transformMark = 0;
        int32_t resolution = 0;
        float length = 0;
        bool closed = false;
        bool valid = false;
    };
    bool SharesValid(float len);
    bool BuildShares(float len);
    float Share(size_t segment, float len) const;

    uint64_t version_ = 1;
    ShareCache cache_;
};
