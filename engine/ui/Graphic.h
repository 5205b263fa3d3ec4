#pragma once
// Drawn interface elements. A graphic belongs to the nearest enabled canvas
// above it; raycast targets among them receive pointer events.
#include <functional>
#include <memory>

#include "engine/content/Material.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/GraphicMesh.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class Canvas;
class VertexHelper;

class Graphic : public UIBehaviour {
public:
    Graphic();
    ~Graphic() override;

    Color color() const { return color_; }
    virtual void SetColor(Color c) { color_ = c; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v);

    Canvas* canvas() const { return canvas_; }
    // Its rect transform (null on a plain transform); kept while attached.
    RectTransform* rect() const { return rect_; }
    // Drawing order under the root canvas (-1 while not drawn).
    int depth() const { return depth_; }

    // Whether the screen point hits it (its rectangle; subclasses may refine).
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Whether clip masks above it cut it (images, raw images and labels are).
    bool maskable() const { return maskable_; }
    void SetMaskable(bool v) { maskable_ = v; }
    // A clip rectangle of its own, in its root canvas's space (what nested canvases need under a mask).
    void EnableRectClipping(Rect canvasRect) {
        rectClipping_ = true;
        clipRect_ = canvasRect;
    }
    void DisableRectClipping() { rectClipping_ = false; }
    bool hasRectClipping() const { return rectClipping_; }
    Rect clipRect() const { return clipRect_; }

    // The geometry hook: fills `vh` (already cleared) with what this graphic draws, in its own rectangle space.
    // Plain graphics draw their rectangle; images, raw images and labels their own kind.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // The hook's last result, run again first when marked dirty or when its rectangle, colour or canvas scale
    // moved since.
    const GraphicMesh& UpdatedMesh();

    // Change notice for drawing: the mesh hook runs again before the next picture; the vertices-dirty listeners
    // hear of it.
    virtual void SetAllDirty() {
        ++dirtyCount_;
        meshDirty_ = true;
        dirtyVertices_.Raise();
    }
    int dirtyCount() const { return dirtyCount_; }
    EventHandle RegisterDirtyVerticesCallback(std::function<void()> fn) { return dirtyVertices_.Add(std::move(fn)); }
    void UnregisterDirtyVerticesCallback(EventHandle h) { dirtyVertices_.Remove(h); }
    // The current mesh (built first when due), for pushing vertex data without running the hook again.
    GraphicMesh& EditableMesh() {
        UpdatedMesh();
        return mesh_;
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    void OnRectTransformDimensionsChange() override { SetAllDirty(); }

private:
    friend class Canvas;
    void Attach();
    void Detach();

    Color color_ = Color::white;
    std::shared_ptr<Material> material_;
    bool raycastTarget_ = true;
    Canvas* canvas_ = nullptr;
    RectTransform* rect_ = nullptr;
    size_t slot_ = 0;  // index in the canvas's list
    int depth_ = -1;
    int dirtyCount_ = 0;
    bool rectClipping_ = false;
    Rect clipRect_;
    GraphicMesh mesh_;
    bool meshDirty_ = true;
    // What the cached mesh was made for.
    Rect meshRect_;
    Color meshColor_;
    float meshPpu_ = 0;
    float meshScale_ = 0;
    Event<> dirtyVertices_;

protected:
    bool maskable_ = false;
};

class Image : public Graphic, public ILayoutElement {
public:
    Image() { maskable_ = true; }
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    const std::shared_ptr<Sprite>& overrideSprite() const { return override_ ? override_ : sprite_; }
    void SetOverrideSprite(std::shared_ptr<Sprite> s);
    // The sprite shown: the override when set, else the own one.
    Sprite* activeSprite() const { return override_ ? override_.get() : sprite_.get(); }

    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; SetAllDirty(); }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; SetAllDirty(); }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; SetAllDirty(); }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int v) { fillOrigin_ = v; SetAllDirty(); }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; SetAllDirty(); }
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float v) { ppuMultiplier_ = v > 0.01f ? v : 0.01f; SetAllDirty(); }
    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> override_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    bool preserveAspect_ = false;
    float ppuMultiplier_ = 1.0f;
};

class RawImage : public Graphic {
public:
    RawImage() { maskable_ = true; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); SetAllDirty(); }
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect r) { uvRect_ = r; SetAllDirty(); }
    void SetNativeSize();

    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
