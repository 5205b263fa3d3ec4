#pragma once
// A screen rectangle in pixels (origin bottom left, as touch positions), given in units of the manager's design
// screen and scaled to the real one when made.
#include "engine/math/Vector2.h"

class GYRect {
public:
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    GYRect(float x, float y, float width, float height);
    // Placed so that `center` is its middle.
    GYRect(float width, float height, engine::Vector2 center);

    engine::Vector2 center() const { return {x + width / 2, y + height / 2}; }
    bool contains(engine::Vector2 p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }

private:
    void Scale();
};
