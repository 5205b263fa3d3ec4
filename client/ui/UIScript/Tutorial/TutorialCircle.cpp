/*
 * Draws a dark cover with a round hole and shrinks that hole onto a target. FocusTarget measures
 * the target, writes the hole's centre to the material and starts DoAnime, which eases the radius
 * down frame by frame. The component and the painter meet only in the material: the component
 * writes "_Center" and "_Radius", and DrawCircleCover reads them back for each draw. Both values
 * are in the interface root's local space, so WordToCanvasPos converts positions before they are
 * stored. The radius in progress and its velocity live in fields, so just one shrink may run at a
 * time.
 */
#include "client/ui/UIScript/Tutorial/TutorialCircle.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cmath>
#include <limits>
#include <vector>

#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"
#include "engine/render/CanvasPainter.h"
#include "engine/render/Rasterizer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {
// Compared with a squared length, so it stands for a scale vector about 0.00001 long. A scale of
// 0.001 on each axis gives 0.000003 and still counts as visible.
constexpr float kZeroScaleSqr = 1e-10f;
const int kCenterId = engine::ShaderProperties::PropertyToID("_Center");
const int kRadiusId = engine::ShaderProperties::PropertyToID("_Radius");

// Equal within a millionth of the larger magnitude, or within a few of the smallest floats near zero.
bool RoughlyEqual(float a, float b) {
    // For 200 and 200.0001 the tolerance is 0.0002, so they count as equal. For two zeros the
    // floor of eight smallest floats keeps the strict comparison true.
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}
// The cover's shader: the image's colour everywhere but inside the circle ("_Center", "_Radius", in the interface
// root's space).
void DrawCircleCover(const engine::RasterTarget& target, const std::vector<engine::RasterVertex>& verts,
                     const std::vector<uint32_t>& indices, const engine::RasterState& state,
                     const engine::Material& material, const std::function<Vector2(Vector3)>& toPixels) {
    if (verts.empty() || !target.valid()) return;
    const engine::Vector4 c4 = material.GetVector(kCenterId);
    const float radius = material.GetFloat(kRadiusId);
    const Vector2 center = toPixels(Vector3(c4.x, c4.y, 0));
    // Measured by converting a second point one radius to the right, so that the scale in toPixels
    // applies to the radius too. If toPixels doubles lengths, a radius of 50 becomes 100 pixels.
    const float r = Vector2::Distance(center, toPixels(Vector3(c4.x + radius, c4.y, 0)));
    std::vector<engine::CoveredSpan> spans;
    engine::Rasterizer::CoverTriangles(verts.data(), verts.size(), indices.data(), indices.size(), state.clip, spans);
    // The whole cover takes the first vertex's colour; colours of the other vertices are not
    // blended in.
    const engine::Color32 color = verts[0].color;
    const uint32_t alpha = engine::Rasterizer::Div255(uint32_t(color.a) * state.alpha);
    for (const engine::CoveredSpan& s : spans) {
        if (s.y < 0 || s.y >= target.height) continue;
        // Distances run from pixel centres, hence the added half.
        const float dy = float(s.y) + 0.5f - center.y;
        uint8_t* row = target.pixels + size_t(s.y) * size_t(target.width) * 4;
        for (int x = std::max(s.x0, 0); x < std::min(s.x1, target.width); ++x) {
            const float dx = float(x) + 0.5f - center.x;
            // Squares are compared to save a root per pixel. With a radius of 0 the test is never
            // true, so the cover is painted without a hole.
            if (dx * dx + dy * dy < r * r) continue;
            engine::Rasterizer::BlendPixel(row + size_t(x) * 4, color, alpha);
        }
    }
}
}  // namespace

void TutorialCircle::Awake() {
    // The template gives the image a material of its own; the circle writes only that one.
    if (auto* image = GetComponent<engine::Image>()) _mat = image->material();
}

void TutorialCircle::OnDestroy() { anime_.Stop(); }

RectTransform* TutorialCircle::CanvasRect() {
    engine::GameObject* root = UIManager::UICanvasObj();
    if (!root) root = engine::GameObject::Find("UICanvas");
    return root ? dynamic_cast<RectTransform*>(root->transform()) : nullptr;
}

Vector2 TutorialCircle::WordToCanvasPos(Vector3 world) {
    Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(CanvasRect(), Vector2(world.x, world.y), nullptr,
                                                                     local);
    return local;
}

bool TutorialCircle::TargetHidden() const {
    const RectTransform* target = _targetRect.Get();
    return target && target->localScale().sqrMagnitude() < kZeroScaleSqr;
}

void TutorialCircle::SetRadius(float radius) {
    if (_mat) _mat->SetFloat(kRadiusId, radius);
}

// A radius of 0 closes the hole; the cover itself stays drawn.
void TutorialCircle::HideCirlce() { SetRadius(0); }

// Moves the centre only. The radius and a running shrink are left alone, so this can be called
// every frame while the hole is closing in.
void TutorialCircle::RefreshCenter() {
    RectTransform* target = _targetRect.Get();
    if (!target || !_mat) return;
    const Vector2 p = target->anchoredPosition();
    _mat->SetVector(kCenterId, engine::Vector4(p.x, p.y, 0, 0));
}

void TutorialCircle::FocusTarget() {
    RectTransform* target = _targetRect.Get();
    if (!target) return;
    if (TargetHidden()) {
        _radius = 0;
        HideCirlce();
        return;
    }
    _corners = target->GetWorldCorners();
    const Vector2 bl = WordToCanvasPos(_corners[0]);
    const Vector2 tr = WordToCanvasPos(_corners[2]);
    // Half the diagonal makes the circle reach the rectangle's corners: 160 by 120 gives 200 / 2 =
    // 100. With MaxRadius at 200, a target of 600 by 800 is cut from 500 to 200. A MaxRadius of 0
    // or less means no limit.
    _radius = Vector2::Distance(bl, tr) / 2;
    if (MaxRadius > 0) _radius = std::min(_radius, MaxRadius);

    // Corners run from bottom left through top left and top right to bottom right, so 0 to 3 spans
    // the width and 0 to 1 the height.
    const Vector3 middle(_corners[0].x + (_corners[3].x - _corners[0].x) / 2,
                         _corners[0].y + (_corners[1].y - _corners[0].y) / 2, 0);
    const Vector2 center = WordToCanvasPos(middle);
    if (_mat) _mat->SetVector(kCenterId, engine::Vector4(center.x, center.y, 0, 0));

    // Open over the whole screen first: as far as the farthest corner of the root.
    if (RectTransform* canvas = CanvasRect()) {
        for (const Vector3& c : canvas->GetWorldCorners())
            _curRadius = std::max(_curRadius, Vector2::Distance(center, WordToCanvasPos(c)));
    }
    SetRadius(_curRadius);

    // One shrink at a time: a second one would step the same radius twice a frame.
    anime_.Stop();
    anime_ = StartCoroutine(DoAnime(engine::Ref<TutorialCircle>(this)));
}

// Takes a Ref instead of using the object directly, and reads it again after each frame's wait,
// because the component may be destroyed while the routine is suspended.
engine::Routine TutorialCircle::DoAnime(engine::Ref<TutorialCircle> self) {
    if (!self) co_return;
    if (self->TargetHidden()) {
        self->HideCirlce();
        co_return;
    }
    for (;;) {
        TutorialCircle* c = self.Get();
        if (!c) co_return;
        const float next = engine::Mathf::SmoothDamp(c->_curRadius, c->_radius, c->_aniVelocity, c->AnimTime,
                                                     engine::Mathf::Infinity,
                                                     engine::Time::deltaTime());
        // Ends when a step hardly changes the radius, since the damping closes in on the goal in
        // ever smaller steps.
        if (RoughlyEqual(next, c->_curRadius)) co_return;
        c->_curRadius = next;
        c->SetRadius(next);
        co_await engine::NextFrame{};
    }
}

// True means that the cover takes the tap. The target's rectangle decides, not the drawn circle,
// so a tap inside the circle but beside the target is still caught.
bool TutorialCircle::IsRaycastLocationValid(Vector2 screenPoint, const engine::Camera* eventCamera) {
    RectTransform* target = _targetRect.Get();
    if (!IsHollowEvent || !target) return true;
    return !engine::RectTransformUtility::RectangleContainsScreenPoint(target, screenPoint, eventCamera);
}

void RegisterTutorialCircle() {
    engine::CanvasPainter::RegisterProgram("UI/TutorialCircle", DrawCircleCover);
    // Only the component's fields are guarded against a second registration; the draw program is
    // registered on each call.
    if (engine::ComponentRegistry::Instance().Find("TutorialCircle")) return;
    engine::RegisterComponentFields<TutorialCircle>("TutorialCircle", [](auto& field, auto& c) {
        field("_targetRect", c._targetRect);
        field("IsHollowEvent", c.IsHollowEvent);
        field("MaxRadius", c.MaxRadius);
        field("AnimTime", c.AnimTime);
    });
}
