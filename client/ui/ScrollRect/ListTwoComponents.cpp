/*
 * Tells the engine's component registry which members of each scroll component are template
 * fields, and under what names. One call to RegisterScrollListTwoComponents does it for the whole
 * group. ReScrollRect borrows the reader and writer of the engine's ScrollRect, while the other
 * types list their fields in a generic lambda that is handed a visitor and the component.
 */
#include "client/ui/ScrollRect/ListTwoComponents.h"

#include "client/ui/ScrollRect/ReScrollRect.h"
#include "client/ui/ScrollRect/UIAnnular.h"
#include "client/ui/ScrollRect/UIDiffSizeWarpContent.h"
#include "client/ui/ScrollRect/UIGroupWarpContent.h"
#include "client/ui/ScrollRect/UIRingWrapContent.h"
#include "client/ui/ScrollRect/UIScrollRect.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

// Both parameters are templates, so one list serves UIScrollRect and UIScrollRectWithBar, and
// whatever visitor the registry passes. A field added here reaches both types.
template <class V, class S>
void ScrollRectFields(V& field, S& c) {
    field("_poolName", c._poolName);
    field("Prefab", c.Prefab);
    field("DataCount", c.DataCount);
    field("_axis", c._axis);
    field("_threshold", c._threshold);
    field("_alignBottom", c._alignBottom);
    field("_viewport", c._viewport);
    field("_content", c._content);
    field("_moveAxis", c._moveAxis);
    field("_rubberScale", c._rubberScale);
    field("_elasticity", c._elasticity);
    field("_decelerationRate", c._decelerationRate);
    field("_movementType", c._movementType);
}

}  // namespace

void RegisterScrollListTwoComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // ReScrollRect is the first type registered below, so its presence stands for the whole set
    // and a repeated call changes nothing.
    if (registry.Find("ReScrollRect")) return;
    // The engine scroll view's own fields, read and written as it does.
    const engine::ComponentType* base = registry.Find("ScrollRect");
    engine::FieldReadFn<ReScrollRect> read;
    engine::FieldWriteFn<ReScrollRect> write;
    // The function is copied into the lambda, which therefore does not depend on the base entry
    // later. If ScrollRect is not registered by now, read and write stay empty, so the engine's
    // type has to be registered first.
    if (base && base->read) read = [r = base->read](ReScrollRect& c, const engine::FieldReader& f) { r(c, f); };
    if (base && base->write) write = [w = base->write](const ReScrollRect& c, engine::FieldWriter& f) { w(c, f); };
    // Only the engine's fields travel with the template; the delegates of ReScrollRect are set at
    // run time.
    engine::RegisterComponent<ReScrollRect>("ReScrollRect", read, write);

    // The scroll view and the content are not listed, because UIDiffSizeWarpContent::Resolve finds
    // them on its own object when first needed.
    engine::RegisterComponentFields<UIDiffSizeWarpContent>("UIDiffSizeWarpContent", [](auto& field, auto& c) {
        field("layout", c.layout);
        field("spacing", c.spacing);
        field("needMoveTop", c.needMoveTop);
        field("itemPrefab", c.itemPrefab);
        field("alignment", c.alignment);
    });
    engine::RegisterComponentFields<UIGroupWarpContent>("UIGroupWarpContent", [](auto& field, auto& c) {
        field("CanLerp", c.CanLerp);
        field("topHover", c.topHover);
        field("lerpType", c.lerpType);
        field("cellHeight", c.cellHeight);
        field("headerHeight", c.headerHeight);
        field("heightSpace", c.heightSpace);
        field("viewPixel", c.viewPixel);
        field("scrollRect", c.scrollRect);
        field("content", c.content);
        field("goItemPrefab", c.goItemPrefab);
        field("goHeaderPrefab", c.goHeaderPrefab);
    });
    engine::RegisterComponentFields<UIRingWrapContent>("UIRingWrapContent", [](auto& field, auto& c) {
        field("m_Content", c.m_Content);
        field("m_ItemPrefab", c.m_ItemPrefab);
        field("m_Radius", c.m_Radius);
        field("m_ItemRadius", c.m_ItemRadius);
        field("m_StartAngle", c.m_StartAngle);
        field("m_StartOffsetAngle", c.m_StartOffsetAngle);
        field("m_EndOffsetAngle", c.m_EndOffsetAngle);
        field("m_OneItemAngle", c.m_OneItemAngle);
        field("m_ItemOffsetAngle", c.m_ItemOffsetAngle);
        field("m_ViewItemNum", c.m_ViewItemNum);
        field("m_Elasticity", c.m_Elasticity);
        field("m_Inertia", c.m_Inertia);
        field("m_Viewport", c.m_Viewport);
        field("m_Direction", c.m_Direction);
        field("m_ShowType", c.m_ShowType);
    });
    // The current turn and the drag flags are left out as run-time state: UIAnnular::Start sets
    // the turn from angle1. The canvas read here is only a fallback, since Start replaces it when
    // the UI manager's canvas object has one.
    engine::RegisterComponentFields<UIAnnular>("UIAnnular", [](auto& field, auto& c) {
        field("dragRoot", c.dragRoot);
        field("rootGo", c.rootGo);
        field("itemGo", c.itemGo);
        field("Radius", c.Radius);
        field("angle", c.angle);
        field("angle1", c.angle1);
        field("image_angle", c.image_angle);
        field("data_count", c.data_count);
        field("view_count", c.view_count);
        field("canvas", c.canvas);
        field("rang", c.rang);
        field("child_root_name", c.child_root_name);
    });
    engine::RegisterComponentFields<UIScrollRect>("UIScrollRect", [](auto& field, auto& c) { ScrollRectFields(field, c); });
    // The shared fields come first, then the three that only the variant with scrollbars has.
    engine::RegisterComponentFields<UIScrollRectWithBar>("UIScrollRectWithBar", [](auto& field, auto& c) {
        ScrollRectFields(field, c);
        field("_horizontalScrollbar", c._horizontalScrollbar);
        field("_verticalScrollbar", c._verticalScrollbar);
        field("_scrollbarVisibility", c._scrollbarVisibility);
    });
}
