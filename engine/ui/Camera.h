#pragma once
// A camera: orthographic or perspective projection of the world onto the
// screen (or its target texture). Headless: rendering clears the target to
// the background colour and hands the frame to whoever listens.
//
// The matrices and what the conversions need of them are cached until the
// transform, a lens setting or the screen size changes; every conversion
// checks that first, so a moved camera or a new screen is never seen stale.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/RenderTexture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// What a camera is for: the game's own, an editor's scene view, a preview.
enum class CameraType { Game = 1, SceneView = 2, Preview = 4 };
// A base camera draws its own picture; an overlay draws over a base camera's.
enum class CameraRenderType { Base = 0, Overlay = 1 };

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool v) { Lens(orthographic_, v); }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float v) { Lens(orthographicSize_, v); }
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float v) { Lens(fieldOfView_, v); }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float v) { Lens(near_, v); }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float v) { Lens(far_, v); }
    // Width over height of the pixel rectangle unless set.
    float aspect() const;
    void SetAspect(float v) { Lens(aspect_, v); }
    void ResetAspect() { Lens(aspect_, 0.0f); }
    // Normalised viewport rectangle.
    Rect rect() const { return viewport_; }
    void SetRect(Rect r);
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float depth() const { return depth_; }
    void SetDepth(float v) { depth_ = v; }
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int v) { cullingMask_ = v; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags v) { clearFlags_ = v; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> t);
    CameraType cameraType() const { return type_; }
    void SetCameraType(CameraType v) { type_ = v; }
    CameraRenderType renderType() const { return renderType_; }
    void SetRenderType(CameraRenderType v) { renderType_ = v; }
    // The render pipeline's per-camera post-processing switch.
    bool renderPostProcessing() const { return postProcessing_; }
    void SetRenderPostProcessing(bool v) { postProcessing_ = v; }

    // Every setting of `other` (lens, viewport, depth, mask, clearing,
    // target, kind, render type, post-processing); not the transform.
    void CopyFrom(const Camera& other);

    // The identity for a camera whose settings cannot project.
    Matrix4x4 projectionMatrix() const;
    // View space looks down -z; the transform's scale does not count.
    Matrix4x4 worldToCameraMatrix() const;
    // Whether the settings cannot project (empty pixel rectangle, field of
    // view or orthographic size <= 0, near >= far). Such a camera answers the
    // view centre, rays along its forward, and logs one error line per
    // settings change.
    bool degenerate() const;

    // Screen points are pixels with z the distance along the view.
    Vector3 ScreenToViewportPoint(Vector3 p) const;
    Vector3 ViewportToScreenPoint(Vector3 p) const;
    Vector3 ViewportToWorldPoint(Vector3 p) const;
    Vector3 WorldToViewportPoint(Vector3 p) const;
    Vector3 ScreenToWorldPoint(Vector3 p) const;
    Vector3 WorldToScreenPoint(Vector3 p) const;
    Ray ScreenPointToRay(Vector3 p) const;
    Ray ViewportPointToRay(Vector3 p) const;

    // Clears the target texture (or nothing without one) and raises rendered.
    void Render();
    Event<Camera*> rendered;

    // The first enabled camera tagged "MainCamera", in enable order.
    static Camera* main();
    // Enabled cameras by depth.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Cache {
        // What the cache was made from.
        Matrix4x4 transformKey;
        uint64_t screenVersion = 0;
        uint64_t lensVersion = 0;
        int targetWidth = -1, targetHeight = -1;
        bool valid = false;
        // What it holds.
        Rect pixels;
        float aspect = 1;
        bool degenerate = false;
        bool orthographic = false;
        float halfHeightPerDepth = 0;  // perspective: tan(fov / 2)
        float halfHeight = 0;          // orthographic: the size
        float toViewportX = 0, toViewportY = 0;  // view-space x and y (over depth) to viewport units
        float invPixelWidth = 0, invPixelHeight = 0;
        // Screen pixels (x, y, 1) to a world direction whose view depth is 1
        // (perspective), and world points to (x * depth, y * depth, depth)
        // in screen pixels; made once per change, used by the hot paths.
        Matrix4x4 screenToDirection;
        Matrix4x4 worldToScreen;
        Vector3 position;
        Vector3 forward{0, 0, 1};
        Matrix4x4 cameraToWorld;  // position and rotation, +z forward
        Matrix4x4 worldToLocal;   // its inverse
        Matrix4x4 projection;
        Matrix4x4 worldToCamera;
    };
    const Cache& Cached() const;
    // The slow path, kept out of line so that the check above inlines.
    [[gnu::noinline]] const Cache& Refresh(const Matrix4x4& world, uint64_t screen, int tw, int th) const;
    void Rebuild(Cache& c) const;
    template <class T>
    void Lens(T& field, T v) {
        if (field == v) return;
        field = v;
        ++lensVersion_;
    }
    static Vector3 ToViewport(const Cache& c, Vector3 screen);
    static Vector3 FromViewport(const Cache& c, Vector3 viewport);
    static Vector3 ViewportToWorld(const Cache& c, Vector3 p);
    static Vector3 WorldToViewport(const Cache& c, Vector3 p);
    Ray ViewportRay(const Cache& c, Vector3 p) const;

    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float aspect_ = 0;
    Rect viewport_{0, 0, 1, 1};
    float depth_ = 0;
    int cullingMask_ = -1;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.3f, 0.47f, 0.0f};
    std::shared_ptr<RenderTexture> target_;
    CameraType type_ = CameraType::Game;
    CameraRenderType renderType_ = CameraRenderType::Base;
    bool postProcessing_ = false;
    uint64_t lensVersion_ = 1;
    mutable Cache cache_;
    // The settings last reported as unable to project.
    mutable uint64_t reportedLens_ = 0, reportedScreen_ = 0;
    mutable int reportedWidth_ = -1, reportedHeight_ = -1;
};

}  // namespace engine
