/*
 * Ties a drawn element to its canvas and keeps its mesh up to date. Enabling, reparenting and
 * canvas changes lead to Attach, which swaps the canvas registration; disabling and destruction
 * lead to Detach. Setters mostly just mark the graphic dirty, and UpdatedMesh later runs the
 * virtual OnPopulateMesh hook, whose overrides hand the work to graphic_mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

Graphic::Graphic() = default;
// The canvas lists this graphic by pointer, so it must be taken out before the memory goes; after
// OnDisable this finds no canvas and does nothing.
Graphic::~Graphic() { Detach(); }

void Graphic::Attach() {
    Canvas* c = Canvas::FindFor(transform());
    if (c == canvas_) return;
    // Must run while canvas_ still names the old canvas, or the graphic would stay in that
    // canvas's list too.
    Detach();
    canvas_ = c;
    rect_ = rectTransform();
    if (c) c->AddGraphic(this);
}

void Graphic::SetRaycastTarget(bool v) {
    if (raycastTarget_ != v) ui_detail::CastInputsChanged();
    raycastTarget_ = v;
    if (canvas_) canvas_->SetRaycastTarget(this, v);
}

void Graphic::Detach() {
    if (!canvas_) return;
    canvas_->RemoveGraphic(this);
    canvas_ = nullptr;
    depth_ = -1;
}

void Graphic::OnEnable() {
    Attach();
    // After Attach, so that dirty listeners already see the new canvas.
    SetAllDirty();
}
void Graphic::OnDisable() { Detach(); }
void Graphic::OnTransformParentChanged() {
    if (isActiveAndEnabled()) Attach();
}
void Graphic::OnCanvasHierarchyChanged() {
    if (isActiveAndEnabled()) Attach();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) { graphic_mesh::PopulateRect(*this, vh.mesh()); }

const GraphicMesh& Graphic::UpdatedMesh() {
    const Rect r = rect_ ? rect_->rect() : Rect();
    const float ppu = canvas_ ? canvas_->referencePixelsPerUnit() : 0;
    const Canvas* root = canvas_ ? canvas_->rootCanvas() : nullptr;
    const float scale = root ? root->scaleFactor() : 1;
    // SetColor sets no dirty flag, so a new colour is noticed only by this comparison, as are
    // changes of canvas units or scale.
    if (meshDirty_ || !(r == meshRect_) || !(color_ == meshColor_) || ppu != meshPpu_ || scale != meshScale_) {
        // Cleared first: the hook may mark the graphic dirty again, which then holds for the next picture.
        meshDirty_ = false;
        meshRect_ = r;
        meshColor_ = color_;
        meshPpu_ = ppu;
        meshScale_ = scale;
        mesh_.Clear();
        VertexHelper vh(mesh_);
        OnPopulateMesh(vh);
    }
    return mesh_;
}

// Tests the rectangle alone: colour plays no part, so a fully transparent graphic is still hit.
bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

// --- image ------------------------------------------------------------------

void Image::OnPopulateMesh(VertexHelper& vh) { graphic_mesh::PopulateImage(*this, vh.mesh()); }
void RawImage::OnPopulateMesh(VertexHelper& vh) { graphic_mesh::PopulateRawImage(*this, vh.mesh()); }

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetAllDirty();
    // The preferred size comes from the sprite, so the layout has to be worked out again as well.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
    if (s == override_) return;
    override_ = std::move(s);
    SetAllDirty();
}

void Image::SetFillAmount(float v) {
    fillAmount_ = Mathf::Clamp01(v);
    SetAllDirty();
}

// A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so 300 sprite
// pixels span 150 canvas units.
float Image::pixelsPerUnit() const {
    float spritePpu = activeSprite() ? activeSprite()->pixelsPerUnit() : 100.0f;
    float reference = canvas() ? canvas()->referencePixelsPerUnit() : 100.0f;
    float ppu = reference > 0 ? spritePpu / reference : 1.0f;
    return ppu * ppuMultiplier_;
}

void Image::SetNativeSize() {
    Sprite* s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    float ppu = pixelsPerUnit();
    if (ppu <= 0) return;
    // Joining the anchors makes the size delta the whole size, not an addition to the parent's
    // stretch.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(s->rect().width / ppu, s->rect().height / ppu));
}

// Our sprites carry no borders, so sliced and tiled images prefer no size.
float Image::preferredWidth() const {
    Sprite* s = activeSprite();
    if (!s || type_ == Type::Sliced || type_ == Type::Tiled) return 0;
    float ppu = pixelsPerUnit();
    return ppu > 0 ? s->rect().width / ppu : 0;
}

float Image::preferredHeight() const {
    Sprite* s = activeSprite();
    if (!s || type_ == Type::Sliced || type_ == Type::Tiled) return 0;
    float ppu = pixelsPerUnit();
    return ppu > 0 ? s->rect().height / ppu : 0;
}

// Counts only the texels shown: a texture 256 wide with a uv width of 0.5 becomes 128 wide.
void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture_ || !rt) return;
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(texture_->width() * uvRect_.width, texture_->height() * uvRect_.height));
}

}  // namespace engine
