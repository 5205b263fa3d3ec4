/*
 * Registers the canvas, graphic, widget, layout, camera and renderer types with the component
 * registry by name, each mostly with a callback that reads its fields and often one that writes
 * them. Reading goes through the components' getters and setters: a local copy takes the current
 * value, the reader replaces it if the key is there, and the setter gets the result. Helpers hold
 * the fields that several types share, so derived types run the base part first and then their
 * own. RegisterCanvasTypes does the whole job once behind a guard, and a static initializer at the
 * end calls it at program start.
 */
#include "engine/ui/RectMask2D.h"
#include "engine/ui/CanvasTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/core/AssetHandle.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextEffects.h"
#include "engine/ui/Renderers.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

// Reads a field through a component's setter when present.
template <class V, class C, class Set>
void ReadVia(const FieldReader& f, std::string_view key, C& c, V current, Set set) {
    // Starting from the current value is what makes a missing key harmless: with a scale factor of
    // 1 and no key in the record, v stays 1 and the setter is handed 1 again. The setter therefore
    // runs on each call, key or no key, along with any side effects it has.
    V v = current;
    f.Read(key, v);
    (c.*set)(v);
}

// Set is a parameter of its own, apart from C in ReadVia, so the pointers to Graphic's setters
// used here work on any T derived from Graphic. The extra callbacks default to empty for a type
// that has nothing to add.
template <class T>
void RegisterGraphicBase(const std::string& name, FieldReadFn<T> more = {}, FieldWriteFn<T> moreWrite = {}) {
    RegisterComponent<T>(
        name,
        [more](T& c, const FieldReader& f) {
            ReadVia<Color>(f, "color", c, c.color(), &Graphic::SetColor);
            ReadVia<bool>(f, "raycastTarget", c, c.raycastTarget(), &Graphic::SetRaycastTarget);
            // The handle starts with the graphic's present material, so a record without the key
            // sets that same material again instead of clearing it.
            AssetHandle<Material> material(c.material());
            f.Read("material", material);
            c.SetMaterial(material.shared());
            // The type's own fields come after the shared ones, so its setters run on a graphic
            // that already has its loaded colour, raycast flag and material. An empty function
            // must be tested first, as calling it would throw.
            if (more) more(c, f);
        },
        [moreWrite](const T& c, FieldWriter& f) {
            f.Write("color", c.color());
            f.Write("raycastTarget", c.raycastTarget());
            f.Write("material", AssetHandle<Material>(c.material()));
            if (moreWrite) moreWrite(c, f);
        });
}

// Fields common to the widgets built on Selectable. Toggle and Slider call this before their own
// fields; Button and InputField have it as their whole reader.
void ReadSelectable(Selectable& c, const FieldReader& f) {
    ReadVia<bool>(f, "interactable", c, c.interactable(), &Selectable::SetInteractable);
    ReadVia<Selectable::Transition>(f, "transition", c, c.transition(), &Selectable::SetTransition);
    // An object reference takes the same route as an asset: seed with the present target, let the
    // reader replace it, then pass the plain pointer to the setter.
    Ref<Graphic> g = c.targetGraphic();
    f.Read("targetGraphic", g);
    c.SetTargetGraphic(g.Get());
}
void WriteSelectable(const Selectable& c, FieldWriter& f) {
    f.Write("interactable", c.interactable());
    f.Write("transition", c.transition());
    // The getter's result is wrapped in a Ref so that the field is written as the same kind of
    // value that ReadSelectable reads back.
    f.Write("targetGraphic", Ref<Graphic>(c.targetGraphic()));
}

// The scroll view's motion and its bars.
void ReadScrollMotion(ScrollRect& c, const FieldReader& f) {
    ReadVia<ScrollRect::MovementType>(f, "movementType", c, c.movementType(), &ScrollRect::SetMovementType);
    ReadVia<float>(f, "elasticity", c, c.elasticity(), &ScrollRect::SetElasticity);
    ReadVia<bool>(f, "inertia", c, c.inertia(), &ScrollRect::SetInertia);
    ReadVia<float>(f, "decelerationRate", c, c.decelerationRate(), &ScrollRect::SetDecelerationRate);
    // Both bars are fetched and read before either is set, so attaching the horizontal one cannot
    // change the default used for the vertical one.
    Ref<Scrollbar> h = c.horizontalScrollbar(), v = c.verticalScrollbar();
    f.Read("horizontalScrollbar", h);
    f.Read("verticalScrollbar", v);
    c.SetHorizontalScrollbar(h.Get());
    c.SetVerticalScrollbar(v.Get());
}
void WriteScrollMotion(const ScrollRect& c, FieldWriter& f) {
    f.Write("movementType", c.movementType());
    f.Write("elasticity", c.elasticity());
    f.Write("inertia", c.inertia());
    f.Write("decelerationRate", c.decelerationRate());
    f.Write("horizontalScrollbar", Ref<Scrollbar>(c.horizontalScrollbar()));
    f.Write("verticalScrollbar", Ref<Scrollbar>(c.verticalScrollbar()));
}

}  // namespace

// Serves each effect type through its own getters and setters. Naming the setters through E works
// whether E declares them itself or inherits them, so one body covers both Shadow and Outline.
template <class E>
void RegisterTextEffect(const char* name) {
    RegisterComponent<E>(
        name,
        [](E& e, const FieldReader& f) {
            ReadVia<Color>(f, "effectColor", e, e.effectColor(), &E::SetEffectColor);
            ReadVia<Vector2>(f, "effectDistance", e, e.effectDistance(), &E::SetEffectDistance);
            ReadVia<bool>(f, "useGraphicAlpha", e, e.useGraphicAlpha(), &E::SetUseGraphicAlpha);
        },
        [](const E& e, FieldWriter& f) {
            f.Write("effectColor", e.effectColor());
            f.Write("effectDistance", e.effectDistance());
            f.Write("useGraphicAlpha", e.useGraphicAlpha());
        });
}

// Has no guard of its own against a second registration; it relies on being called from
// RegisterCanvasTypes after the check there.
static void RegisterTextEffects() {
    RegisterTextEffect<Shadow>("Shadow");
    RegisterTextEffect<Outline>("Outline");
}

// Safe to call again at any time after the first call has finished, as it then returns at once. A
// new type of this group belongs below the guard, with keys that match between its reader and
// writer, since nothing else ties the two together.
void RegisterCanvasTypes() {
    // One name stands for the whole set: once "Canvas" is found, nothing below runs, the animation
    // types included. Registering another type under that name beforehand would therefore keep all
    // the rest from being registered.
    if (ComponentRegistry::Instance().Find("Canvas")) return;

    // Registered as a kind of transform, not as a component, through a separate call.
    RegisterTransformKind<RectTransform>(
        "RectTransform",
        [](RectTransform& t, const FieldReader& f) {
            // All five values are copied out before the first setter runs. A key missing from the
            // record so falls back to the value from before the load, not to one that an earlier
            // setter has already shifted.
            Vector2 amin = t.anchorMin(), amax = t.anchorMax(), pivot = t.pivot(), pos = t.anchoredPosition(),
                    size = t.sizeDelta();
            f.Read("anchorMin", amin);
            f.Read("anchorMax", amax);
            f.Read("pivot", pivot);
            f.Read("anchoredPosition", pos);
            f.Read("sizeDelta", size);
            // Both anchors go in through one call, so the rectangle never holds a new minimum
            // beside an old maximum between two setters.
            t.SetAnchors(amin, amax);
            t.SetPivot(pivot);
            t.SetSizeDelta(size);
            // Position is set last, so whatever the anchor, pivot and size setters may do to it is
            // overwritten by the loaded value.
            t.SetAnchoredPosition(pos);
        },
        [](const RectTransform& t, FieldWriter& f) {
            f.Write("anchorMin", t.anchorMin());
            f.Write("anchorMax", t.anchorMax());
            f.Write("pivot", t.pivot());
            f.Write("anchoredPosition", t.anchoredPosition());
            f.Write("sizeDelta", t.sizeDelta());
        });

    RegisterComponent<Canvas>(
        "Canvas",
        [](Canvas& c, const FieldReader& f) {
            ReadVia<RenderMode>(f, "renderMode", c, c.renderMode(), &Canvas::SetRenderMode);
            ReadVia<bool>(f, "overrideSorting", c, c.overrideSorting(), &Canvas::SetOverrideSorting);
            // The layer travels by name and not by its numeric id, so a record does not depend on
            // how ids are handed out. The current name is the default, as in ReadVia.
            std::string layer = c.sortingLayerName();
            f.Read("sortingLayerName", layer);
            c.SetSortingLayerName(layer);
            ReadVia<int32_t>(f, "sortingOrder", c, c.sortingOrder(), &Canvas::SetSortingOrder);
            ReadVia<float>(f, "planeDistance", c, c.planeDistance(), &Canvas::SetPlaneDistance);
            Ref<Camera> cam = c.worldCamera();
            f.Read("worldCamera", cam);
            c.SetWorldCamera(cam.Get());
            // The flags are carried as one combined value: TexCoord1 with Normal is 1 + 8 = 9, and
            // 9 read back makes HasShaderChannel true for those two and false for Tangent, as 9 &
            // 16 is 0.
            ReadVia<AdditionalCanvasShaderChannels>(f, "additionalShaderChannels", c, c.additionalShaderChannels(),
                                                    &Canvas::SetAdditionalShaderChannels);
        },
        [](const Canvas& c, FieldWriter& f) {
            f.Write("renderMode", c.renderMode());
            f.Write("overrideSorting", c.overrideSorting());
            f.Write("sortingLayerName", c.sortingLayerName());
            f.Write("sortingOrder", c.sortingOrder());
            f.Write("planeDistance", c.planeDistance());
            f.Write("worldCamera", Ref<Camera>(c.worldCamera()));
            f.Write("additionalShaderChannels", c.additionalShaderChannels());
        });

    RegisterTextEffects();

    RegisterComponent<CanvasScaler>(
        "CanvasScaler",
        [](CanvasScaler& c, const FieldReader& f) {
            // Loading fills in the scaler's settings; it makes no call to Handle(), which is the
            // step that applies them to the canvas on the object.
            ReadVia<CanvasScaler::ScaleMode>(f, "uiScaleMode", c, c.uiScaleMode(), &CanvasScaler::SetUiScaleMode);
            ReadVia<Vector2>(f, "referenceResolution", c, c.referenceResolution(), &CanvasScaler::SetReferenceResolution);
            ReadVia<CanvasScaler::ScreenMatchMode>(f, "screenMatchMode", c, c.screenMatchMode(),
                                                   &CanvasScaler::SetScreenMatchMode);
            // Going through the setter keeps the 0 to 1 range its declaration promises: a stored
            // 1.5 comes in as 1.
            ReadVia<float>(f, "matchWidthOrHeight", c, c.matchWidthOrHeight(), &CanvasScaler::SetMatchWidthOrHeight);
            ReadVia<float>(f, "referencePixelsPerUnit", c, c.referencePixelsPerUnit(),
                           &CanvasScaler::SetReferencePixelsPerUnit);
            ReadVia<float>(f, "scaleFactor", c, c.scaleFactor(), &CanvasScaler::SetScaleFactor);
        },
        [](const CanvasScaler& c, FieldWriter& f) {
            f.Write("uiScaleMode", c.uiScaleMode());
            f.Write("referenceResolution", c.referenceResolution());
            f.Write("screenMatchMode", c.screenMatchMode());
            f.Write("matchWidthOrHeight", c.matchWidthOrHeight());
            f.Write("referencePixelsPerUnit", c.referencePixelsPerUnit());
            f.Write("scaleFactor", c.scaleFactor());
        });

    RegisterComponent<CanvasGroup>(
        "CanvasGroup",
        [](CanvasGroup& c, const FieldReader& f) {
            // Alpha and the raycast flag have setters with code behind them, unlike the
            // interactable flag, whose setter just stores it. Writing the fields directly would
            // skip that work.
            ReadVia<float>(f, "alpha", c, c.alpha(), &CanvasGroup::SetAlpha);
            ReadVia<bool>(f, "interactable", c, c.interactable(), &CanvasGroup::SetInteractable);
            ReadVia<bool>(f, "blocksRaycasts", c, c.blocksRaycasts(), &CanvasGroup::SetBlocksRaycasts);
        },
        [](const CanvasGroup& c, FieldWriter& f) {
            f.Write("alpha", c.alpha());
            f.Write("interactable", c.interactable());
            f.Write("blocksRaycasts", c.blocksRaycasts());
        });

    // Colour, raycast flag and material are handled by RegisterGraphicBase, so the callbacks here
    // deal with just what an image adds to a graphic.
    RegisterGraphicBase<Image>(
        "Image",
        [](Image& c, const FieldReader& f) {
            // Seeded with the present sprite, so a record that gives only a fill amount leaves the
            // picture as it is.
            AssetHandle<Sprite> sprite(c.sprite());
            f.Read("sprite", sprite);
            c.SetSprite(sprite.shared());
            ReadVia<Image::Type>(f, "type", c, c.type(), &Image::SetType);
            ReadVia<float>(f, "fillAmount", c, c.fillAmount(), &Image::SetFillAmount);
            ReadVia<bool>(f, "preserveAspect", c, c.preserveAspect(), &Image::SetPreserveAspect);
        },
        [](const Image& c, FieldWriter& f) {
            f.Write("sprite", AssetHandle<Sprite>(c.sprite()));
            f.Write("type", c.type());
            f.Write("fillAmount", c.fillAmount());
            f.Write("preserveAspect", c.preserveAspect());
        });
    RegisterGraphicBase<RawImage>(
        "RawImage",
        [](RawImage& c, const FieldReader& f) {
            AssetHandle<Texture> texture(c.texture());
            f.Read("texture", texture);
            c.SetTexture(texture.shared());
            ReadVia<engine::Rect>(f, "uvRect", c, c.uvRect(), &RawImage::SetUvRect);
        },
        [](const RawImage& c, FieldWriter& f) {
            f.Write("texture", AssetHandle<Texture>(c.texture()));
            f.Write("uvRect", c.uvRect());
        });
    // Written against Label and kept in a local so that Label and RichLabel share one set of keys.
    // A field added here must also go into writeLabel, or it will be lost when a label is written
    // and read back.
    auto readLabel = [](Label& c, const FieldReader& f) {
        std::string text = c.text();
        f.Read("text", text);
        c.SetText(text);
        float size = c.fontSize();
        f.Read("fontSize", size);
        c.SetFontSize(size);
        ReadVia<float>(f, "lineSpacing", c, c.lineSpacing(), &Label::SetLineSpacing);
        // The font passes through an asset handle seeded with the present one, so a label whose
        // record names no font keeps the font it has.
        AssetHandle<Font> font(c.font());
        f.Read("font", font);
        c.SetFont(font.shared());
        ReadVia<FontStyle>(f, "fontStyle", c, c.fontStyle(), &Label::SetFontStyle);
        ReadVia<TextAnchor>(f, "alignment", c, c.alignment(), &Label::SetAlignment);
        ReadVia<bool>(f, "supportRichText", c, c.supportRichText(), &Label::SetSupportRichText);
        ReadVia<HorizontalWrapMode>(f, "horizontalOverflow", c, c.horizontalOverflow(), &Label::SetHorizontalOverflow);
        ReadVia<VerticalWrapMode>(f, "verticalOverflow", c, c.verticalOverflow(), &Label::SetVerticalOverflow);
        // Best fit is a switch with two limits, each with a key of its own. A record may turn it
        // on and leave out the limits, and the label's current minimum and maximum then stay in
        // force.
        ReadVia<bool>(f, "resizeTextForBestFit", c, c.resizeTextForBestFit(), &Label::SetResizeTextForBestFit);
        ReadVia<int>(f, "resizeTextMinSize", c, c.resizeTextMinSize(), &Label::SetResizeTextMinSize);
        ReadVia<int>(f, "resizeTextMaxSize", c, c.resizeTextMaxSize(), &Label::SetResizeTextMaxSize);
    };
    auto writeLabel = [](const Label& c, FieldWriter& f) {
        f.Write("text", c.text());
        f.Write("fontSize", c.fontSize());
        f.Write("lineSpacing", c.lineSpacing());
        f.Write("font", AssetHandle<Font>(c.font()));
        f.Write("fontStyle", c.fontStyle());
        f.Write("alignment", c.alignment());
        f.Write("supportRichText", c.supportRichText());
        f.Write("horizontalOverflow", c.horizontalOverflow());
        f.Write("verticalOverflow", c.verticalOverflow());
        f.Write("resizeTextForBestFit", c.resizeTextForBestFit());
        f.Write("resizeTextMinSize", c.resizeTextMinSize());
        f.Write("resizeTextMaxSize", c.resizeTextMaxSize());
    };
    RegisterGraphicBase<Label>("Label", FieldReadFn<Label>(readLabel), FieldWriteFn<Label>(writeLabel));
    // A reader that takes a Label& can be wrapped as one for RichLabel because a reference to the
    // derived type converts to its base. Fields that only RichLabel has would need a callback of
    // their own.
    RegisterGraphicBase<RichLabel>("RichLabel", FieldReadFn<RichLabel>(readLabel), FieldWriteFn<RichLabel>(writeLabel));

    // Both callbacks are empty, so no field of the mask is read or written; what counts in a
    // record is that the component is there.
    RegisterComponent<RectMask2D>("RectMask2D", [](RectMask2D&, const FieldReader&) {}, [](const RectMask2D&, FieldWriter&) {});

    RegisterComponent<Button>("Button", [](Button& c, const FieldReader& f) { ReadSelectable(c, f); },
                              [](const Button& c, FieldWriter& f) { WriteSelectable(c, f); });
    RegisterComponent<Toggle>(
        "Toggle",
        [](Toggle& c, const FieldReader& f) {
            ReadSelectable(c, f);
            // The setter without notification is used because loading a saved state is not a
            // change made by the user, and listeners should not react to it as one.
            ReadVia<bool>(f, "isOn", c, c.isOn(), &Toggle::SetIsOnWithoutNotify);
        },
        [](const Toggle& c, FieldWriter& f) {
            WriteSelectable(c, f);
            f.Write("isOn", c.isOn());
        });
    RegisterComponent<Slider>(
        "Slider",
        [](Slider& c, const FieldReader& f) {
            ReadSelectable(c, f);
            // Limits and the whole-number rule go in before the value, so the value is set against
            // the loaded range. For a record with a maximum of 100 and a value of 40, the slider
            // already reaches to 100 when 40 arrives; the reverse order would set 40 against the
            // old range.
            ReadVia<float>(f, "minValue", c, c.minValue(), &Slider::SetMinValue);
            ReadVia<float>(f, "maxValue", c, c.maxValue(), &Slider::SetMaxValue);
            ReadVia<bool>(f, "wholeNumbers", c, c.wholeNumbers(), &Slider::SetWholeNumbers);
            // c.value() is evaluated here, after the range setters have run, so without a key the
            // default is the value as those setters left it.
            ReadVia<float>(f, "value", c, c.value(), &Slider::SetValueWithoutNotify);
        },
        [](const Slider& c, FieldWriter& f) {
            WriteSelectable(c, f);
            f.Write("minValue", c.minValue());
            f.Write("maxValue", c.maxValue());
            f.Write("wholeNumbers", c.wholeNumbers());
            f.Write("value", c.value());
        });
    RegisterComponent<ScrollRect>(
        "ScrollRect",
        [](ScrollRect& c, const FieldReader& f) {
            // Content and viewport are both read before either is set, and both are in place
            // before the axes, motion and scrollbars are loaded.
            Ref<RectTransform> content = c.content(), viewport = c.viewport();
            f.Read("content", content);
            f.Read("viewport", viewport);
            c.SetContent(content.Get());
            c.SetViewport(viewport.Get());
            ReadVia<bool>(f, "horizontal", c, c.horizontal(), &ScrollRect::SetHorizontal);
            ReadVia<bool>(f, "vertical", c, c.vertical(), &ScrollRect::SetVertical);
            ReadScrollMotion(c, f);
        },
        [](const ScrollRect& c, FieldWriter& f) {
            f.Write("content", Ref<RectTransform>(c.content()));
            f.Write("viewport", Ref<RectTransform>(c.viewport()));
            f.Write("horizontal", c.horizontal());
            f.Write("vertical", c.vertical());
            WriteScrollMotion(c, f);
        });
    RegisterComponent<Scrollbar>(
        "Scrollbar",
        [](Scrollbar& c, const FieldReader& f) {
            ReadVia<Scrollbar::Direction>(f, "direction", c, c.direction(), &Scrollbar::SetDirection);
            ReadVia<float>(f, "size", c, c.size(), &Scrollbar::SetSize);
            // Value comes after direction and size, so it is set on a bar that already has its
            // loaded shape, and without notifying listeners, as for the slider.
            ReadVia<float>(f, "value", c, c.value(), &Scrollbar::SetValueWithoutNotify);
        },
        [](const Scrollbar& c, FieldWriter& f) {
            f.Write("direction", c.direction());
            f.Write("size", c.size());
            f.Write("value", c.value());
        });
    // Registered by name with no field callbacks, so this call gives the registry nothing to load
    // or save for it.
    RegisterComponent<EventTrigger>("EventTrigger");
    RegisterComponent<InputField>("InputField", [](InputField& c, const FieldReader& f) { ReadSelectable(c, f); },
                                  [](const InputField& c, FieldWriter& f) { WriteSelectable(c, f); });

    RegisterComponent<EventSystem>(
        "EventSystem",
        [](EventSystem& c, const FieldReader& f) {
            // Read as int, while the writer casts to int32_t to fix the width of the written type
            // whatever integer the getter returns.
            ReadVia<int>(f, "pixelDragThreshold", c, c.pixelDragThreshold(), &EventSystem::SetPixelDragThreshold);
        },
        [](const EventSystem& c, FieldWriter& f) { f.Write("pixelDragThreshold", int32_t(c.pixelDragThreshold())); });
    RegisterComponent<GraphicRaycaster>("GraphicRaycaster");

    RegisterComponent<LayoutElement>(
        "LayoutElement",
        [](LayoutElement& c, const FieldReader& f) {
            ReadVia<bool>(f, "ignoreLayout", c, c.ignoreLayout(), &LayoutElement::SetIgnoreLayout);
            // Each size has its own key and keeps its current value when that key is missing, so a
            // record can set a preferred width alone and leave the other five sizes untouched.
            ReadVia<float>(f, "minWidth", c, c.minWidth(), &LayoutElement::SetMinWidth);
            ReadVia<float>(f, "minHeight", c, c.minHeight(), &LayoutElement::SetMinHeight);
            ReadVia<float>(f, "preferredWidth", c, c.preferredWidth(), &LayoutElement::SetPreferredWidth);
            ReadVia<float>(f, "preferredHeight", c, c.preferredHeight(), &LayoutElement::SetPreferredHeight);
            ReadVia<float>(f, "flexibleWidth", c, c.flexibleWidth(), &LayoutElement::SetFlexibleWidth);
            ReadVia<float>(f, "flexibleHeight", c, c.flexibleHeight(), &LayoutElement::SetFlexibleHeight);
        },
        [](const LayoutElement& c, FieldWriter& f) {
            f.Write("ignoreLayout", c.ignoreLayout());
            f.Write("minWidth", c.minWidth());
            f.Write("minHeight", c.minHeight());
            f.Write("preferredWidth", c.preferredWidth());
            f.Write("preferredHeight", c.preferredHeight());
            f.Write("flexibleWidth", c.flexibleWidth());
            f.Write("flexibleHeight", c.flexibleHeight());
        });
    // Shared by the horizontal and vertical groups, whose settings are the same and differ only in
    // the type they are registered for.
    auto readHV = [](HorizontalOrVerticalLayoutGroup& c, const FieldReader& f) {
        ReadVia<float>(f, "spacing", c, c.spacing(), &HorizontalOrVerticalLayoutGroup::SetSpacing);
        // This setter belongs to LayoutGroup, one level further up than the others. It is accepted
        // because ReadVia deduces the setter's class apart from the component's.
        ReadVia<TextAnchor>(f, "childAlignment", c, c.childAlignment(), &LayoutGroup::SetChildAlignment);
        ReadVia<bool>(f, "childControlWidth", c, c.childControlWidth(), &HorizontalOrVerticalLayoutGroup::SetChildControlWidth);
        ReadVia<bool>(f, "childControlHeight", c, c.childControlHeight(), &HorizontalOrVerticalLayoutGroup::SetChildControlHeight);
        ReadVia<bool>(f, "childForceExpandWidth", c, c.childForceExpandWidth(), &HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth);
        ReadVia<bool>(f, "childForceExpandHeight", c, c.childForceExpandHeight(), &HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight);
    };
    RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup", FieldReadFn<HorizontalLayoutGroup>(readHV));
    RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup", FieldReadFn<VerticalLayoutGroup>(readHV));
    RegisterComponent<GridLayoutGroup>("GridLayoutGroup", [](GridLayoutGroup& c, const FieldReader& f) {
        ReadVia<Vector2>(f, "cellSize", c, c.cellSize(), &GridLayoutGroup::SetCellSize);
        // Under the same key as in the horizontal and vertical groups, but here a Vector2, one gap
        // for each axis, where those take a single float.
        ReadVia<Vector2>(f, "spacing", c, c.spacing(), &GridLayoutGroup::SetSpacing);
        ReadVia<GridLayoutGroup::Corner>(f, "startCorner", c, c.startCorner(), &GridLayoutGroup::SetStartCorner);
        ReadVia<GridLayoutGroup::Axis>(f, "startAxis", c, c.startAxis(), &GridLayoutGroup::SetStartAxis);
        // The kind of constraint is set before its count, so the count's setter runs with the
        // loaded constraint already in force.
        ReadVia<GridLayoutGroup::Constraint>(f, "constraint", c, c.constraint(), &GridLayoutGroup::SetConstraint);
        ReadVia<int>(f, "constraintCount", c, c.constraintCount(), &GridLayoutGroup::SetConstraintCount);
    });
    RegisterComponent<ContentSizeFitter>("ContentSizeFitter", [](ContentSizeFitter& c, const FieldReader& f) {
        ReadVia<ContentSizeFitter::FitMode>(f, "horizontalFit", c, c.horizontalFit(), &ContentSizeFitter::SetHorizontalFit);
        ReadVia<ContentSizeFitter::FitMode>(f, "verticalFit", c, c.verticalFit(), &ContentSizeFitter::SetVerticalFit);
    });

    RegisterComponent<Camera>(
        "Camera",
        [](Camera& c, const FieldReader& f) {
            ReadVia<bool>(f, "orthographic", c, c.orthographic(), &Camera::SetOrthographic);
            ReadVia<float>(f, "orthographicSize", c, c.orthographicSize(), &Camera::SetOrthographicSize);
            ReadVia<float>(f, "fieldOfView", c, c.fieldOfView(), &Camera::SetFieldOfView);
            ReadVia<float>(f, "nearClipPlane", c, c.nearClipPlane(), &Camera::SetNearClipPlane);
            ReadVia<float>(f, "farClipPlane", c, c.farClipPlane(), &Camera::SetFarClipPlane);
            ReadVia<float>(f, "depth", c, c.depth(), &Camera::SetDepth);
            ReadVia<int>(f, "cullingMask", c, c.cullingMask(), &Camera::SetCullingMask);
            ReadVia<Rect>(f, "rect", c, c.rect(), &Camera::SetRect);
            ReadVia<CameraClearFlags>(f, "clearFlags", c, c.clearFlags(), &Camera::SetClearFlags);
            ReadVia<Color>(f, "backgroundColor", c, c.backgroundColor(), &Camera::SetBackgroundColor);
            ReadVia<CameraType>(f, "cameraType", c, c.cameraType(), &Camera::SetCameraType);
            ReadVia<CameraRenderType>(f, "renderType", c, c.renderType(), &Camera::SetRenderType);
            ReadVia<bool>(f, "renderPostProcessing", c, c.renderPostProcessing(), &Camera::SetRenderPostProcessing);
        },
        [](const Camera& c, FieldWriter& f) {
            f.Write("orthographic", c.orthographic());
            f.Write("orthographicSize", c.orthographicSize());
            f.Write("fieldOfView", c.fieldOfView());
            f.Write("nearClipPlane", c.nearClipPlane());
            f.Write("farClipPlane", c.farClipPlane());
            f.Write("depth", c.depth());
            // The mask is a set of bits, and the cast writes it as a signed 32-bit number; a mask
            // with all bits set is therefore written as -1 and reads back as the same bits.
            f.Write("cullingMask", int32_t(c.cullingMask()));
            f.Write("rect", c.rect());
            f.Write("clearFlags", c.clearFlags());
            f.Write("backgroundColor", c.backgroundColor());
            f.Write("cameraType", c.cameraType());
            f.Write("renderType", c.renderType());
            f.Write("renderPostProcessing", c.renderPostProcessing());
        });
    // The part common to the renderers below. The mesh and particle renderers use it through a
    // wrapped function, while the skinned and trail renderers call it from a reader that goes on
    // with their own fields.
    auto readRenderer = [](Renderer& c, const FieldReader& f) {
        std::string layer = c.sortingLayerName();
        f.Read("sortingLayerName", layer);
        c.SetSortingLayerName(layer);
        ReadVia<int32_t>(f, "sortingOrder", c, c.sortingOrder(), &Renderer::SetSortingOrder);
        // Materials by slot; "material" is the first slot alone.
        if (f.Has("materials")) {
            // This list starts empty, unlike the seeded handles elsewhere, which is why the key is
            // tested first. Without the test, a record with neither key would replace the
            // renderer's materials with an empty list.
            std::vector<AssetHandle<Material>> list;
            f.Read("materials", list);
            std::vector<std::shared_ptr<Material>> mats;
            // One entry is added per handle, with no filtering, so positions stay in step with the
            // slots: the third handle in the list ends up in slot 2 whatever the first two hold.
            for (auto& m : list) mats.push_back(m.shared());
            c.SetSharedMaterials(std::move(mats));
        } else if (f.Has("material")) {
            // Reached only when "materials" is absent; a record that has both keys uses the list
            // and ignores this one.
            AssetHandle<Material> m;
            f.Read("material", m);
            c.SetSharedMaterial(m.shared());
        }
        ReadVia<int>(f, "lightmapIndex", c, c.lightmapIndex(), &Renderer::SetLightmapIndex);
        ReadVia<Vector4>(f, "lightmapScaleOffset", c, c.lightmapScaleOffset(), &Renderer::SetLightmapScaleOffset);
        ReadVia<uint32_t>(f, "renderingLayerMask", c, c.renderingLayerMask(), &Renderer::SetRenderingLayerMask);
    };
    auto writeRenderer = [](const Renderer& c, FieldWriter& f) {
        f.Write("sortingLayerName", c.sortingLayerName());
        f.Write("sortingOrder", c.sortingOrder());
        // Written in the list form even for a single material, so a record read through "material"
        // comes out with "materials" holding one entry. The reader prefers that key, so the result
        // loads the same way.
        std::vector<AssetHandle<Material>> mats;
        for (auto& m : c.sharedMaterials()) mats.emplace_back(m);
        f.Write("materials", mats);
        f.Write("lightmapIndex", int32_t(c.lightmapIndex()));
        f.Write("lightmapScaleOffset", c.lightmapScaleOffset());
        f.Write("renderingLayerMask", c.renderingLayerMask());
    };
    RegisterComponent<MeshRenderer>("MeshRenderer", FieldReadFn<MeshRenderer>(readRenderer),
                                    FieldWriteFn<MeshRenderer>(writeRenderer));
    RegisterComponent<SkinnedMeshRenderer>(
        "SkinnedMeshRenderer",
        [readRenderer](SkinnedMeshRenderer& c, const FieldReader& f) {
            readRenderer(c, f);
            // The mesh is kept on the renderer itself here, whereas a plain MeshRenderer has no
            // mesh field and MeshFilter carries it under the same key.
            AssetHandle<Mesh> mesh(c.sharedMesh());
            f.Read("mesh", mesh);
            c.SetSharedMesh(mesh.shared());
        },
        [writeRenderer](const SkinnedMeshRenderer& c, FieldWriter& f) {
            writeRenderer(c, f);
            f.Write("mesh", AssetHandle<Mesh>(c.sharedMesh()));
        });
    RegisterComponent<MeshFilter>(
        "MeshFilter",
        [](MeshFilter& c, const FieldReader& f) {
            AssetHandle<Mesh> mesh(c.sharedMesh());
            f.Read("mesh", mesh);
            c.SetSharedMesh(mesh.shared());
        },
        [](const MeshFilter& c, FieldWriter& f) { f.Write("mesh", AssetHandle<Mesh>(c.sharedMesh())); });
    RegisterComponent<SpriteRenderer>("SpriteRenderer", FieldReadFn<SpriteRenderer>(readRenderer));
    RegisterComponent<TrailRenderer>("TrailRenderer", [readRenderer](TrailRenderer& c, const FieldReader& f) {
        // Sorting, materials and lightmap settings load first, then the fields particular to a
        // trail.
        readRenderer(c, f);
        ReadVia<float>(f, "time", c, c.time(), &TrailRenderer::SetTime);
        ReadVia<float>(f, "widthMultiplier", c, c.widthMultiplier(), &TrailRenderer::SetWidthMultiplier);
        ReadVia<bool>(f, "emitting", c, c.emitting(), &TrailRenderer::SetEmitting);
    }, [](const TrailRenderer& c, FieldWriter& f) {
        f.Write("time", c.time());
        f.Write("widthMultiplier", c.widthMultiplier());
        f.Write("emitting", c.emitting());
    });
    // Written too, so that copies of effect templates keep their materials.
    RegisterComponent<ParticleSystemRenderer>("ParticleSystemRenderer", FieldReadFn<ParticleSystemRenderer>(readRenderer),
                                              FieldWriteFn<ParticleSystemRenderer>(writeRenderer));
    // Particle systems sit with the animations, which advance them.
    RegisterAnimationTypes();
}

}  // namespace engine

namespace {
// Any program that links the canvas can read templates holding it.
const bool kCanvasTypesRegistered = (engine::RegisterCanvasTypes(), true);
}  // namespace
