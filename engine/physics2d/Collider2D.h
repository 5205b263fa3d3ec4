#pragma once
// Base of the 2D colliders: shapes on the transform's XY plane (z is ignored), placed by its position,
// rotation about z and scale. They take part in queries while enabled on an active object.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine {

class Collider2D : public Behaviour {
public:
    Collider2D();
    ~Collider2D() override;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 v) { offset_ = v; }
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool v) { isTrigger_ = v; }

    // Whether a world point (its x and y) lies inside, edges included.
    bool OverlapPoint(Vector2 point) const;
    // The first crossing of the segment a-b with the outline, as the fraction along it (0 when a lies inside).
    bool Segment(Vector2 a, Vector2 b, float& fraction, Vector2& normal) const;

    void OnEnable() override;
    void OnDisable() override;
    // The enabled colliders in creation order.
    static const std::vector<Collider2D*>& All();

protected:
    // The outlines in world space: closed polygons; a circle answers its centre and radius instead.
    virtual void WorldOutlines(std::vector<std::vector<Vector2>>& out) const = 0;
    virtual bool WorldCircle(Vector2& center, float& radius) const { return false; }
    Vector2 ToWorld(Vector2 local) const;

private:
    template <class F, class C>
    friend void DeclareCollider2DFields(F& field, C& c);
    Vector2 offset_;
    bool isTrigger_ = false;
    bool listed_ = false;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 v) { size_ = v; }

protected:
    void WorldOutlines(std::vector<std::vector<Vector2>>& out) const override;

private:
    template <class F, class C>
    friend void DeclareBoxCollider2DFields(F& field, C& c);
    Vector2 size_{1, 1};
};

// The radius scales by the larger of the x and y scale.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float v) { radius_ = v; }

protected:
    void WorldOutlines(std::vector<std::vector<Vector2>>& out) const override {}
    bool WorldCircle(Vector2& center, float& radius) const override;

private:
    template <class F, class C>
    friend void DeclareCircleCollider2DFields(F& field, C& c);
    float radius_ = 0.5f;
};

// One or more closed paths of local points; a point is inside by the even-odd rule over all paths (holes work).
class PolygonCollider2D : public Collider2D {
public:
    int pathCount() const { return int(paths_.size()); }
    void SetPathCount(int n);
    std::vector<Vector2> GetPath(int index) const;
    void SetPath(int index, std::vector<Vector2> points);
    // The first path.
    std::vector<Vector2> points() const { return paths_.empty() ? std::vector<Vector2>{} : paths_[0]; }
    void SetPoints(std::vector<Vector2> points);
    const std::vector<std::vector<Vector2>>& paths() const { return paths_; }

protected:
    void WorldOutlines(std::vector<std::vector<Vector2>>& out) const override;

private:
    friend struct PolygonCollider2DFields;
    std::vector<std::vector<Vector2>> paths_;
};

}  // namespace engine
