#pragma once
// A light. Lights are kept in creation order; a camera sees the directional
// ones always and the others while their range touches its view.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Behaviour {
public:
    Light();
    ~Light() override;

    LightType type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float v) { intensity_ = v; }
    float bounceIntensity() const { return bounce_; }
    void SetBounceIntensity(float v) { bounce_ = v; }
    float range() const { return range_; }
    void SetRange(float v) { range_ = v; }
    float spotAngle() const { return spotAngle_; }
    void SetSpotAngle(float v) { spotAngle_ = v; }
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int m) { cullingMask_ = m; }
    float shadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float v) { shadowStrength_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

    // Every light that exists, in creation order.
    static const std::vector<Light*>& All();

private:
    LightType type_ = LightType::Point;
    Color color_ = Color::white;
    float intensity_ = 1;
    float bounce_ = 1;
    float range_ = 10;
    float spotAngle_ = 30;
    int cullingMask_ = -1;
    float shadowStrength_ = 1;
};

}  // namespace engine
