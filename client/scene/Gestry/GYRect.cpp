/*
 * Scales design-unit rectangles to the screen: at 640x360 with a 320x180 design, x = 10 becomes
 * 20. Without a manager the units stay as given.
 */
#include "client/scene/Gestry/GYRect.h"

#include "client/scene/Gestry/Gestry.h"

GYRect::GYRect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) { Scale(); }

GYRect::GYRect(float w, float h, engine::Vector2 c) : x(c.x - w / 2), y(c.y - h / 2), width(w), height(h) { Scale(); }

void GYRect::Scale() {
    Gestry* g = Gestry::instance();
    const engine::Vector2 s = g ? g->runtimeScaleModifier : engine::Vector2(1, 1);
    x *= s.x;
    width *= s.x;
    y *= s.y;
    height *= s.y;
}
