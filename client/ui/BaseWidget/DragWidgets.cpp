/*
 * Ties string keys to the members of nine component types, so that the registry can fill them from
 * templates and scenes. Each registration passes a generic lambda, which hands the visitor `field`
 * one key and one member reference at a time. The keys are separate from the C++ names: a member
 * can be renamed freely, but a changed key no longer matches data that uses the old one.
 */
#include "client/ui/BaseWidget/DragWidgets.h"

#include "client/ui/BaseWidget/ClickHandCard.h"
#include "client/ui/BaseWidget/DragHandCard.h"
#include "client/ui/BaseWidget/DropHandCard.h"
#include "client/ui/BaseWidget/MyDragObject.h"
#include "client/ui/BaseWidget/SmoothTranslateSortObj.h"
#include "client/ui/BaseWidget/UIDragCtrl.h"
#include "client/ui/BaseWidget/UIScreenDragMover.h"
#include "client/ui/BaseWidget/UI_Joystick_Ctrl.h"
#include "client/ui/BaseWidget/UI_ScrollItemDragCtrl.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

// The four fields shared by UIDragCtrl and UI_ScrollItemDragCtrl, kept in one place so that both
// expose the same keys. A field added here appears in both.
template <class T>
void DragCtrlFields(auto& field, T& c) {
    // The key stands for the inner value, not for the wrapper around it.
    field("SweepLayer", c.SweepLayer.value);
    field("Viewport", c.Viewport);
    field("_rectTrans", c._rectTrans);
    field("isActive", c.isActive);
}

}  // namespace

void RegisterDragWidgets() {
    // One type stands for the whole group, since all nine are registered in the same run. A type
    // added to this function needs no check of its own, but it must come after this line.
    if (engine::ComponentRegistry::Instance().Find("UIDragCtrl")) return;
    engine::RegisterComponentFields<UIDragCtrl>("UIDragCtrl", [](auto& field, auto& c) { DragCtrlFields(field, c); });
    engine::RegisterComponentFields<UI_ScrollItemDragCtrl>("UI_ScrollItemDragCtrl", [](auto& field, auto& c) {
        DragCtrlFields(field, c);
        field("scrollRect", c.scrollRect);
    });
    engine::RegisterComponentFields<UI_Joystick_Ctrl>("UI_Joystick_Ctrl", [](auto& field, auto& c) {
        field("m_eMode", c.m_eMode);
        field("m_HideTime", c.m_HideTime);
        field("Image_Bg", c.Image_Bg);
        field("Image_Fg", c.Image_Fg);
        field("Image_Point", c.Image_Point);
        field("m_Radium", c.m_Radium);
    });
    // `c` is generic, so the visitor sees the member's own type; changing that type in the class
    // needs no edit here.
    engine::RegisterComponentFields<MyDragObject>("MyDragObject", [](auto& field, auto& c) {
        field("target", c.target);
        field("DropGoBackTime", c.DropGoBackTime);
    });
    engine::RegisterComponentFields<ClickHandCard>("ClickHandCard", [](auto& field, auto& c) {
        field("receivingObject", c.receivingObject);
        field("OnPointerClickParam1", c.OnPointerClickParam1);
        field("OnPointerClickParam2", c.OnPointerClickParam2);
        field("OnPointerEnterParam1", c.OnPointerEnterParam1);
        field("OnPointerEnterParam2", c.OnPointerEnterParam2);
        field("OnPointerExitParam1", c.OnPointerExitParam1);
        field("OnPointerExitParam2", c.OnPointerExitParam2);
    });
    // Settings only. The drag state, the parent and the three callbacks are not listed, so code
    // has to supply the parent and the callbacks after the card is created.
    engine::RegisterComponentFields<DragHandCard>("DragHandCard", [](auto& field, auto& c) {
        field("hasScroll", c.hasScroll);
        field("isDragX", c.isDragX);
        field("isDragY", c.isDragY);
        field("minDragOffset", c.minDragOffset);
        field("maxConstraintOffset", c.maxConstraintOffset);
        field("isSelf", c.isSelf);
        field("timeDelay", c.timeDelay);
        field("DragParam", c.DragParam);
        field("DropParam", c.DropParam);
    });
    // As with the dragged card, the callbacks are left out: a target made from a template reports
    // nothing until code assigns them.
    engine::RegisterComponentFields<DropHandCard>("DropHandCard", [](auto& field, auto& c) {
        field("receivingObject", c.receivingObject);
        field("DropParam", c.DropParam);
        field("OnPointerEnterParam1", c.OnPointerEnterParam1);
        field("OnPointerEnterParam2", c.OnPointerEnterParam2);
        field("OnPointerExitParam1", c.OnPointerExitParam1);
        field("OnPointerExitParam2", c.OnPointerExitParam2);
    });
    engine::RegisterComponentFields<SmoothTranslateSortObj>("SmoothTranslateSortObj", [](auto& field, auto& c) {
        field("m_cardOffset", c.m_cardOffset);
        field("m_cardWidth", c.m_cardWidth);
    });
    engine::RegisterComponentFields<UIScreenDragMover>("UIScreenDragMover", [](auto& field, auto& c) {
        field("IsScreenBound", c.IsScreenBound);
        field("isOn", c.isOn);
        field("speed", c.speed);
        field("minAnchoredPosition", c.minAnchoredPosition);
        field("maxAnchoredPosition", c.maxAnchoredPosition);
    });
}
