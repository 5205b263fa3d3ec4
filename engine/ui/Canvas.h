#pragma once
// Canvases: the roots that place interface rectangles on the screen, their
// scaler and canvas groups. A root canvas in a screen-space mode sizes its
// rectangle to the screen divided by its scale factor every frame (before
// rendering) and on ForceUpdateCanvases, which also runs pending layout.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Camera.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
// Vertex data a canvas hands its shaders beyond position, colour and the first texture coordinate (flags).
enum class AdditionalCanvasShaderChannels : int32_t {
    None = 0,
    TexCoord1 = 1,
    TexCoord2 = 2,
    TexCoord3 = 4,
    Normal = 8,
    Tangent = 16,
};

class Canvas : public UIBehaviour {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode m);
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v);
    int32_t sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int32_t id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int32_t sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int32_t v);
    Camera* worldCamera() const { return worldCamera_.Get(); }
    void SetWorldCamera(Camera* c);
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float v) { planeDistance_ = v; }
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float v);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    AdditionalCanvasShaderChannels additionalShaderChannels() const { return shaderChannels_; }
    void SetAdditionalShaderChannels(AdditionalCanvasShaderChannels c) { shaderChannels_ = c; }
    bool HasShaderChannel(AdditionalCanvasShaderChannels c) const { return (int32_t(shaderChannels_) & int32_t(c)) != 0; }

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    Canvas* parentCanvas() const;
    // The camera events on this canvas are seen through (null: screen pixels).
    Camera* eventCamera() const;
    // The sorting that applies: its own when root or overriding, else the parent's.
    const Canvas* sortingCanvas() const;
    int32_t effectiveLayerValue() const;
    int32_t effectiveOrder() const;

    // Every root canvas takes the screen's size and pending layout is built.
    static void ForceUpdateCanvases();
    static const std::vector<Canvas*>& enabledCanvases();
    // The enabled canvas nearest above `t` (its own object included).
    static Canvas* FindFor(const Transform* t);

    // Graphics drawn by this canvas (engine use).
    // Packed for hit tests: what a test reads without touching the graphic.
    struct GraphicEntry {
        Graphic* graphic;
        RectTransform* rect;
        bool raycastTarget;
    };
    const std::vector<GraphicEntry>& graphics() const { return graphics_; }
    void SetRaycastTarget(Graphic* g, bool v);
    void AddGraphic(Graphic* g);
    void RemoveGraphic(Graphic* g);
    // Gives every graphic under this root its drawing depth when the tree changed.
    void RefreshDepths();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class CanvasScaler;
    void UpdateRootRect();
    void SortingChanged();
    // Renumbers one subtree within the depths it already holds.
    static void RenumberSubtree(Transform* top);

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    bool overrideSorting_ = false;
    int32_t sortingLayerID_ = 0;
    int32_t sortingOrder_ = 0;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
    AdditionalCanvasShaderChannels shaderChannels_ = AdditionalCanvasShaderChannels::None;
    std::vector<GraphicEntry> graphics_;
    uint64_t depthGeneration_ = 0;
    // In the enabled list; parent and root as of the canvas tree's last change.
    bool listed_ = false;
    void RefreshTree() const;
    mutable uint64_t treeGeneration_ = 0;
    mutable Canvas* parent_ = nullptr;
    mutable Canvas* root_ = nullptr;
};

// Scales a root canvas to the screen.
class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode m) { mode_ = m; }
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float v) { scaleFactor_ = v; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 v) { referenceResolution_ = v; }
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
    // 0: match the width, 1: the height; clamped to 0..1.
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float v);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

    // The scale factor for a screen of this size; `current` when the screen or
    // the reference resolution has no area.
    float ComputeScaleFactor(Vector2 screen, float current) const;
    // Applies itself to the canvas on its object.
    void Handle();

    void OnEnable() override;

private:
    ScaleMode mode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0f;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

// Alpha and interaction of a subtree.
class CanvasGroup : public UIBehaviour {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float v);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v);

    // The product of the enabled groups' alphas from `t` up.
    static float AlphaFor(const Transform* t);
    // False when an enabled group from `t` up blocks no raycasts.
    static bool BlocksRaycastsFor(const Transform* t);
    static bool InteractableFor(const Transform* t);
    // Enabled groups anywhere (none: nothing to look up).
    static int enabledCount();

    void OnEnable() override;
    void OnDisable() override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

namespace ui_detail {
// Bumped whenever anything a raycast reads may have changed (a rectangle
// moved or resized, a target, group, raycaster or canvas came or went): a
// still pointer over an unchanged interface is not cast again.
inline uint64_t g_castGeneration = 1;
// Bumped with it by everything but a change of drawing order alone: the
// raycasters' indexes of screen rectangles stay valid while it holds.
inline uint64_t g_castShapeGeneration = 1;
inline void CastInputsChanged() {
    ++g_castGeneration;
    ++g_castShapeGeneration;
}
// Bumped whenever the interface tree changes; depth orders are rebuilt lazily.
inline uint64_t g_hierarchyGeneration = 1;
// Bumped when a canvas comes or goes or a rectangle changes parent: the
// cached parent and root canvases are looked up again.
inline uint64_t g_canvasTreeGeneration = 1;
inline void CanvasTreeChanged() { ++g_canvasTreeGeneration; }
inline void HierarchyChanged() {
    ++g_hierarchyGeneration;
    CastInputsChanged();
}
// Only the order of `parent`'s children changed, with the graphics under it
// the same: its subtree takes its own depths anew at the next cast, the rest
// keep theirs.
void ChildrenReordered(RectTransform* parent);
// Makes sure canvases and pending layout are updated every frame.
void EnsureCanvasUpdates();
}  // namespace ui_detail

}  // namespace engine
