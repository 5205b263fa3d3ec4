/*
 * Builds the interface root on demand and hands out its parts through static references. The first
 * successful GetInst call registers the component types, loads and instantiates the canvas
 * template, then picks out the canvas, scaler, root, safe area, camera and event system; later
 * calls return the stored instance straight away. Because the references are static, every
 * UIManager object sees the same root. Registration has to come before the template is loaded,
 * since its components are looked up by registered name. Dispose drops the root, and the next
 * GetInst builds a new one.
 */
#include "client/ui/UIManager.h"
#include "client/ui/Other/FloatDelayCtrl.h"
#include "client/ui/Other/UI_FadeInOut_Update.h"
#include "client/ui/Other/UI_MessageBox_Update.h"

#include <cmath>
#include <memory>

#include "client/platform/Audio/SoundID.h"
#include "client/platform/Device/DynamicResolution.h"
#include "client/ui/Adapter/AdjustFullScreen.h"
#include "client/ui/Adapter/AdjustPos.h"
#include "client/ui/Adapter/AdjustVideo.h"
#include "client/ui/Adapter/FullScreenEffectAdapter.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Adapter/UIAdapter.h"
#include "client/ui/Adapter/UpdateMatchWidthOrHeight.h"
#include "client/ui/Layout/AdjustRotateUIObj.h"
#include "client/ui/Layout/AutoLayoutGridView.h"
#include "client/ui/Layout/BottomScrollViewLayout.h"
#include "client/ui/Layout/ContentScaleFitter.h"
#include "client/ui/Layout/ContentSizeFitterWithMax.h"
#include "client/ui/Layout/MyGridLayoutGroup.h"
#include "client/ui/Layout/PreferredAutoSize.h"
#include "client/ui/Layout/SpriteButton.h"
#include "client/ui/Other/UIPrefabHelper.h"
#include "client/ui/RuntimeAtlas/LanguageImage.h"
#include "client/ui/RuntimeAtlas/RtxAssetsCollecter.h"
#include "client/ui/RuntimeAtlas/TextImageDownloaderHelper.h"
#include "client/ui/RuntimeAtlas/UIImageStaticCtrl.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/ScrollRect/ListComponents.h"
#include "client/ui/Sorting/SortingLayerController.h"
#include "client/ui/UIClickEffect.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "client/script/Lua/LuaBehaviour.h"
#include "client/ui/BaseWidget/AddGUIOverlayShader.h"
#include "client/ui/BaseWidget/DragWidgets.h"
#include "client/ui/BaseWidget/LongPressEventTrigger.h"
#include "client/ui/BaseWidget/AnimationEventToLua.h"
#include "client/ui/BaseWidget/CountDownTimer.h"
#include "client/ui/BaseWidget/DelayTimeRemove.h"
#include "client/ui/BaseWidget/EffectPlayer.h"
#include "client/ui/BaseWidget/HPBarFollow.h"
#include "client/ui/BaseWidget/RedMarker.h"
#include "client/ui/BaseWidget/UITimer.h"
#include "client/ui/Other/UIReplaceDisplayItem.h"
#include "client/ui/Other/UI_MessageInfo_Update.h"
#include "client/ui/BaseWidget/EffectMask.h"
#include "client/ui/BaseWidget/EventForward.h"
#include "client/ui/BaseWidget/EventPass.h"
#include "client/ui/BaseWidget/IrregularButton.h"
#include "client/ui/BaseWidget/KrelEffectMask.h"
#include "client/platform/SDK/ScreenShotHelper.h"
#include "client/platform/Video/KrelVideoCtrl.h"
#include "client/ui/BaseWidget/NoDrawBlock.h"
#include "client/ui/BaseWidget/NormalItemEffect.h"
#include "client/ui/BaseWidget/TouchActionCtrl.h"
#include "client/ui/BaseWidget/UIEffAttacher.h"
#include "client/ui/BaseWidget/UIEvent.h"
#include "client/ui/BaseWidget/UIMultiEffAttacher.h"
#include "client/ui/UIScript/Tutorial/TutorialHelper.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/ui/Renderers.h"

// Runs each time GetInst has to build a root, so also after Dispose or after a failed load. The
// calls above the ScalerAdjust lookup are therefore made on every pass, while the registrations
// below it are made just on the first. A new registration that can't stand being repeated belongs
// below that lookup or needs a check of its own.
void RegisterUIComponents() {
    engine::RegisterCanvasTypes();
    RegisterScrollListComponents();
    RegisterMessageBoxComponents();
    RegisterFadeComponents();
    RegisterFloatDelayCtrl();
    RegisterDelayTimeRemove();
    RegisterCountDownTimer();
    RegisterUITimer();
    RegisterEffectPlayer();
    RegisterRedMarker();
    RegisterAnimationEventToLua();
    RegisterHPBarFollow();
    RegisterUIReplaceDisplayItem();
    RegisterUIMessageInfoUpdate();
    RegisterAudioComponents();
    RegisterDeviceComponents();
    RegisterScreenShotHelper();
    RegisterKrelVideoCtrl();
    RegisterSortingComponents();
    RegisterUIImageStaticCtrl();
    RegisterUIRuntimeAtlas();
    KrelGame::Runtime::Common::RegisterRtxAssetsCollecter();
    RegisterTextImageDownloaderHelper();
    RegisterLanguageImage();
    RegisterUIPrefabHelper();
    RegisterAddGUIOverlayShader();
    // Pointer helpers, particle clipping and effect attachers.
    RegisterEventForward();
    RegisterEventPass();
    RegisterTouchActionCtrl();
    RegisterIrregularButton();
    RegisterUIEvent();
    RegisterNoDrawBlock();
    RegisterEffectMaskComponents();
    RegisterEffectMask();
    RegisterUIEffAttacher();
    RegisterUIMultiEffAttacher();
    RegisterNormalItemEffect();
    RegisterTutorialComponents();
    // ScalerAdjust is the first type registered after this point, so finding it means the whole
    // block below has been run before. Registering that name anywhere earlier would make this
    // return at once and leave the rest unregistered.
    if (engine::ComponentRegistry::Instance().Find("ScalerAdjust")) return;
    // The reader and the writer have to use the same field names, or a written component would not
    // get its values back when it is read.
    engine::RegisterComponent<ScalerAdjust>(
        "ScalerAdjust",
        [](ScalerAdjust& c, const engine::FieldReader& f) {
            f.Read("_rootCanvas", c._rootCanvas);
            f.Read("_scaler", c._scaler);
            f.Read("_uiRoot", c._uiRoot);
        },
        [](const ScalerAdjust& c, engine::FieldWriter& f) {
            f.Write("_rootCanvas", c._rootCanvas);
            f.Write("_scaler", c._scaler);
            f.Write("_uiRoot", c._uiRoot);
        });
    engine::RegisterComponent<KrelGame::UIAdapter>(
        "UIAdapter",
        [](KrelGame::UIAdapter& c, const engine::FieldReader& f) {
            f.Read("_mode", c._mode);
            f.Read("_topOffset", c._topOffset);
            f.Read("_bottomOffset", c._bottomOffset);
            f.Read("_defaultResourceBarHeight", c._defaultResourceBarHeight);
            f.Read("withResourceBar", c.withResourceBar);
        },
        [](const KrelGame::UIAdapter& c, engine::FieldWriter& f) {
            f.Write("_mode", c._mode);
            f.Write("_topOffset", c._topOffset);
            f.Write("_bottomOffset", c._bottomOffset);
            f.Write("_defaultResourceBarHeight", c._defaultResourceBarHeight);
            f.Write("withResourceBar", c.withResourceBar);
        });
    engine::RegisterComponent<AdjustFullScreen>(
        "AdjustFullScreen",
        [](AdjustFullScreen& c, const engine::FieldReader& f) {
            f.Read("mode", c.mode);
            f.Read("_delayExecute", c._delayExecute);
        },
        [](const AdjustFullScreen& c, engine::FieldWriter& f) {
            f.Write("mode", c.mode);
            f.Write("_delayExecute", c._delayExecute);
        });
    engine::RegisterComponent<AdjustPos>(
        "AdjustPos",
        [](AdjustPos& c, const engine::FieldReader& f) {
            f.Read("followTarget", c.followTarget);
            f.Read("adjustScale", c.adjustScale);
            f.Read("forceAdjustPosXInScreen", c.forceAdjustPosXInScreen);
        },
        [](const AdjustPos& c, engine::FieldWriter& f) {
            f.Write("followTarget", c.followTarget);
            f.Write("adjustScale", c.adjustScale);
            f.Write("forceAdjustPosXInScreen", c.forceAdjustPosXInScreen);
        });
    // Registered by name alone: no field of these two is read from a template or written to one.
    engine::RegisterComponent<AdjustVideo>("AdjustVideo");
    engine::RegisterComponent<UpdateMatchWidthOrHeight>("UpdateMatchWidthOrHeight");
    engine::RegisterComponent<FullScreenEffectAdapter>(
        "FullScreenEffectAdapter",
        [](FullScreenEffectAdapter& c, const engine::FieldReader& f) { f.Read("EffectWidth", c.EffectWidth); },
        [](const FullScreenEffectAdapter& c, engine::FieldWriter& f) { f.Write("EffectWidth", c.EffectWidth); });

    // From here on the types with fields pass a reader and no writer, so their values are loaded
    // through these callbacks but no matching write is defined here.
    engine::RegisterComponent<PreferredAutoSize>("PreferredAutoSize", [](PreferredAutoSize& c, const engine::FieldReader& f) {
        f.Read("FindImage", c.FindImage);
        f.Read("FindText", c.FindText);
        f.Read("DefaultSize", c.DefaultSize);
        f.Read("Offset", c.Offset);
        f.Read("ApplyWidth", c.ApplyWidth);
        f.Read("ApplyHeight", c.ApplyHeight);
        f.Read("NeedUpdate", c.NeedUpdate);
        f.Read("DelayUpdate", c.DelayUpdate);
    });
    engine::RegisterComponent<AdjustRotateUIObj>("AdjustRotateUIObj");
    engine::RegisterComponent<AutoLayoutGridView>("AutoLayoutGridView", [](AutoLayoutGridView& c, const engine::FieldReader& f) {
        f.Read("col", c.col);
        f.Read("row", c.row);
    });
    engine::RegisterComponent<BottomScrollViewLayout>(
        "BottomScrollViewLayout", [](BottomScrollViewLayout& c, const engine::FieldReader& f) {
            f.Read("scrollRect", c.scrollRect);
            f.Read("anchorObject", c.anchorObject);
        });
    engine::RegisterComponent<ContentScaleFitter>("ContentScaleFitter", [](ContentScaleFitter& c, const engine::FieldReader& f) {
        f.Read("_baseSize", c._baseSize);
        f.Read("_maxScale", c._maxScale);
        f.Read("_horFit", c._horFit);
        f.Read("_verFit", c._verFit);
    });
    engine::RegisterComponent<ContentSizeFitterWithMax>(
        "ContentSizeFitterWithMax", [](ContentSizeFitterWithMax& c, const engine::FieldReader& f) {
            // The fit modes are reached through accessors, so they go through locals. Starting the
            // locals from the current modes means that a Read which leaves its argument alone sets
            // the same mode again.
            engine::ContentSizeFitter::FitMode h = c.horizontalFit(), v = c.verticalFit();
            f.Read("horizontalFit", h);
            f.Read("verticalFit", v);
            c.SetHorizontalFit(h);
            c.SetVerticalFit(v);
            f.Read("m_HorizontalSizeMax", c.m_HorizontalSizeMax);
            f.Read("m_VerticalSizeMax", c.m_VerticalSizeMax);
        });
    engine::RegisterComponent<engine::MyGridLayoutGroup>("MyGridLayoutGroup");
    engine::RegisterComponent<SpriteButton>("SpriteButton");
    Tovrel::RegisterLuaBehaviourComponent();
    RegisterLongPressEventTrigger();
    RegisterDragWidgets();
}

namespace {
// Walks the object list and returns the first object with the tag, or null. The cost grows with
// the number of objects, which is why GetInst stores what it finds instead of searching at each
// use.
engine::GameObject* FindWithTag(std::string_view tag) {
    for (engine::GameObject* go : engine::GameObject::AllObjects(false))
        if (go->CompareTag(tag)) return go;
    return nullptr;
}
}  // namespace

// Returns null when the template can't be loaded or instantiated. m_Instance is set after that
// point, so a failed call leaves it null and the next call tries the whole sequence again. Missing
// parts inside a loaded canvas are just logged, so callers must expect null from the accessors
// even when an instance is returned.
UIManager* UIManager::GetInst() {
    if (m_Instance) return m_Instance;
    RegisterUIComponents();
    engine::Prototype::InstallAssetReader();
    auto* prefab = engine::Resources::Load<engine::GameObject>("GameBase/UICanvas");
    engine::GameObject* instance = nullptr;
    if (prefab) {
        // An exception while instantiating is logged and leaves instance null, so it ends in the
        // same error return as a missing template.
        try {
            instance = engine::Instantiate(prefab);
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    }
    if (!instance) {
        engine::Log::Error("[UIManager]:缺少项目基础资源UICanvas");
        return nullptr;
    }
    m_UICanvasObj = instance;
    std::string name = instance->name();
    // Instantiated copies carry a "(Clone)" suffix, which is 7 characters long: "UICanvas(Clone)"
    // is cut at position 8 and becomes "UICanvas". GetUICamera searches for the canvas by that
    // exact name.
    if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
    instance->SetName(name);

    // Constructed the first time control gets here and reused for each later root, so the pointer
    // handed out must not be deleted. The object holds no reference to a particular canvas; those
    // are all static.
    static UIManager instanceHolder;
    m_Instance = &instanceHolder;

    // The canvas and the scaler are taken from the ScalerAdjust instance instead of being searched
    // for. Without one the two references are not filled here, and the messages below report
    // whichever is null.
    if (ScalerAdjust* adjust = ScalerAdjust::Inst) {
        m_UICanvas = adjust->Canvas();
        m_CanvasScaler = adjust->Scaler();
    }

    GUIRoot = FindWithTag("GUIRoot");
    if (!GUIRoot.Get()) {
        engine::Log::Info("Can't find GUIRoot!!!");
    } else {
        // Looks at direct children and stops at the first one named "SafeArea", even if it has no
        // RectTransform; a SafeArea nested deeper is not found.
        for (engine::Transform* c : GUIRoot->transform()->children())
            if (c->gameObject()->name() == "SafeArea") {
                if (auto* rt = dynamic_cast<engine::RectTransform*>(c)) m_safeRectTransform = rt;
                break;
            }
    }
    if (!m_UICanvas.Get()) engine::Log::Info("UICanvas <Canvas> is not exist!!!");
    if (!m_CanvasScaler.Get()) engine::Log::Info("UICanvas <CanvasScaler> is not exist!!!");

    // Has to follow the ScalerAdjust step: the camera's size is computed from the scaler, and the
    // camera is attached to the canvas found there. When either is missing, that part is skipped
    // and the camera is still stored.
    if (!m_UICam.Get()) {
        engine::GameObject* camObj = FindWithTag("GuiCamera");
        engine::Camera* cam = camObj ? camObj->GetComponent<engine::Camera>() : nullptr;
        if (cam) {
            m_UICam = cam;
            if (m_CanvasScaler.Get()) cam->SetOrthographicSize(ReferenceOrthographicSize());
            if (m_UICanvas.Get()) m_UICanvas->SetWorldCamera(cam);
        } else {
            engine::Log::Info("Can't find UICamera");
        }
    }

    m_EventSystem = instance->GetComponentInChildren<engine::EventSystem>(true);
    // Scales the drag threshold with pixel density, 5 pixels at 210 dpi. The division is an
    // integer one: 96 dpi gives 480 / 210 = 2, 420 dpi gives 10, and anything below 42 dpi gives
    // 0.
    if (engine::EventSystem* es = m_EventSystem.Get()) {
        // The DPI is truncated before the multiplication.
        es->SetPixelDragThreshold(int(engine::Screen::dpi()) * 5 / 210);
    } else {
        engine::Log::Info("Can't find EventSystem");
    }
    // Keeps the canvas and everything under it alive across scene changes, so the static
    // references stay usable.
    engine::Object::DontDestroyOnLoad(instance);
    return m_Instance;
}

// Has to return a reference even when no root can be made, so a separate fallback object stands
// in. It is not stored in m_Instance, so each later call tries GetInst again.
UIManager& UIManager::Instance() {
    static UIManager fallback;
    UIManager* inst = GetInst();
    return inst ? *inst : fallback;
}

void UIManager::Close() {
    GameModule::Close();
    Dispose();
}

// Tries the regular root first. If that leaves no live camera, it finds or builds the
// "UICanvas/UICamera" pair by name, so the caller gets a camera object even while the template is
// missing. A camera made this way is not given the reference size or attached to a canvas here.
engine::GameObject* UIManager::GetUICamera() {
    GetInst();
    if (engine::Camera* cam = m_UICam.Get()) return cam->gameObject();
    engine::GameObject* root = engine::GameObject::Find("UICanvas");
    if (!root) {
        root = engine::GameObject::Create("UICanvas");
        engine::Object::DontDestroyOnLoad(root);
    }
    // An existing child is reused, so a root that already has a UICamera object doesn't get a
    // second one.
    engine::Transform* camT = root->transform()->Find("UICamera");
    engine::GameObject* cam = camT ? camT->gameObject() : nullptr;
    if (!cam) {
        cam = engine::GameObject::Create("UICamera");
        cam->transform()->SetParent(root->transform(), false);
    }
    // The object may exist without the component, so the component is checked separately. Storing
    // it lets the next call return early.
    auto* c = cam->GetComponent<engine::Camera>();
    if (!c) c = cam->AddComponent<engine::Camera>();
    m_UICam = c;
    return cam;
}

// Does not create the root; it is null until GetInst has found a GUIRoot.
engine::Transform* UIManager::Root() { return GUIRoot.Get() ? GUIRoot->transform() : nullptr; }

// Half the reference height in world units, which is what an orthographic size measures. A
// reference height of 720 with 100 pixels per unit gives 720 * 0.5 / 100 = 3.6. Returns 0 without
// a scaler or when the pixels per unit are 0, which avoids the division.
float UIManager::ReferenceOrthographicSize() {
    engine::CanvasScaler* s = m_CanvasScaler.Get();
    if (!s || s->referencePixelsPerUnit() == 0) return 0;
    return s->referenceResolution().y * 0.5f / s->referencePixelsPerUnit();
}

// The result of GetInst can be ignored, because the call below returns early when there is no
// camera.
void UIManager::Reset() {
    GetInst();
    ResetUICameraOrthographicSize();
}

// Besides the camera size this publishes two shader globals, a matching perspective projection and
// a light direction. The projection is built from the size the camera has on entry; the reference
// size is set last.
void UIManager::ResetUICameraOrthographicSize() {
    engine::Camera* cam = m_UICam.Get();
    if (!cam) return;
    float z = std::abs(cam->transform()->position().z);
    // Picks the angle at which a perspective view is as tall as the orthographic one at the plane
    // z = 0. A size of 3.6 seen from z = -10 gives 2 * atan(0.36), about 39.6 degrees. At z = 0
    // the division is skipped and the angle is 0.
    float fov = z > 0 ? 2.0f * std::atan(cam->orthographicSize() / z) * engine::Mathf::Rad2Deg : 0.0f;
    engine::Matrix4x4 proj = engine::Matrix4x4::Perspective(fov, cam->aspect(), cam->nearClipPlane(), cam->farClipPlane());
    engine::ShaderGlobals::SetGlobalMatrix("_PerspCamProj", engine::GPUProjectionMatrix(proj, false));
    // Turns the forward vector by fixed angles. A rotation keeps the length, so the three floats
    // form a unit direction.
    engine::Vector3 light = engine::Quaternion::Euler(engine::Vector3(-147.02f, 13.7f, 0)) * engine::Vector3(0, 0, 1);
    engine::ShaderGlobals::SetGlobalFloatArray("_GlobalCharLight", {light.x, light.y, light.z});
    if (m_CanvasScaler.Get()) cam->SetOrthographicSize(ReferenceOrthographicSize());
}

// Overrides the size until ResetUICameraOrthographicSize runs with a scaler present or another
// call sets it. Ignored while there is no camera.
void UIManager::SetUICameraOrthographicSize(float size) {
    if (engine::Camera* cam = m_UICam.Get()) cam->SetOrthographicSize(size);
}

// The canvas object is destroyed before its reference is cleared, since the handle is needed to
// reach it. Clearing m_Instance is what makes the next GetInst build a new root, and clearing
// m_UICam lets that call look up the new camera.
void UIManager::Dispose() {
    if (engine::GameObject* go = m_UICanvasObj.Get()) engine::Object::Destroy(go);
    m_Instance = nullptr;
    m_UICanvas = nullptr;
    m_CanvasScaler = nullptr;
    m_UICanvasObj = nullptr;
    m_UICam = nullptr;
}

// Also clears the three references that Dispose leaves alone, so a test starts with none of them
// set.
void UIManager::ResetForTests() {
    Dispose();
    m_EventSystem = nullptr;
    GUIRoot = nullptr;
    m_safeRectTransform = nullptr;
}
