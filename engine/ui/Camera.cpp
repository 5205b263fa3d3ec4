#include "engine/ui/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ScreenCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {
// Never destroyed: cameras held by static caches leave it at exit.
std::vector<Camera*>& Enabled() {
    static auto* list = new std::vector<Camera*>();
    return *list;
}
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Camera::Camera() = default;
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    return out;
}

Rect Camera::pixelRect() const {
    float w = target_ ? float(target_->width()) : float(Screen::width());
    float h = target_ ? float(target_->height()) : float(Screen::height());
    return Rect(viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h);
}
int Camera::pixelWidth() const { return int(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic_) {
        float h = orthographicSize_, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // View space looks down -z (the usual projection convention).
    return Matrix4x4::Scale(Vector3(1, 1, -1)) * transform()->worldToLocalMatrix();
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    Rect r = pixelRect();
    return Vector3(r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
    Rect r = pixelRect();
    return Vector3(r.x + p.x * r.width, r.y + p.y * r.height, p.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
    const Transform* t = transform();
    float halfH = orthographic_ ? orthographicSize_ : p.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * aspect();
    Vector3 local((p.x - 0.5f) * 2.0f * halfW, (p.y - 0.5f) * 2.0f * halfH, p.z);
    return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    const Transform* t = transform();
    Vector3 local = Quaternion::Inverse(t->rotation()) * (p - t->position());
    float halfH = orthographic_ ? orthographicSize_ : local.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * aspect();
    if (std::abs(halfH) < 1e-12f || std::abs(halfW) < 1e-12f) return Vector3(0.5f, 0.5f, local.z);
    return Vector3(local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }
Vector3 Camera::WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Ray Camera::ViewportPointToRay(Vector3 p) const {
    if (orthographic_) {
        Vector3 o = ViewportToWorldPoint(Vector3(p.x, p.y, near_));
        return Ray(o, transform()->forward());
    }
    Vector3 o = transform()->position();
    Vector3 through = ViewportToWorldPoint(Vector3(p.x, p.y, 1.0f));
    return Ray(ViewportToWorldPoint(Vector3(p.x, p.y, near_)), through - o);
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

void Camera::Render() {
    if (clearFlags_ == CameraClearFlags::SolidColor) {
        // Without a target the camera draws to the screen's frame.
        auto& px = target_ ? target_->pixels() : ScreenCapture::ScreenPixels();
        uint8_t c[4] = {ToByte(background_.r), ToByte(background_.g), ToByte(background_.b), ToByte(background_.a)};
        for (size_t i = 0; i + 3 < px.size(); i += 4) std::copy(c, c + 4, px.begin() + long(i));
    }
    rendered.Raise(this);
}

}  // namespace engine
