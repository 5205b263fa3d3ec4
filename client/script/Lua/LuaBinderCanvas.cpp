/*
 * Publishes the interface toolkit to Lua: rectangles, canvases, renderers, graphics, widgets,
 * layout and pointer events. BindCanvas is the one entry point and runs six local steps, each of
 * which opens its module by name and adds classes, properties and enum tables to it. Two templates
 * carry the shared rules: SetEnum guards the numbers that scripts write to enum properties, and
 * BindEvent turns Lua functions into event listeners. Enum values cross as plain ints in both
 * directions, so each count given to SetEnum has to agree with the C++ enum and with any table
 * published for it.
 */
#include "client/script/Lua/LuaBinderCanvas.h"

#include <string>
#include <tuple>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/content/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Renderers.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/Widgets.h"

namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaModule;
using engine::lua::LuaState;

// Enum values from scripts are plain numbers: out of range ones change nothing.
template <class E>
void SetEnum(int v, int count, auto&& set) {
    // The count is one past the last value, so this relies on enums that run from 0 without gaps.
    // With a count of 3, a 2 is cast and handed to the setter, while 3 and -1 return without
    // calling it, and the property keeps its old value. No error reaches the script.
    if (v >= 0 && v < count) set(E(v));
}

// An event's script side: listeners from Lua functions, all removable at once.
template <class Event, class... A>
void BindEvent(LuaModule& m, const char* name) {
    // The event type and its argument list are separate template parameters, because the pack A is
    // what shapes the listener and the Invoke row. An event of bool needs both, as in
    // BindEvent<UIEvent<bool>, bool>; an event without arguments leaves the pack empty.
    m.Class<Event>(name)
        .Method("AddListener", [](Event* e, LuaFunction fn) {
            // The listener holds its own copy of the Lua function, since the parameter is gone by
            // the time the event fires. A function that is not alive is dropped silently, so
            // nothing is added. The check runs when the listener is added, not on each call.
            if (fn.IsAlive()) e->AddListener([fn](A... args) { fn.Call(args...); });
        })
        .Method("RemoveAllListeners", [](Event* e) { e->RemoveAllListeners(); })
        .Method("Invoke", [](Event* e, A... args) { e->Invoke(args...); });
}

// Binds the rectangle class, its two enum tables and the static screen-to-rectangle helpers.
void BindTransforms(LuaState& state) {
    using engine::RectTransform;
    using engine::Vector2;
    // BindCanvases and BindGraphics open this same module name, so the classes of all three steps
    // sit side by side for scripts.
    LuaModule m = state.Module("KrelEngine");
    // Its anchored position and size delta come with the lists' registration of the class.
    auto rt = m.Class<RectTransform, engine::Transform>("RectTransform");
    // The class handle is kept in a variable because its nested types are added further down. rect
    // is derived data and has a getter alone; a script changes it through the anchors, offsets or
    // sizes.
    rt.Property("anchorMin", [](RectTransform* r) { return r->anchorMin(); }, [](RectTransform* r, Vector2 v) { r->SetAnchorMin(v); })
        .Property("anchorMax", [](RectTransform* r) { return r->anchorMax(); }, [](RectTransform* r, Vector2 v) { r->SetAnchorMax(v); })
        .Property("pivot", [](RectTransform* r) { return r->pivot(); }, [](RectTransform* r, Vector2 v) { r->SetPivot(v); })
        .Property("anchoredPosition3D", [](RectTransform* r) { return r->anchoredPosition3D(); }, [](RectTransform* r, engine::Vector3 v) { r->SetAnchoredPosition3D(v); })
        .Property("offsetMin", [](RectTransform* r) { return r->offsetMin(); }, [](RectTransform* r, Vector2 v) { r->SetOffsetMin(v); })
        .Property("offsetMax", [](RectTransform* r) { return r->offsetMax(); }, [](RectTransform* r, Vector2 v) { r->SetOffsetMax(v); })
        .Property("rect", [](RectTransform* r) { return r->rect(); })
        .Property("hasChanged", [](RectTransform* r) { return r->hasChanged(); }, [](RectTransform* r, bool v) { r->SetHasChanged(v); })
        .Method("SetSizeWithCurrentAnchors", [](RectTransform* r, int axis, float size) {
            // The 2 covers Horizontal and Vertical. An axis of 2 or more leaves the size as it
            // was.
            SetEnum<RectTransform::Axis>(axis, 2, [&](RectTransform::Axis a) { r->SetSizeWithCurrentAnchors(a, size); });
        })
        .Method("SetInsetAndSizeFromParentEdge", [](RectTransform* r, int edge, float inset, float size) {
            // The four edges are numbered 0 to 3 as in the Edge table below; with any other number
            // neither the inset nor the size is applied.
            SetEnum<RectTransform::Edge>(edge, 4, [&](RectTransform::Edge e) { r->SetInsetAndSizeFromParentEdge(e, inset, size); });
        })
        .Method("GetWorldCorners", [](RectTransform* r) {
            // The corners are copied into a vector, the same list form that other rows return to
            // scripts.
            auto c = r->GetWorldCorners();
            // The order of the corners is kept as the rectangle gave it.
            return std::vector<engine::Vector3>(c.begin(), c.end());
        })
        .Method("GetLocalCorners", [](RectTransform* r) {
            // Same conversion as for the world corners, here with the points as GetLocalCorners
            // gives them.
            auto c = r->GetLocalCorners();
            // The vector is a fresh copy, so changing it in a script doesn't move the rectangle.
            return std::vector<engine::Vector3>(c.begin(), c.end());
        })
        .Method("ForceUpdateRectTransforms", [](RectTransform* r) { r->ForceUpdateRectTransforms(); });
    // Nested types are published under the class, so scripts reach these tables through
    // RectTransform and not through the module. That keeps this Axis apart from the one under
    // GridLayoutGroup.
    LuaModule rtTypes = rt.Nested();
    // Two names, matching the count of 2 in SetSizeWithCurrentAnchors; a new value has to be added
    // in both places.
    rtTypes.Enum<int>("Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    // Four names, matching the count of 4 in SetInsetAndSizeFromParentEdge.
    rtTypes.Enum<int>("Edge", {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});

    // Points answer (inside, point) as two results.
    m.Class<engine::RectTransformUtility>("RectTransformUtility")
        .Static("ScreenPointToLocalPointInRectangle", [](RectTransform* r, Vector2 p, engine::Camera* c) {
            // The C++ helper writes its point through an output argument, which Lua has no match
            // for, so a local receives it and travels back in the tuple.
            Vector2 local;
            // The null test comes first and short-circuits: without a rectangle the helper is
            // never entered and the script gets false. The point has a meaning only when the first
            // result is true.
            const bool ok = r && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(r, p, c, local);
            return std::make_tuple(ok, local);
        })
        .Static("ScreenPointToWorldPointInRectangle", [](RectTransform* r, Vector2 p, engine::Camera* c) {
            // Same pattern as the local version, but the point is a Vector3 because it lies in
            // world space.
            engine::Vector3 world;
            // Here too a null rectangle answers false and leaves the point unfilled by the helper.
            const bool ok = r && engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(r, p, c, world);
            return std::make_tuple(ok, world);
        })
        .Static("RectangleContainsScreenPoint", [](RectTransform* r, Vector2 p, engine::Camera* c) {
            // A null rectangle contains no point, so this answers false without calling the
            // helper. Only the yes or no is returned, so no tuple is needed.
            return r && engine::RectTransformUtility::RectangleContainsScreenPoint(r, p, c);
        })
        .Static("WorldToScreenPoint", [](engine::Camera* c, engine::Vector3 p) {
            // The point comes back as the single result: this direction has no inside test to
            // report.
            return engine::RectTransformUtility::WorldToScreenPoint(c, p);
        });
}

// Binds the canvas classes and the renderers. Canvas, CanvasGroup and the renderers go to the
// engine module, while CanvasScaler goes to the UI module opened further down.
void BindCanvases(LuaState& state) {
    using engine::Canvas;
    using engine::CanvasGroup;
    using engine::CanvasScaler;
    LuaModule m = state.Module("KrelEngine");
    // Sorting can be set by layer ID or by layer name, each through its own setter on the canvas.
    // isRootCanvas and rootCanvas have getters alone.
    m.Class<Canvas, engine::Behaviour>("Canvas")
        .Property("renderMode", [](Canvas* c) { return int(c->renderMode()); }, [](Canvas* c, int v) {
            // Three modes, numbered as in the RenderMode table below. Writing 3 would leave the
            // canvas in its current mode.
            SetEnum<engine::RenderMode>(v, 3, [&](engine::RenderMode r) { c->SetRenderMode(r); });
        })
        .Property("overrideSorting", [](Canvas* c) { return c->overrideSorting(); }, [](Canvas* c, bool v) { c->SetOverrideSorting(v); })
        .Property("sortingLayerID", [](Canvas* c) { return c->sortingLayerID(); }, [](Canvas* c, int32_t v) { c->SetSortingLayerID(v); })
        .Property("sortingLayerName", [](Canvas* c) { return c->sortingLayerName(); }, [](Canvas* c, const std::string& v) { c->SetSortingLayerName(v); })
        .Property("sortingOrder", [](Canvas* c) { return c->sortingOrder(); }, [](Canvas* c, int32_t v) { c->SetSortingOrder(v); })
        .Property("worldCamera", [](Canvas* c) { return c->worldCamera(); }, [](Canvas* c, engine::Camera* cam) { c->SetWorldCamera(cam); })
        .Property("planeDistance", [](Canvas* c) { return c->planeDistance(); }, [](Canvas* c, float v) { c->SetPlaneDistance(v); })
        .Property("scaleFactor", [](Canvas* c) { return c->scaleFactor(); }, [](Canvas* c, float v) { c->SetScaleFactor(v); })
        .Property("referencePixelsPerUnit", [](Canvas* c) { return c->referencePixelsPerUnit(); }, [](Canvas* c, float v) { c->SetReferencePixelsPerUnit(v); })
        .Property("isRootCanvas", [](Canvas* c) { return c->isRootCanvas(); })
        .Property("rootCanvas", [](Canvas* c) { return c->rootCanvas(); })
        .Static("ForceUpdateCanvases", [] { Canvas::ForceUpdateCanvases(); });
    // RenderMode belongs to the engine namespace and not to the Canvas class, so its table goes
    // into the module itself and isn't nested.
    m.Enum<int>("RenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    // The group's values are forwarded as given; any limit on alpha is up to SetAlpha.
    m.Class<CanvasGroup, engine::Behaviour>("CanvasGroup")
        .Property("alpha", [](CanvasGroup* g) { return g->alpha(); }, [](CanvasGroup* g, float v) { g->SetAlpha(v); })
        .Property("interactable", [](CanvasGroup* g) { return g->interactable(); }, [](CanvasGroup* g, bool v) { g->SetInteractable(v); })
        .Property("blocksRaycasts", [](CanvasGroup* g) { return g->blocksRaycasts(); }, [](CanvasGroup* g, bool v) { g->SetBlocksRaycasts(v); })
        .Property("ignoreParentGroups", [](CanvasGroup* g) { return g->ignoreParentGroups(); }, [](CanvasGroup* g, bool v) { g->SetIgnoreParentGroups(v); });
    // The renderers' sorting, which the interface sorts its effects against.
    m.Class<engine::Renderer, engine::Behaviour>("Renderer")
        .Property("sortingLayerID", [](engine::Renderer* r) { return r->sortingLayerID(); }, [](engine::Renderer* r, int32_t v) { r->SetSortingLayerID(v); })
        .Property("sortingLayerName", [](engine::Renderer* r) { return r->sortingLayerName(); }, [](engine::Renderer* r, const std::string& v) { r->SetSortingLayerName(v); })
        .Property("sortingOrder", [](engine::Renderer* r) { return r->sortingOrder(); }, [](engine::Renderer* r, int32_t v) { r->SetSortingOrder(v); })
        .Property("isVisible", [](engine::Renderer* r) { return r->isVisible(); });
    // This and the sprite and particle renderers add no rows of their own. Their sorting and
    // visibility are bound once, on the Renderer class named as their base.
    m.Class<engine::MeshRenderer, engine::Renderer>("MeshRenderer");
    // Registered by its own name so that scripts can refer to the type, with Renderer as the base.
    m.Class<engine::SpriteRenderer, engine::Renderer>("SpriteRenderer");
    // The trail renderer is the one renderer here with rows beyond the base: its time and a Clear
    // call.
    m.Class<engine::TrailRenderer, engine::Renderer>("TrailRenderer")
        .Property("time", [](engine::TrailRenderer* t) { return t->time(); }, [](engine::TrailRenderer* t, float v) { t->SetTime(v); })
        .Method("Clear", [](engine::TrailRenderer* t) { t->Clear(); });
    // The particle renderer is the type whose sorting lets effects be placed between canvases,
    // through the base class rows.
    m.Class<engine::ParticleSystemRenderer, engine::Renderer>("ParticleSystemRenderer");

    // From here on the rows go to the UI module, so the handle has a different name from the
    // engine module's.
    LuaModule ui = state.Module("KrelEngine.UI");
    ui.Class<CanvasScaler, engine::Behaviour>("CanvasScaler")
        .Property("uiScaleMode", [](CanvasScaler* s) { return int(s->uiScaleMode()); }, [](CanvasScaler* s, int v) {
            // Scale modes are the numbers 0 to 2. No table of names is published in this function,
            // so scripts pass the number.
            SetEnum<CanvasScaler::ScaleMode>(v, 3, [&](CanvasScaler::ScaleMode x) { s->SetUiScaleMode(x); });
        })
        .Property("scaleFactor", [](CanvasScaler* s) { return s->scaleFactor(); }, [](CanvasScaler* s, float v) { s->SetScaleFactor(v); })
        .Property("referenceResolution", [](CanvasScaler* s) { return s->referenceResolution(); }, [](CanvasScaler* s, engine::Vector2 v) { s->SetReferenceResolution(v); })
        .Property("screenMatchMode", [](CanvasScaler* s) { return int(s->screenMatchMode()); }, [](CanvasScaler* s, int v) {
            // The match mode follows the same rule and has the same count of 3, but it is a
            // different enum, so the cast type differs.
            SetEnum<CanvasScaler::ScreenMatchMode>(v, 3, [&](CanvasScaler::ScreenMatchMode x) { s->SetScreenMatchMode(x); });
        })
        .Property("matchWidthOrHeight", [](CanvasScaler* s) { return s->matchWidthOrHeight(); }, [](CanvasScaler* s, float v) { s->SetMatchWidthOrHeight(v); })
        .Property("referencePixelsPerUnit", [](CanvasScaler* s) { return s->referencePixelsPerUnit(); }, [](CanvasScaler* s, float v) { s->SetReferencePixelsPerUnit(v); });
}

// Binds the drawable elements. Graphic comes first as the base of Image, RawImage and Label, so
// colour, raycast target and canvas are bound once for all of them.
void BindGraphics(LuaState& state) {
    using engine::Graphic;
    using engine::Image;
    using engine::Label;
    using engine::RawImage;
    LuaModule ui = state.Module("KrelEngine.UI");
    // Scripts see the C++ rect() under the name rectTransform. canvas, rectTransform and depth can
    // be read but not assigned.
    ui.Class<Graphic, engine::Behaviour>("Graphic")
        .Property("color", [](Graphic* g) { return g->color(); }, [](Graphic* g, engine::Color c) { g->SetColor(c); })
        .Property("raycastTarget", [](Graphic* g) { return g->raycastTarget(); }, [](Graphic* g, bool v) { g->SetRaycastTarget(v); })
        .Property("canvas", [](Graphic* g) { return g->canvas(); })
        .Property("rectTransform", [](Graphic* g) { return g->rect(); })
        .Property("depth", [](Graphic* g) { return g->depth(); })
        .Method("SetAllDirty", [](Graphic* g) { g->SetAllDirty(); });
    // Kept in a variable because the Type and FillMethod tables are nested under the class
    // afterwards.
    auto image = ui.Class<Image, Graphic>("Image");
    image.Property("type", [](Image* i) { return int(i->type()); }, [](Image* i, int v) {
            // Four types, 0 to 3, so Filled is the last number accepted.
            SetEnum<Image::Type>(v, 4, [&](Image::Type t) { i->SetType(t); });
        })
        .Property("fillMethod", [](Image* i) { return int(i->fillMethod()); }, [](Image* i, int v) {
            // Five methods, 0 to 4. fillOrigin, two rows on, is a plain int in C++ as well and
            // goes to its setter without passing through SetEnum.
            SetEnum<Image::FillMethod>(v, 5, [&](Image::FillMethod f) { i->SetFillMethod(f); });
        })
        .Property("fillAmount", [](Image* i) { return i->fillAmount(); }, [](Image* i, float v) { i->SetFillAmount(v); })
        .Property("fillClockwise", [](Image* i) { return i->fillClockwise(); }, [](Image* i, bool v) { i->SetFillClockwise(v); })
        .Property("fillOrigin", [](Image* i) { return i->fillOrigin(); }, [](Image* i, int v) { i->SetFillOrigin(v); })
        .Property("preserveAspect", [](Image* i) { return i->preserveAspect(); }, [](Image* i, bool v) { i->SetPreserveAspect(v); })
        .Property("pixelsPerUnitMultiplier", [](Image* i) { return i->pixelsPerUnitMultiplier(); }, [](Image* i, float v) { i->SetPixelsPerUnitMultiplier(v); })
        .Property("pixelsPerUnit", [](Image* i) { return i->pixelsPerUnit(); })
        .Property("preferredWidth", [](Image* i) { return i->preferredWidth(); })
        .Property("preferredHeight", [](Image* i) { return i->preferredHeight(); })
        .Method("SetNativeSize", [](Image* i) { i->SetNativeSize(); });
    // The two tables below give names to the numbers that type and fillMethod read and write.
    LuaModule imageTypes = image.Nested();
    // The value of each name has to equal the C++ enum's, since the getter returns a bare int cast
    // and scripts compare it with these.
    imageTypes.Enum<int>("Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    // The last value, 4, is one below the count given for fillMethod.
    imageTypes.Enum<int>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    // uvRect is read and written as a whole rectangle. To change one side, a script reads it,
    // edits it and assigns it back.
    ui.Class<RawImage, Graphic>("RawImage")
        .Property("uvRect", [](RawImage* r) { return r->uvRect(); }, [](RawImage* r, engine::Rect v) { r->SetUvRect(v); })
        .Method("SetNativeSize", [](RawImage* r) { r->SetNativeSize(); });
    // The preferred sizes are results of the text and its settings, so they have getters alone.
    // The font crosses as a shared pointer, which the setter row moves on to the label to save one
    // reference count change.
    ui.Class<Label, Graphic>("Label")
        .Property("text", [](Label* l) { return l->text(); }, [](Label* l, std::string_view t) { l->SetText(t); })
        .Property("fontSize", [](Label* l) { return l->fontSize(); }, [](Label* l, float v) { l->SetFontSize(v); })
        .Property("lineSpacing", [](Label* l) { return l->lineSpacing(); }, [](Label* l, float v) { l->SetLineSpacing(v); })
        .Property("preferredWidth", [](Label* l) { return l->preferredWidth(); })
        .Property("preferredHeight", [](Label* l) { return l->preferredHeight(); })
        .Property("alignment", [](Label* l) { return int(l->alignment()); }, [](Label* l, int v) {
            // Nine anchors, three rows of three. LayoutGroup's childAlignment uses the same enum
            // and the same count.
            SetEnum<engine::TextAnchor>(v, 9, [&](engine::TextAnchor a) { l->SetAlignment(a); });
        })
        .Property("supportRichText", [](Label* l) { return l->supportRichText(); }, [](Label* l, bool v) { l->SetSupportRichText(v); })
        .Property("resizeTextForBestFit", [](Label* l) { return l->resizeTextForBestFit(); }, [](Label* l, bool v) { l->SetResizeTextForBestFit(v); })
        .Property("resizeTextMinSize", [](Label* l) { return l->resizeTextMinSize(); }, [](Label* l, int v) { l->SetResizeTextMinSize(v); })
        .Property("resizeTextMaxSize", [](Label* l) { return l->resizeTextMaxSize(); }, [](Label* l, int v) { l->SetResizeTextMaxSize(v); })
        .Property("font", [](Label* l) { return l->font(); }, [](Label* l, std::shared_ptr<engine::Font> f) { l->SetFont(std::move(f)); });
    // The rich label adds no rows here; its text, size and alignment come from the Label base.
    ui.Class<engine::RichLabel, Label>("RichLabel");
    // The numbers run row by row, so a value is row * 3 + column. MiddleRight is row 1, column 2,
    // which gives 5, and LowerRight is 2 * 3 + 2 = 8, the last one SetEnum lets through.
    ui.Enum<int>("TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                                {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    // The font is an engine type, so it goes to the engine module and not to the UI one.
    // HasCharacter checks the number before the cast, because a negative int would wrap: -1 would
    // become 4294967295. Code points end at 0x10FFFF, so 65 is looked up in the font, while
    // 0x110000 answers false without asking it.
    state.Module("KrelEngine")
        .Class<engine::Font, engine::Object>("Font")
        .Method("HasCharacter", [](engine::Font* f, int cp) { return cp >= 0 && cp <= 0x10FFFF && f->HasCharacter(uint32_t(cp)); });
}

// Binds the interactive widgets on top of Selectable, and nests each widget's event type under its
// class. The widgets take and return Graphic and RectTransform pointers, which the earlier steps
// bind.
void BindWidgets(LuaState& state) {
    using engine::Button;
    using engine::InputField;
    using engine::Selectable;
    using engine::Slider;
    using engine::Toggle;
    LuaModule ui = state.Module("KrelEngine.UI");
    // The common base of Button, Toggle, Slider and InputField, so interactable, transition and
    // targetGraphic are bound once here.
    auto selectable = ui.Class<Selectable, engine::Behaviour>("Selectable");
    selectable.Property("interactable", [](Selectable* s) { return s->interactable(); }, [](Selectable* s, bool v) { s->SetInteractable(v); })
        .Property("transition", [](Selectable* s) { return int(s->transition()); }, [](Selectable* s, int v) {
            // Four transitions, 0 to 3, as in the table nested below.
            SetEnum<Selectable::Transition>(v, 4, [&](Selectable::Transition t) { s->SetTransition(t); });
        })
        .Property("targetGraphic", [](Selectable* s) { return s->targetGraphic(); }, [](Selectable* s, engine::Graphic* g) { s->SetTargetGraphic(g); })
        .Property("image", [](Selectable* s) { return s->image(); })
        .Method("IsInteractable", [](Selectable* s) { return s->IsInteractable(); });
    // The names live under Selectable, the class that owns the property, and not under each
    // widget.
    selectable.Nested().Enum<int>("Transition", {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}});

    auto button = ui.Class<Button, Selectable>("Button");
    // The property returns the address of the event that onClick() refers to, so a listener added
    // by a script lands on the button's event and not on a copy. The pointer is no longer usable
    // once that event is gone. There is no setter, so the event can't be swapped.
    button.Property("onClick", [](Button* b) { return &b->onClick(); });
    LuaModule buttonTypes = button.Nested();
    // The event has no arguments, so the pack is empty, and both the Lua listener and Invoke take
    // nothing.
    BindEvent<engine::UIEvent<>>(buttonTypes, "ButtonClickedEvent");

    auto toggle = ui.Class<Toggle, Selectable>("Toggle");
    // isOn goes through SetIsOn, while SetIsOnWithoutNotify is a separate row, so a script picks
    // which of the two C++ paths a change takes.
    toggle.Property("isOn", [](Toggle* t) { return t->isOn(); }, [](Toggle* t, bool v) { t->SetIsOn(v); })
        .Property("graphic", [](Toggle* t) { return t->graphic(); }, [](Toggle* t, engine::Graphic* g) { t->SetGraphic(g); })
        .Property("onValueChanged", [](Toggle* t) { return &t->onValueChanged(); })
        .Method("SetIsOnWithoutNotify", [](Toggle* t, bool v) { t->SetIsOnWithoutNotify(v); });
    LuaModule toggleTypes = toggle.Nested();
    // The bool is named twice: once as part of the event type and once as the argument that each
    // listener receives.
    BindEvent<engine::UIEvent<bool>, bool>(toggleTypes, "ToggleEvent");

    auto slider = ui.Class<Slider, Selectable>("Slider");
    // Value, limits and normalizedValue each go to their own setter, and nothing is clamped in
    // these rows. Assigning the value and calling SetValueWithoutNotify are separate C++ calls, as
    // with the toggle.
    slider.Property("minValue", [](Slider* s) { return s->minValue(); }, [](Slider* s, float v) { s->SetMinValue(v); })
        .Property("maxValue", [](Slider* s) { return s->maxValue(); }, [](Slider* s, float v) { s->SetMaxValue(v); })
        .Property("wholeNumbers", [](Slider* s) { return s->wholeNumbers(); }, [](Slider* s, bool v) { s->SetWholeNumbers(v); })
        .Property("value", [](Slider* s) { return s->value(); }, [](Slider* s, float v) { s->SetValue(v); })
        .Property("normalizedValue", [](Slider* s) { return s->normalizedValue(); }, [](Slider* s, float v) { s->SetNormalizedValue(v); })
        .Property("direction", [](Slider* s) { return int(s->direction()); }, [](Slider* s, int v) {
            // Four directions, 0 to 3; other numbers leave the slider as it is.
            SetEnum<Slider::Direction>(v, 4, [&](Slider::Direction d) { s->SetDirection(d); });
        })
        .Property("fillRect", [](Slider* s) { return s->fillRect(); }, [](Slider* s, engine::RectTransform* r) { s->SetFillRect(r); })
        .Property("handleRect", [](Slider* s) { return s->handleRect(); }, [](Slider* s, engine::RectTransform* r) { s->SetHandleRect(r); })
        .Property("onValueChanged", [](Slider* s) { return &s->onValueChanged(); })
        .Method("SetValueWithoutNotify", [](Slider* s, float v) { s->SetValueWithoutNotify(v); });
    // This nested module takes both the direction table and the slider's event type.
    LuaModule sliderTypes = slider.Nested();
    // The order has to stay that of Slider::Direction, because the getter hands its value out as a
    // bare number.
    sliderTypes.Enum<int>("Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // The same event type as the scroll bar's, whose registration gives it its members.
    sliderTypes.Class<engine::UIEvent<float>>("SliderEvent");

    // The text setter takes its string by value and moves it on, so the string built from the
    // script's argument is not copied a second time.
    auto input = ui.Class<InputField, Selectable>("InputField");
    input.Property("text", [](InputField* f) { return f->text(); }, [](InputField* f, std::string t) { f->SetText(std::move(t)); })
        .Property("characterLimit", [](InputField* f) { return f->characterLimit(); }, [](InputField* f, int v) { f->SetCharacterLimit(v); })
        .Property("isFocused", [](InputField* f) { return f->isFocused(); })
        .Property("onEndEdit", [](InputField* f) { return &f->onEndEdit(); })
        .Method("ActivateInputField", [](InputField* f) { f->ActivateInputField(); })
        .Method("DeactivateInputField", [](InputField* f) { f->DeactivateInputField(); });
    LuaModule inputTypes = input.Nested();
    // The argument is a const reference, so the string is passed down to the Lua call without a
    // copy in between. It belongs to the code that fires the event and is only borrowed while the
    // listeners run.
    BindEvent<engine::UIEvent<const std::string&>, const std::string&>(inputTypes, "SubmitEvent");
}

// Binds the layout classes, from the per-element settings through the groups to the fitter and the
// static rebuild and measuring helpers.
void BindLayout(LuaState& state) {
    using engine::ContentSizeFitter;
    using engine::GridLayoutGroup;
    using engine::HorizontalOrVerticalLayoutGroup;
    using engine::LayoutElement;
    using engine::LayoutGroup;
    LuaModule ui = state.Module("KrelEngine.UI");
    // Sizes are forwarded unchecked, so what a negative or zero size means is up to the
    // LayoutElement.
    ui.Class<LayoutElement, engine::Behaviour>("LayoutElement")
        .Property("ignoreLayout", [](LayoutElement* e) { return e->ignoreLayout(); }, [](LayoutElement* e, bool v) { e->SetIgnoreLayout(v); })
        .Property("minWidth", [](LayoutElement* e) { return e->minWidth(); }, [](LayoutElement* e, float v) { e->SetMinWidth(v); })
        .Property("minHeight", [](LayoutElement* e) { return e->minHeight(); }, [](LayoutElement* e, float v) { e->SetMinHeight(v); })
        .Property("preferredWidth", [](LayoutElement* e) { return e->preferredWidth(); }, [](LayoutElement* e, float v) { e->SetPreferredWidth(v); })
        .Property("preferredHeight", [](LayoutElement* e) { return e->preferredHeight(); }, [](LayoutElement* e, float v) { e->SetPreferredHeight(v); })
        .Property("flexibleWidth", [](LayoutElement* e) { return e->flexibleWidth(); }, [](LayoutElement* e, float v) { e->SetFlexibleWidth(v); })
        .Property("flexibleHeight", [](LayoutElement* e) { return e->flexibleHeight(); }, [](LayoutElement* e, float v) { e->SetFlexibleHeight(v); })
        .Property("layoutPriority", [](LayoutElement* e) { return e->layoutPriority(); }, [](LayoutElement* e, int v) { e->SetLayoutPriority(v); });
    // The preferred sizes of a group have no setter. Scripts influence them through the children
    // and the group's settings.
    ui.Class<LayoutGroup, engine::Behaviour>("LayoutGroup")
        .Property("childAlignment", [](LayoutGroup* g) { return int(g->childAlignment()); }, [](LayoutGroup* g, int v) {
            // The count of 9 is that of TextAnchor, whose names BindGraphics publishes in this
            // same UI module.
            SetEnum<engine::TextAnchor>(v, 9, [&](engine::TextAnchor a) { g->SetChildAlignment(a); });
        })
        .Property("preferredWidth", [](LayoutGroup* g) { return g->preferredWidth(); })
        .Property("preferredHeight", [](LayoutGroup* g) { return g->preferredHeight(); });
    // Spacing, expansion, size control and arrangement are bound on this shared base, so the row
    // and the column group below need no rows of their own.
    ui.Class<HorizontalOrVerticalLayoutGroup, LayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Property("spacing", [](HorizontalOrVerticalLayoutGroup* g) { return g->spacing(); }, [](HorizontalOrVerticalLayoutGroup* g, float v) { g->SetSpacing(v); })
        .Property("childForceExpandWidth", [](HorizontalOrVerticalLayoutGroup* g) { return g->childForceExpandWidth(); }, [](HorizontalOrVerticalLayoutGroup* g, bool v) { g->SetChildForceExpandWidth(v); })
        .Property("childForceExpandHeight", [](HorizontalOrVerticalLayoutGroup* g) { return g->childForceExpandHeight(); }, [](HorizontalOrVerticalLayoutGroup* g, bool v) { g->SetChildForceExpandHeight(v); })
        .Property("childControlWidth", [](HorizontalOrVerticalLayoutGroup* g) { return g->childControlWidth(); }, [](HorizontalOrVerticalLayoutGroup* g, bool v) { g->SetChildControlWidth(v); })
        .Property("childControlHeight", [](HorizontalOrVerticalLayoutGroup* g) { return g->childControlHeight(); }, [](HorizontalOrVerticalLayoutGroup* g, bool v) { g->SetChildControlHeight(v); })
        .Property("reverseArrangement", [](HorizontalOrVerticalLayoutGroup* g) { return g->reverseArrangement(); }, [](HorizontalOrVerticalLayoutGroup* g, bool v) { g->SetReverseArrangement(v); });
    ui.Class<engine::HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
    ui.Class<engine::VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
    // The grid derives from LayoutGroup directly, so it doesn't get the rows of the horizontal and
    // vertical groups. Its spacing is a Vector2, one value per direction, where theirs is a single
    // float.
    auto grid = ui.Class<GridLayoutGroup, LayoutGroup>("GridLayoutGroup");
    grid.Property("cellSize", [](GridLayoutGroup* g) { return g->cellSize(); }, [](GridLayoutGroup* g, engine::Vector2 v) { g->SetCellSize(v); })
        .Property("spacing", [](GridLayoutGroup* g) { return g->spacing(); }, [](GridLayoutGroup* g, engine::Vector2 v) { g->SetSpacing(v); })
        .Property("startCorner", [](GridLayoutGroup* g) { return int(g->startCorner()); }, [](GridLayoutGroup* g, int v) {
            // Four corners, 0 to 3, as in the Corner table below.
            SetEnum<GridLayoutGroup::Corner>(v, 4, [&](GridLayoutGroup::Corner c) { g->SetStartCorner(c); });
        })
        .Property("startAxis", [](GridLayoutGroup* g) { return int(g->startAxis()); }, [](GridLayoutGroup* g, int v) {
            // This is the grid's own Axis, a different C++ type from RectTransform's, though both
            // have two values.
            SetEnum<GridLayoutGroup::Axis>(v, 2, [&](GridLayoutGroup::Axis a) { g->SetStartAxis(a); });
        })
        .Property("constraint", [](GridLayoutGroup* g) { return int(g->constraint()); }, [](GridLayoutGroup* g, int v) {
            // Three constraints, 0 to 2. constraintCount is a separate property, so a script that
            // fixes the columns sets both.
            SetEnum<GridLayoutGroup::Constraint>(v, 3, [&](GridLayoutGroup::Constraint c) { g->SetConstraint(c); });
        })
        .Property("constraintCount", [](GridLayoutGroup* g) { return g->constraintCount(); }, [](GridLayoutGroup* g, int v) { g->SetConstraintCount(v); });
    // The three tables that follow hold as many names as the counts used above: 4, 2 and 3.
    LuaModule gridTypes = grid.Nested();
    // Upper corners come before lower ones and left before right, so LowerLeft is 2 and not 1.
    gridTypes.Enum<int>("Corner", {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    gridTypes.Enum<int>("Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    gridTypes.Enum<int>("Constraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    auto fitter = ui.Class<ContentSizeFitter, engine::Behaviour>("ContentSizeFitter");
    // Width and height are fitted independently, each with its own property, but both take numbers
    // from the one FitMode table.
    fitter.Property("horizontalFit", [](ContentSizeFitter* f) { return int(f->horizontalFit()); }, [](ContentSizeFitter* f, int v) {
              SetEnum<ContentSizeFitter::FitMode>(v, 3, [&](ContentSizeFitter::FitMode m) { f->SetHorizontalFit(m); });
          })
        .Property("verticalFit", [](ContentSizeFitter* f) { return int(f->verticalFit()); }, [](ContentSizeFitter* f, int v) {
            SetEnum<ContentSizeFitter::FitMode>(v, 3, [&](ContentSizeFitter::FitMode m) { f->SetVerticalFit(m); });
        });
    fitter.Nested().Enum<int>("FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    // Both calls ignore a null rectangle, so a script may pass one whose object it didn't find.
    // Marking and forcing are kept as two rows because they are two different C++ calls.
    ui.Class<engine::LayoutRebuilder>("LayoutRebuilder")
        .Static("MarkLayoutForRebuild", [](engine::RectTransform* r) { if (r) engine::LayoutRebuilder::MarkLayoutForRebuild(r); })
        .Static("ForceRebuildLayoutImmediate", [](engine::RectTransform* r) { if (r) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(r); });
    // A null rectangle measures 0.0f in each of the four rows, so a script can add the results up
    // without testing first. The float literal keeps both branches of the conditional, and so the
    // lambda's result, a float.
    ui.Class<engine::LayoutUtility>("LayoutUtility")
        .Static("GetPreferredWidth", [](engine::RectTransform* r) { return r ? engine::LayoutUtility::GetPreferredWidth(r) : 0.0f; })
        .Static("GetPreferredHeight", [](engine::RectTransform* r) { return r ? engine::LayoutUtility::GetPreferredHeight(r) : 0.0f; })
        .Static("GetMinWidth", [](engine::RectTransform* r) { return r ? engine::LayoutUtility::GetMinWidth(r) : 0.0f; })
        .Static("GetMinHeight", [](engine::RectTransform* r) { return r ? engine::LayoutUtility::GetMinHeight(r) : 0.0f; });
}

// Binds the input side: the event system, the data a pointer event carries, and the triggers that
// hand that data to Lua.
void BindEventSystem(LuaState& state) {
    using engine::EventSystem;
    using engine::EventTrigger;
    using engine::PointerEventData;
    LuaModule es = state.Module("KrelEngine.EventSystems");
    // current is a static property, read from the class without an object. IsPointerOverGameObject
    // has two overloads: one takes no argument and the other asks about a given pointer id.
    es.Class<EventSystem, engine::Behaviour>("EventSystem")
        .StaticProperty("current", [] { return EventSystem::current(); })
        .Property("pixelDragThreshold", [](EventSystem* e) { return e->pixelDragThreshold(); }, [](EventSystem* e, int v) { e->SetPixelDragThreshold(v); })
        .Property("currentSelectedGameObject", [](EventSystem* e) { return e->currentSelectedGameObject(); })
        .Method("SetSelectedGameObject", [](EventSystem* e, engine::GameObject* go) { e->SetSelectedGameObject(go); })
        .Method("IsPointerOverGameObject", [](EventSystem* e) { return e->IsPointerOverGameObject(); })
        .Method("IsPointerOverGameObject", [](EventSystem* e, int id) { return e->IsPointerOverGameObject(id); });
    // Only position and delta can be assigned. The other values have getters alone, and the used
    // flag is changed through the Use method.
    auto pointer = es.Class<PointerEventData>("PointerEventData");
    pointer.Property("pointerId", [](PointerEventData* d) { return d->pointerId; })
        .Property("position", [](PointerEventData* d) { return d->position; }, [](PointerEventData* d, engine::Vector2 v) { d->position = v; })
        .Property("delta", [](PointerEventData* d) { return d->delta; }, [](PointerEventData* d, engine::Vector2 v) { d->delta = v; })
        .Property("pressPosition", [](PointerEventData* d) { return d->pressPosition; })
        .Property("button", [](PointerEventData* d) { return int(d->button); })
        .Property("clickCount", [](PointerEventData* d) { return d->clickCount; })
        .Property("dragging", [](PointerEventData* d) { return d->dragging; })
        .Property("used", [](PointerEventData* d) { return d->used; })
        .Property("pointerEnter", [](PointerEventData* d) { return d->pointerEnter(); })
        .Property("pointerPress", [](PointerEventData* d) { return d->pointerPress(); })
        .Property("pointerDrag", [](PointerEventData* d) { return d->pointerDrag(); })
        .Property("pressEventCamera", [](PointerEventData* d) { return d->pressEventCamera(); })
        .Property("enterEventCamera", [](PointerEventData* d) { return d->enterEventCamera(); })
        .Method("IsPointerMoving", [](PointerEventData* d) { return d->IsPointerMoving(); })
        .Method("Use", [](PointerEventData* d) { d->Use(); });
    // Names for the number that the button property returns. It is read-only, so no SetEnum count
    // depends on this table.
    pointer.Nested().Enum<int>("InputButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}});
    // The values run from 0 to 16 and must equal the C++ ones, because an entry's eventID is
    // handed out as a bare int and scripts compare it with these names.
    es.Enum<int>("EventTriggerType", {{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
                                      {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7},
                                      {"UpdateSelected", 8}, {"Select", 9}, {"Deselect", 10}, {"Move", 11},
                                      {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14},
                                      {"Submit", 15}, {"Cancel", 16}});
    using TriggerEvent = engine::UIEvent<PointerEventData&>;
    // The trigger class gets no rows of its own here; the handle serves to nest the entry and
    // event types under it.
    auto trigger = es.Class<EventTrigger, engine::Behaviour>("EventTrigger");
    LuaModule triggerTypes = trigger.Nested();
    // eventID can be read but not changed. callback gives the address of the event inside the
    // entry, so it is usable only as long as the entry exists.
    triggerTypes.Class<EventTrigger::Entry>("Entry")
        .Property("eventID", [](EventTrigger::Entry* e) { return int(e->eventID); })
        .Property("callback", [](EventTrigger::Entry* e) { return &e->callback; });
    // This event doesn't go through BindEvent: its argument is a reference to the event data,
    // which the listener turns into a pointer, and no Invoke row is offered to scripts.
    triggerTypes.Class<TriggerEvent>("TriggerEvent")
        .Method("AddListener", [](TriggerEvent* e, LuaFunction fn) {
            // Passing &d lets the script work on the very data the event was raised with, so a
            // call to Use or a changed position is seen by the code that raised it. The data
            // belongs to that code, so a script should read what it needs during the call and not
            // keep the object. As in BindEvent, a function that is not alive adds no listener.
            if (fn.IsAlive()) e->AddListener([fn](PointerEventData& d) { fn.Call(&d); });
        })
        .Method("RemoveAllListeners", [](TriggerEvent* e) { e->RemoveAllListeners(); });
}

}  // namespace

// The single way into this file's bindings, since the six steps are local to it. They share no
// variables: what ties them together is the Lua state and the module names they open.
void BindCanvas(LuaState& state) {
    BindTransforms(state);
    BindCanvases(state);
    // Publishes the TextAnchor names that BindLayout's childAlignment numbers refer to.
    BindGraphics(state);
    BindWidgets(state);
    BindLayout(state);
    // Runs last and works in its own module, KrelEngine.EventSystems, which the other steps don't
    // open.
    BindEventSystem(state);
}
