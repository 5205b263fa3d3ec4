/*
 * Converts points and rays between world, viewport and screen space, and keeps the list of enabled
 * cameras. The conversions take their matrices and factors from one cache per camera: Cached
 * compares the lens version, the output size and the transform's matrix with those of the last
 * build, and Refresh rebuilds on a difference. Code that changes a lens setting must therefore
 * raise lensVersion_, or old matrices stay in use. Settings that cannot project mark the cache
 * degenerate, and the conversions then take separate branches. Render hands over to an installed
 * handler or does a plain clear itself.
 */
#include "engine/ui/Camera.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdint>

#include "engine/content/ScreenCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
// The render pipeline, once it is there.
std::function<void(Camera&)>& RenderHandler() {
    // Created on first use and never destroyed, so it can be reached during static setup and at
    // exit.
    static std::function<void(Camera&)>* h = new std::function<void(Camera&)>;
    return *h;
}
void (*enableHook)() = nullptr;
}  // namespace

namespace {
// Never destroyed: cameras held by static caches leave it at exit.
std::vector<Camera*>& Enabled() {
    static auto* list = new std::vector<Camera*>();
    return *list;
}
// Clamps first, then rounds to nearest: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Camera::Camera() = default;
// The list holds raw pointers, so a camera must leave it before its memory goes, even if OnDisable
// did not run.
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
    if (enableHook) enableHook();
    // The search keeps a camera from being listed twice if it is enabled again without a disable.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Camera::OnDisable() { std::erase(Enabled(), this); }

// The first match in the order of enabling wins; depth plays no part. Null when no active camera
// has the tag.
Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Lower depth comes first, and the stable sort keeps cameras of equal depth in the order they
    // were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    return out;
}

void Camera::SetRect(Rect r) {
    // An unchanged rectangle leaves lensVersion_ alone, so setting the same value every frame does
    // not force a rebuild.
    if (r.x == viewport_.x && r.y == viewport_.y && r.width == viewport_.width && r.height == viewport_.height) return;
    viewport_ = r;
    ++lensVersion_;
}

void Camera::SetTargetTexture(std::shared_ptr<RenderTexture> t) {
    // Only the pointer is compared. A texture that changes its size is noticed in Cached, which
    // checks width and height.
    if (t == target_) return;
    target_ = std::move(t);
    ++lensVersion_;
}

// Copies the settings but not the pose, and shares the target texture rather than duplicating it.
// The cache is not copied; the version bump makes the next conversion rebuild it.
void Camera::CopyFrom(const Camera& other) {
    if (&other == this) return;
    orthographic_ = other.orthographic_;
    orthographicSize_ = other.orthographicSize_;
    fieldOfView_ = other.fieldOfView_;
    near_ = other.near_;
    far_ = other.far_;
    aspect_ = other.aspect_;
    viewport_ = other.viewport_;
    depth_ = other.depth_;
    cullingMask_ = other.cullingMask_;
    clearFlags_ = other.clearFlags_;
    background_ = other.background_;
    target_ = other.target_;
    type_ = other.type_;
    renderType_ = other.renderType_;
    postProcessing_ = other.postProcessing_;
    ++lensVersion_;
}

// The viewport is a fraction of the target or, without one, of the screen: x 0.5 and width 0.5 on
// 1920 pixels give x 960 and width 960.
Rect Camera::pixelRect() const {
    float w = target_ ? float(target_->width()) : float(Screen::width());
    float h = target_ ? float(target_->height()) : float(Screen::height());
    return Rect(viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h);
}
int Camera::pixelWidth() const { return int(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    // A positive aspect_ overrides the shape of the pixel rectangle; otherwise it follows that
    // shape, with 1 for an empty height.
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

namespace {
// Bitwise: cheaper than sixteen float compares, and a NaN still matches itself.
bool SameBits(const Matrix4x4& a, const Matrix4x4& b) {
    uint32_t diff = 0;
    // 0.0 and -0.0 count as different here, which costs no more than an extra rebuild.
    for (int i = 0; i < 16; ++i) diff |= std::bit_cast<uint32_t>(a.m[i]) ^ std::bit_cast<uint32_t>(b.m[i]);
    return diff == 0;
}
}  // namespace

// Returns a reference to the camera's single cache, so a later call may overwrite what it shows.
inline const Camera::Cache& Camera::Cached() const {
    Cache& c = cache_;
    // Comparing the world matrix itself also catches moves of a parent, with no notice needed from
    // the transform.
    const Matrix4x4& world = gameObject()->transform()->localToWorldMatrix();
    const int tw = target_ ? target_->width() : -1, th = target_ ? target_->height() : -1;
    // The screen is read only when no target decides the size.
    const uint64_t screen = target_ ? 0 : Screen::sizeVersion();
    if (c.valid && c.lensVersion == lensVersion_ && c.screenVersion == screen && c.targetWidth == tw &&
        c.targetHeight == th && SameBits(c.transformKey, world)) [[likely]]
        return c;
    return Refresh(world, screen, tw, th);
}

const Camera::Cache& Camera::Refresh(const Matrix4x4& world, uint64_t screen, int tw, int th) const {
    Cache& c = cache_;
    // The keys are stored before Rebuild because it compares them with the reported ones to decide
    // whether to log.
    c.transformKey = world;
    c.lensVersion = lensVersion_;
    c.screenVersion = screen;
    c.targetWidth = tw;
    c.targetHeight = th;
    Rebuild(c);
    c.valid = true;
    return c;
}

void Camera::Rebuild(Cache& c) const {
    const Transform* t = transform();
    c.pixels = pixelRect();
    c.aspect = aspect();
    c.orthographic = orthographic_;
    c.position = t->position();
    const Quaternion rot = t->rotation();
    c.forward = rot * Vector3::forward;
    // Scale is left out on purpose of the pose: with Vector3::one a scaled object does not stretch
    // its camera's view.
    c.cameraToWorld = Matrix4x4::TRS(c.position, rot, Vector3::one);
    // The inverse of a rigid pose: move back, then rotate back. For an unrotated camera at z = -10
    // the world origin becomes (0, 0, 10), so depth is positive in front.
    c.worldToLocal = Matrix4x4::TRS(Vector3::zero, Quaternion::Inverse(rot), Vector3::one) *
                     Matrix4x4::Translate(-c.position);
    // The view matrix looks down negative z, so the same origin has z = -10 here. The conversions
    // below use worldToLocal instead.
    c.worldToCamera = Matrix4x4::Scale(Vector3(1, 1, -1)) * c.worldToLocal;

    // A NaN fails these comparisons too. At 180 degrees the tangent of the half angle has no
    // finite value.
    const bool lensOk = orthographic_ ? orthographicSize_ > 0 && std::isfinite(orthographicSize_)
                                      : fieldOfView_ > 0 && fieldOfView_ < 180 && std::isfinite(fieldOfView_);
    const bool rectOk = c.pixels.width > 0 && c.pixels.height > 0 && std::isfinite(c.pixels.width) &&
                        std::isfinite(c.pixels.height);
    const bool clipOk = std::isfinite(near_) && std::isfinite(far_) && near_ < far_;
    const bool poseOk = Finite(c.position) && Finite(c.forward);
    c.degenerate = !(lensOk && rectOk && clipOk && poseOk && std::isfinite(c.aspect) && c.aspect > 0);
    // The factors and screen matrices further down are not written in this case and may hold
    // values of an earlier build, so code must test degenerate before using them.
    if (c.degenerate) {
        c.halfHeightPerDepth = c.halfHeight = 0;
        c.projection = Matrix4x4::identity;
        if (!poseOk) {
            // ViewportToWorld and ViewportRay build their degenerate answers from these two.
            c.position = Vector3::zero;
            c.forward = Vector3::forward;
        }
        // Once per settings, not per move of the camera.
        if (reportedLens_ != c.lensVersion || reportedScreen_ != c.screenVersion || reportedWidth_ != c.targetWidth ||
            reportedHeight_ != c.targetHeight) {
            reportedLens_ = c.lensVersion;
            reportedScreen_ = c.screenVersion;
            reportedWidth_ = c.targetWidth;
            reportedHeight_ = c.targetHeight;
            Log::Error("Camera " + gameObject()->name() +
                       ": its settings cannot project (empty pixel rectangle, field of view or orthographic size "
                       "<= 0, or near >= far); conversions answer the view centre",
                       this);
        }
        return;
    }
    // Half the view's height at depth 1: a field of view of 90 degrees gives 1, so at depth 10 the
    // view reaches 10 up and 10 down.
    c.halfHeightPerDepth = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    c.halfHeight = orthographicSize_;
    const float half = orthographic_ ? c.halfHeight : c.halfHeightPerDepth;
    // Scales the half height to half a viewport, so the top edge lands on 0.5 + 0.5 = 1.
    c.toViewportY = 0.5f / half;
    c.toViewportX = c.toViewportY / c.aspect;
    c.invPixelWidth = 1.0f / c.pixels.width;
    c.invPixelHeight = 1.0f / c.pixels.height;
    // Screen to view: x_view = (sx - r.x) / W * 2 h a - h a, with h the half height per depth.
    const Rect& r = c.pixels;
    const float hx = 2.0f * half * c.aspect * c.invPixelWidth, hy = 2.0f * half * c.invPixelHeight;
    // Made for input (sx, sy, 1): the offsets sit in column 2, where MultiplyVector still applies
    // them while it ignores the camera's translation. With half 1, aspect 2 and 200 pixels from x
    // = 0, hx is 0.02 and sx = 200 gives 4 - 2 = 2, the right edge.
    Matrix4x4 screenToView = Matrix4x4::identity;
    screenToView(0, 0) = hx;
    screenToView(0, 2) = -r.x * hx - half * c.aspect;
    screenToView(1, 1) = hy;
    screenToView(1, 2) = -r.y * hy - half;
    c.screenToDirection = c.cameraToWorld * screenToView;
    // View to screen: sx = r.x + W (x * kx / z + 0.5), times z.
    Matrix4x4 viewToScreen = Matrix4x4::identity;
    // Column 2 multiplies the offset by depth, so the later division by z restores it. In the same
    // 200-pixel view the factor is 50 and the offset 100: x = 4 at z = 2 gives 400, and 400 / 2 =
    // 200.
    viewToScreen(0, 0) = r.width * c.toViewportX;
    viewToScreen(0, 2) = r.x + 0.5f * r.width;
    viewToScreen(1, 1) = r.height * c.toViewportY;
    viewToScreen(1, 2) = r.y + 0.5f * r.height;
    c.worldToScreen = viewToScreen * c.worldToLocal;
    if (orthographic_) {
        // The orthographic size is half the height: size 5 with aspect 1.6 spans 16 by 10 units.
        const float h = orthographicSize_, w = h * c.aspect;
        c.projection = Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
    } else {
        c.projection = Matrix4x4::Perspective(fieldOfView_, c.aspect, near_, far_);
    }
}

Matrix4x4 Camera::projectionMatrix() const { return Cached().projection; }
bool Camera::degenerate() const { return Cached().degenerate; }
Matrix4x4 Camera::worldToCameraMatrix() const { return Cached().worldToCamera; }

Vector3 Camera::ToViewport(const Cache& c, Vector3 p) {
    const Rect& r = c.pixels;
    // Divides afresh because the stored inverses are not valid here; an empty side answers 0.
    if (c.degenerate) return Vector3(r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z);
    return Vector3((p.x - r.x) * c.invPixelWidth, (p.y - r.y) * c.invPixelHeight, p.z);
}

Vector3 Camera::FromViewport(const Cache& c, Vector3 p) {
    const Rect& r = c.pixels;
    return Vector3(r.x + p.x * r.width, r.y + p.y * r.height, p.z);
}

// p.z is the depth along the view direction, not the distance to the point. With a 90 degree field
// of view and aspect 2, viewport (1, 0.5) at depth 10 is (20, 0, 10) in the camera's space.
Vector3 Camera::ViewportToWorld(const Cache& c, Vector3 p) {
    if (c.degenerate) return c.position + c.forward * p.z;
    const float halfH = c.orthographic ? c.halfHeight : p.z * c.halfHeightPerDepth;
    const float halfW = halfH * c.aspect;
    return c.cameraToWorld.MultiplyPoint3x4(Vector3((p.x - 0.5f) * 2.0f * halfW, (p.y - 0.5f) * 2.0f * halfH, p.z));
}

Vector3 Camera::WorldToViewport(const Cache& c, Vector3 p) {
    const Vector3 local = c.worldToLocal.MultiplyPoint3x4(p);
    // Tested after the transform, so the answer still carries the point's depth.
    if (c.degenerate) return Vector3(0.5f, 0.5f, local.z);
    if (c.orthographic) return Vector3(local.x * c.toViewportX + 0.5f, local.y * c.toViewportY + 0.5f, local.z);
    // On the camera's plane a point has no place on the screen: the centre.
    if (std::abs(local.z * c.halfHeightPerDepth * std::min(c.aspect, 1.0f)) < 1e-12f) return Vector3(0.5f, 0.5f, local.z);
    // Behind the camera inv is negative and x and y come out mirrored, so callers must look at the
    // sign of z.
    const float inv = 1.0f / local.z;
    return Vector3(local.x * inv * c.toViewportX + 0.5f, local.y * inv * c.toViewportY + 0.5f, local.z);
}

Ray Camera::ViewportRay(const Cache& c, Vector3 p) const {
    if (c.degenerate) return Ray(c.position, c.forward);
    // Orthographic rays are parallel: the viewport point moves the origin on the near plane, not
    // the direction.
    if (c.orthographic) return Ray(ViewportToWorld(c, Vector3(p.x, p.y, near_)), c.forward);
    const Vector3 dir = c.cameraToWorld.MultiplyVector(
        Vector3((p.x - 0.5f) * 2.0f * c.halfHeightPerDepth * c.aspect, (p.y - 0.5f) * 2.0f * c.halfHeightPerDepth, 1.0f));
    // dir has depth 1 along the view, so dir * near_ ends on the near plane at any angle.
    // Normalised first, it would fall short of the plane towards the edges.
    return Ray(c.position + dir * near_, dir);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const { return ToViewport(Cached(), p); }
Vector3 Camera::ViewportToScreenPoint(Vector3 p) const { return FromViewport(Cached(), p); }
Vector3 Camera::ViewportToWorldPoint(Vector3 p) const { return ViewportToWorld(Cached(), p); }
Vector3 Camera::WorldToViewportPoint(Vector3 p) const { return WorldToViewport(Cached(), p); }

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
    const Cache& c = Cached();
    return ViewportToWorld(c, ToViewport(c, p));
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    const Cache& c = Cached();
    // worldToScreen scales its offsets by depth and needs the division by z, so it serves
    // perspective only.
    if (c.degenerate || c.orthographic) return FromViewport(c, WorldToViewport(c, p));
    const Vector3 s = c.worldToScreen.MultiplyPoint3x4(p);
    // The same limit as in WorldToViewport, so both ways answer the centre for the same points.
    if (std::abs(s.z * c.halfHeightPerDepth * std::min(c.aspect, 1.0f)) < 1e-12f)
        return FromViewport(c, Vector3(0.5f, 0.5f, s.z));
    const float inv = 1.0f / s.z;
    return Vector3(s.x * inv, s.y * inv, s.z);
}

Ray Camera::ViewportPointToRay(Vector3 p) const { return ViewportRay(Cached(), p); }

Ray Camera::ScreenPointToRay(Vector3 p) const {
    const Cache& c = Cached();
    if (c.degenerate || c.orthographic) return ViewportRay(c, ToViewport(c, p));
    // One matrix replaces the detour through the viewport; p.z has no effect on the ray.
    const Vector3 dir = c.screenToDirection.MultiplyVector(Vector3(p.x, p.y, 1.0f));
    return Ray(c.position + dir * near_, dir);
}

// Shared by all cameras. An empty function brings back the plain clear in Render.
void Camera::SetRenderHandler(std::function<void(Camera&)> handler) { RenderHandler() = std::move(handler); }
// Called at each later enable; cameras enabled before this are not reported to the hook.
void Camera::SetEnableHook(void (*hook)()) { enableHook = hook; }

void Camera::Render() {
    if (auto& h = RenderHandler()) {
        // The handler takes over completely: neither the clear nor the rendered event below
        // happens here.
        h(*this);
        return;
    }
    if (clearFlags_ == CameraClearFlags::SolidColor) {
        // Without a target the camera draws to the screen's frame.
        auto& px = target_ ? target_->pixels() : ScreenCapture::ScreenPixels();
        uint8_t c[4] = {ToByte(background_.r), ToByte(background_.g), ToByte(background_.b), ToByte(background_.a)};
        // Four bytes per pixel; the i + 3 bound keeps the copy inside a buffer whose size is not a
        // multiple of four.
        for (size_t i = 0; i + 3 < px.size(); i += 4) std::copy(c, c + 4, px.begin() + long(i));
    }
    rendered.Raise(this);
}

}  // namespace engine
