/*
 * Keeps a UI panel floating over a scene object, all panels sharing one world-space canvas. Start
 * and Update call TryCreatePanel until a panel is made, and Follow then places, scales and shows
 * or hides it on each update. Built-in types clone templates from a shared map filled by
 * PreLoadPrefab, while custom bubbles load their own prefab and finish in OnCustomLoaded. Text and
 * gray state may be set before the panel exists, since they are stored and applied by RefreshText.
 * Release3DUI undoes the creation and leaves a custom bubble ready to load again.
 */
#include "client/actor/Bubble/BubbleInfo.h"

#include <cmath>
#include <vector>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Model/DollControl.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/script/Utility/Util.h"
#include "client/startup/language/LanguageService.h"
#include "client/ui/BaseWidget/AddGUIOverlayShader.h"
#include "client/ui/UITools.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaValue.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/TextEffects.h"

namespace {
using KrelGame::Resource::ResourceModule;

// Fallbacks for one built-in type. Script settings can replace the prefab name and the paths
// through Setting, but not the suffix. An empty path means that the type has no such child.
struct TypeDefaults {
    const char* prefab;
    const char* suffix;
    const char* title;
    const char* message;
    const char* background;
};
// Rows are picked by the numeric enum value, so their order must follow BubbbleTypeEnum. A new
// built-in type needs a row here and a larger bound in PreLoadPrefab, which uses a fallback prefab
// only for values below 3.
const TypeDefaults kTypes[] = {
    {"UI_BubbleInfo_Item", "_BubbleInfo", "Node_Bubble/Image_BubbleBG/Text_Title",
     "Node_Bubble/Image_BubbleBG/Text_Message", "Node_Bubble/Image_BubbleBG"},
    {"UI_BubblePlayerName_Item", "_BubblePlayerName", "Node_Bubble/Text_UserName", "", ""},
    {"UI_BubbleWord_Item", "_BubbleWord", "Node_Bubble/Image_BG/Text_Word", "", ""},
};

// Returns null for an empty path, a missing child or a missing component alike, so callers can
// treat each part of a panel as optional.
template <class T>
T* ChildComponent(engine::GameObject* panel, const std::string& path) {
    if (path.empty()) return nullptr;
    engine::Transform* t = panel->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Accepts null and calls SetActive only on a real change, so repeated refreshes do not toggle
// objects needlessly.
void ShowObject(engine::Component* c, bool show) {
    if (c && c->gameObject()->activeSelf() != show) c->gameObject()->SetActive(show);
}

// The main camera, looked up once per frame: every bubble asks for it.
engine::Camera* MainCamera() {
    static int64_t frame = -1;
    static engine::Ref<engine::Camera> cached;
    const int64_t now = engine::Time::frameCount();
    // A camera destroyed within the frame empties the Ref and forces a new lookup, so the cache
    // does not return a dead one.
    if (frame != now || !cached.Get()) {
        frame = now;
        cached = engine::Camera::main();
    }
    return cached.Get();
}

// fmod keeps the sign of its input, hence the correction: 725 becomes 5, and -400 becomes -40 and
// then 320.
engine::Vector3 Wrap360(engine::Vector3 e) {
    auto w = [](float a) {
        a = std::fmod(a, 360.0f);
        return a < 0 ? a + 360.0f : a;
    };
    return {w(e.x), w(e.y), w(e.z)};
}
}  // namespace

// ---- shared state

engine::GameObject* BubbleInfo::UICanvas_3D_Obj() {
    // Built on first use. If the object is destroyed, the Ref reads empty and the next call builds
    // a new canvas.
    if (engine::GameObject* go = m_UICanvas_3D_Obj.Get()) return go;
    engine::GameObject* root = engine::GameObject::Create("3DGUINodeRoot");
    engine::DontDestroyOnLoad(root);
    engine::GameObject* ui = engine::GameObject::CreateWith<engine::RectTransform>("3DGUIRoot");
    ui->transform()->SetParent(root->transform(), false);
    const int layer = engine::LayerMask::NameToLayer("Bubble3DUI");
    // NameToLayer gives a negative number for an undefined layer, in which case the object keeps
    // its default layer.
    if (layer >= 0) ui->SetLayer(layer);
    auto* canvas = ui->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::WorldSpace);
    canvas->SetWorldCamera(nullptr);
    auto* scaler = ui->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({750, 1500});
    scaler->SetReferencePixelsPerUnit(100);
    scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler->SetMatchWidthOrHeight(1);
    ui->AddComponent<engine::GraphicRaycaster>();
    // After the canvas turned world-space: a screen-space canvas sizes its own transform.
    ui->transform()->SetLocalPosition({0, 0, 0});
    // Converts canvas units to world units: a panel 100 units wide measures 2 in the world before
    // its own scale.
    ui->transform()->SetLocalScale({0.02f, 0.02f, 0.02f});
    // Applies a hide that was requested through SetUICanvas3DObjShow before the canvas existed.
    if (!m_IsUICanvas3DObjRootShow) ui->SetActive(false);
    m_UICanvas_3D_Obj = ui;
    m_UICanvas_3D = canvas;
    return ui;
}

void BubbleInfo::SetUICanvas3DObjShow(bool show) {
    m_IsUICanvas3DObjRootShow = show;
    if (engine::GameObject* go = m_UICanvas_3D_Obj.Get()) go->SetActive(show);
}

void BubbleInfo::InitLuaBubbleInfo(const engine::lua::LuaTable& table) {
    if (!table.IsAlive()) return;
    for (int32_t t = 0; t < int32_t(BubbbleTypeEnum::Num); ++t) {
        engine::lua::LuaTable entry = table.Get<engine::lua::LuaValue>(t).ToTable();
        // An entry that is missing or not a table leaves any earlier settings for that type in
        // place.
        if (entry.IsAlive()) _bubbleLuaInfo[BubbbleTypeEnum(t)] = entry;
    }
}

std::optional<std::string> BubbleInfo::GetLuaBubbleInfoValue(int32_t type, const std::string& key) {
    auto it = _bubbleLuaInfo.find(BubbbleTypeEnum(type));
    if (it == _bubbleLuaInfo.end() || !it->second.IsAlive()) return std::nullopt;
    engine::lua::LuaValue v = it->second.Get<engine::lua::LuaValue>(key);
    if (v.IsNil()) return std::nullopt;
    // Values that are not strings, such as numbers, are converted to text. An absent key was
    // already reported as no value above.
    return v.IsString() ? v.ToStringRef() : v.ToString();
}

std::string BubbleInfo::Setting(BubbbleTypeEnum type, const char* key, const std::string& fallback) {
    if (_bubbleLuaInfo.empty()) return fallback;
    std::optional<std::string> v = GetLuaBubbleInfoValue(int32_t(type), key);
    // An empty string from script counts as unset, so script cannot use one to remove a default
    // path.
    return v && !v->empty() ? *v : fallback;
}

void BubbleInfo::PreLoadPrefab() {
    if (m_isTryPreLoadPrefab) return;
    // Set before the loads start and cleared only by PrefabDicClear or ResetForTests, so the many
    // bubbles that call this start one round of loading between them.
    m_isTryPreLoadPrefab = true;
    for (int32_t t = 0; t < int32_t(BubbbleTypeEnum::Num); ++t) {
        const auto type = BubbbleTypeEnum(t);
        const std::string name = Setting(type, "prefab_name", t < 3 ? kTypes[t].prefab : "");
        if (name.empty() || m_prefabDic.count(type)) continue;
        // The name is stored before the load begins, because the completion compares it and may
        // run inside the call. The entry also tells TryCreatePanel that a load is under way.
        m_prefabDic[type].Name = name;
        ResourceModule::LoadPrefabAsync(
            name,
            [type, name](engine::Object* o) {
                auto it = m_prefabDic.find(type);
                // Cleared or renamed meanwhile: the entry is not this load's any more.
                if (it == m_prefabDic.end() || it->second.Name != name) return;
                auto* go = dynamic_cast<engine::GameObject*>(o);
                if (!go) engine::Log::Error("[BubbleInfo]PreLoadPrefab: no template " + name);
                // After a failed load the entry stays with a null Obj, so TryCreatePanel keeps
                // waiting and does not request the template again.
                it->second.Obj = go;
            },
            false);
    }
}

void BubbleInfo::PrefabDicClear() {
    // The map is emptied before anything is released, so a completion arriving meanwhile finds no
    // entry and returns. Clearing the flag at the end allows a later preload.
    auto dic = std::move(m_prefabDic);
    m_prefabDic.clear();
    for (auto& [type, entry] : dic) ResourceModule::ReleaseResource(entry.Name, false);
    m_isTryPreLoadPrefab = false;
}

void BubbleInfo::ReleaseAllSubNode() {
    if (m_UICanvas_3D_Obj.Get()) {
        Tovrel::Util::CallMethod("EventManager", "OnGlobalEvent", {engine::lua::LuaValue("OnReleaseAll3DUINode")});
        if (engine::Canvas* c = m_UICanvas_3D.Get()) c->SetWorldCamera(nullptr);
        // A copy: releasing takes each bubble out of the map.
        std::vector<engine::Ref<BubbleInfo>> bubbles;
        // Held as Refs, because releasing one bubble may destroy another before its turn comes.
        for (auto& [bubble, panel] : m_BubbleInfoDic) bubbles.emplace_back(bubble);
        for (auto& ref : bubbles)
            if (BubbleInfo* b = ref.Get()) b->Release3DUI(false);
        m_BubbleInfoDic.clear();
    }
    // Runs even when no canvas was built, since templates can be loaded before the first panel. It
    // comes last so that the panels go before their templates.
    PrefabDicClear();
}

// ---- per bubble

void BubbleInfo::SetText(const std::string& title, const std::string& message) {
    m_Title = title;
    m_Message = message;
    RefreshText();
}

// An id above zero takes priority over the text from SetText; passing 0 brings that text back.
void BubbleInfo::SetTextID(int32_t titleId, int32_t messageId) {
    m_TitleID = titleId;
    m_MessageID = messageId;
    RefreshText();
}

void BubbleInfo::SetTitleGray(bool gray) {
    if (gray == m_TryGray) return;
    // Only the request is recorded here. ApplyGray copies it to m_IsGray once a panel exists, so a
    // difference between the two means work is pending.
    m_TryGray = gray;
    RefreshText();
}

void BubbleInfo::Set3DUIShowState(bool show) {
    m_IsShowUIObj = show;
    // Takes effect at once, but the next Follow can still hide the panel if the camera does not
    // see it.
    if (engine::GameObject* p = m_UIObj.Get()) p->SetActive(show);
}

void BubbleInfo::SetTransToHeadMarkPos(bool set) {
    m_TrySetTransToHeadMarkPos = set;
    // This second flag is the pending part: Follow clears it once the doll's node has been looked
    // up. Passing false also drops the custom anchor, so the bubble returns to its own transform.
    m_IsSetTransToHeadMarkPos = set;
    if (!set) m_CustomTrans = nullptr;
}

DollControl* BubbleInfo::DollCtrl() const { return m_DollCtrl.Get(); }
void BubbleInfo::SetDollCtrl(DollControl* d) { m_DollCtrl = d; }

engine::RichLabel* BubbleInfo::TextTitle() const { return m_Text_Title.Get(); }

void BubbleInfo::SetTextTitle(engine::RichLabel* label) {
    m_Text_Title = label;
    RememberTitleEffects(label);
}

void BubbleInfo::RememberTitleEffects(engine::RichLabel* title) {
    m_Text_Title_Outline = nullptr;
    m_Text_Title_Shadow = nullptr;
    if (!title) return;
    if (auto* outline = title->GetComponent<engine::Outline>()) {
        m_Text_Title_Outline = outline;
        m_Text_Title_OutlineColor = outline->effectColor();
    }
    for (engine::Shadow* s : title->GetComponents<engine::Shadow>()) {
        // An outline is itself a kind of shadow and so appears in this list. Without the skip it
        // could be recorded as the separate shadow as well.
        if (s == m_Text_Title_Outline.Get()) continue;
        m_Text_Title_Shadow = s;
        m_Text_Title_ShadowColor = s->effectColor();
        break;
    }
}

void BubbleInfo::Create3DUIByCustomPrefab(const std::string& nodeName, const std::string& prefabName,
                                          bool overlayShader, CustomCall callback) {
    Create3DUIByCustomPrefab(nodeName, prefabName, overlayShader, std::move(callback), true, false);
}

void BubbleInfo::Create3DUIByCustomPrefab(const std::string& nodeName, const std::string& prefabName,
                                          bool overlayShader, CustomCall callback, bool autoSize, bool customSize) {
    if (nodeName.empty() || prefabName.empty()) return;
    m_sNodeName_custom = nodeName;
    m_sPrefabName_custom = prefabName;
    m_NeedOverlayShader = overlayShader;
    m_kFunc_custom = std::move(callback);
    m_customAutoSize = autoSize;
    m_customSize = customSize;
    IsAutoSize = autoSize;
    IsCustomSize = customSize;
    m_needLoadCustomPrefab = false;
    EBubbleType = BubbbleTypeEnum::BUBBLE_CUSTOM;
    RotateSameCamera = true;
    // Cancels an earlier load still in progress, so that its completion cannot build a panel from
    // the previous prefab.
    if (m_LoadCallbackId) ResourceModule::CloseCallBack(*m_LoadCallbackId);
    // The component may be destroyed while the load runs, so the completion goes through a Ref and
    // not through this.
    engine::Ref<BubbleInfo> self(this);
    // The id is known before a completion that runs inside the call.
    m_LoadCallbackId = 0;
    const int32_t id = ResourceModule::LoadPrefabAsync(
        prefabName,
        [self](engine::Object* o) {
            if (BubbleInfo* me = self.Get()) me->OnCustomLoaded(dynamic_cast<engine::GameObject*>(o));
        },
        false);
    // OnCustomLoaded resets the id. If it already ran inside the call, the optional is empty here
    // and must stay so, or a finished load would look pending.
    if (m_LoadCallbackId) m_LoadCallbackId = id;
}

void BubbleInfo::OnCustomLoaded(engine::GameObject* tpl) {
    m_LoadCallbackId.reset();
    if (!tpl) {
        engine::Log::Error("[BubbleInfo]Create3DUIByCustomPrefab: no template " + m_sPrefabName_custom);
        // m_needLoadCustomPrefab is still false here, so Update does not repeat a failed load
        // every frame.
        return;
    }
    // A panel that already exists is kept and the new template is not cloned.
    if (m_UIObj.Get()) return;
    m_isLoadOk = true;
    engine::GameObject* panel = engine::Instantiate(tpl, UICanvas_3D_Obj()->transform());
    panel->SetName(m_sNodeName_custom);
    panel->transform()->SetLocalScale({1, 1, 1});
    panel->transform()->SetLocalPosition({0, 0, 0});
    panel->transform()->SetLocalRotation(engine::Quaternion::identity);
    EnsurePanelCanvas(panel, CanvasOrderLayer, false);
    // Starts hidden, so the panel is not shown at the canvas origin before Follow has placed it
    // and checked its visibility.
    panel->SetActive(false);
    m_UIObj = panel;
    m_BubbleInfoDic[this] = panel;
    if (m_NeedOverlayShader && !panel->GetComponent<AddGUIOverlayShader>()) panel->AddComponent<AddGUIOverlayShader>();
    Follow();
    if (m_kFunc_custom) {
        // Runs a copy, because the callback may start another custom load and so replace
        // m_kFunc_custom while it is executing.
        CustomCall fn = m_kFunc_custom;
        fn(panel);
    }
}

void BubbleInfo::EnsurePanelCanvas(engine::GameObject* panel, int32_t order, bool wordChannel) {
    auto* canvas = panel->GetComponent<engine::Canvas>();
    // A prefab that brings its own canvas keeps its sorting settings and gets no raycaster here;
    // order applies only to a canvas added by this method.
    if (!canvas) {
        canvas = panel->AddComponent<engine::Canvas>();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(order);
        panel->AddComponent<engine::GraphicRaycaster>();
    }
    if (wordChannel)
        canvas->SetAdditionalShaderChannels(engine::AdditionalCanvasShaderChannels(
            int32_t(canvas->additionalShaderChannels()) | int32_t(engine::AdditionalCanvasShaderChannels::TexCoord1)));
}

// Needs a type with a row in kTypes; TryCreatePanel turns away negative values and BUBBLE_CUSTOM
// or above before calling.
void BubbleInfo::InstantiateTyped(engine::GameObject* tpl) {
    const int32_t t = int32_t(EBubbleType);
    const TypeDefaults& d = kTypes[t];
    engine::GameObject* panel = engine::Instantiate(tpl, UICanvas_3D_Obj()->transform());
    panel->SetName(gameObject()->name() + d.suffix);
    panel->transform()->SetLocalScale({1, 1, 1});
    panel->transform()->SetLocalPosition({0, 0, 0});
    panel->transform()->SetLocalRotation(engine::Quaternion::identity);
    m_UIObj = panel;
    m_Text_Title = ChildComponent<engine::RichLabel>(panel, Setting(EBubbleType, "text_title_path", d.title));
    m_Text_Message = ChildComponent<engine::RichLabel>(panel, Setting(EBubbleType, "text_message_path", d.message));
    m_Image_BG = ChildComponent<engine::Image>(panel, Setting(EBubbleType, "image_bg_path", d.background));
    if (EBubbleType == BubbbleTypeEnum::BUBBLE_INFO) {
        RememberTitleEffects(m_Text_Title.Get());
        const std::string red = Setting(EBubbleType, "redmark_path", "");
        m_RedMarkTrans = red.empty() ? nullptr : panel->transform()->Find(red);
    } else {
        // Types other than BUBBLE_INFO are forced to auto size. The overlay flag for player names
        // has to be set before the shader check that follows.
        IsAutoSize = true;
        if (EBubbleType == BubbbleTypeEnum::BUBBLE_PLAYERNAME) m_NeedOverlayShader = true;
    }
    if (m_NeedOverlayShader && !panel->GetComponent<AddGUIOverlayShader>()) panel->AddComponent<AddGUIOverlayShader>();
    EnsurePanelCanvas(panel, CanvasOrderLayer, EBubbleType == BubbbleTypeEnum::BUBBLE_WORD);
    panel->SetActive(false);
    m_BubbleInfoDic[this] = panel;
    // Applies the title, message and gray state that were set while there was no panel.
    RefreshText();
}

void BubbleInfo::TryCreatePanel() {
    if (m_UIObj.Get()) return;
    if (EBubbleType == BubbbleTypeEnum::BUBBLE_CUSTOM) {
        // Custom bubbles are recreated here only after Release3DUI has set this flag. Otherwise a
        // load is still running, has failed, or was not requested.
        if (!m_needLoadCustomPrefab) return;
        m_needLoadCustomPrefab = false;
        // The strings are copied because the method takes references and assigns to these same
        // members.
        Create3DUIByCustomPrefab(std::string(m_sNodeName_custom), std::string(m_sPrefabName_custom), m_NeedOverlayShader,
                                 m_kFunc_custom, m_customAutoSize, m_customSize);
        return;
    }
    if (int32_t(EBubbleType) < 0 || EBubbleType >= BubbbleTypeEnum::BUBBLE_CUSTOM) return;
    auto it = m_prefabDic.find(EBubbleType);
    if (it == m_prefabDic.end()) {
        PreLoadPrefab();
        // Even if the preload finishes inside the call, the panel is created by a later
        // TryCreatePanel, not by this one.
        return;
    }
    engine::GameObject* tpl = it->second.Obj.Get();
    if (!tpl) return;
    m_isLoadOk = true;
    InstantiateTyped(tpl);
    RunUIObjLoadCompleteCallback();
}

void BubbleInfo::RunUIObjLoadCompleteCallback() {
    if (!m_UIObj.Get() || !LoadUIObjCompleteCall) return;
    // Copied so that the handler can replace LoadUIObjCompleteCall while it runs.
    LoadCompleteCall fn = LoadUIObjCompleteCall;
    fn(this);
}

void BubbleInfo::ApplyGray() {
    m_IsGray = m_TryGray;
    engine::Image* bg = m_Image_BG.Get();
    engine::Image* bgGray = m_Image_BGGray.Get();
    // With two backgrounds the visible one is swapped; with a single one, its material is changed
    // instead.
    if (bg && bgGray) {
        ShowObject(bg, !m_IsGray);
        ShowObject(bgGray, m_IsGray);
    } else if (bg) {
        UITools::SetGrayImageType(bg, m_IsGray, "Material/GameTownTitleGray");
    }
    engine::Outline* outline = m_Text_Title_Outline.Get();
    engine::Shadow* shadow = m_Text_Title_Shadow.Get();
    // The title effects are switched only when both are present; a title with just an outline or
    // just a shadow keeps it in gray.
    if (outline && shadow) {
        outline->SetEnabled(!m_IsGray);
        shadow->SetEnabled(!m_IsGray);
    }
    if (engine::Image* icon = m_Image_Icon.Get()) UITools::SetGrayImageType(icon, m_IsGray);
}

void BubbleInfo::RefreshText() {
    if (!m_UIObj.Get()) return;
    // Must come first, because the choice between normal and gray labels below reads m_IsGray.
    if (m_TryGray != m_IsGray) ApplyGray();
    const std::string title = m_TitleID > 0 ? LanguageService::Instance().GetLanguageCommonText(m_TitleID) : m_Title;
    engine::RichLabel* titleLabel = m_IsGray && m_Text_Title2.Get() ? m_Text_Title2.Get() : m_Text_Title.Get();
    if (titleLabel) {
        // An empty title hides the backgrounds along with the label, whereas an empty message
        // hides only its own label.
        if (title.empty()) {
            ShowObject(titleLabel, false);
            ShowObject(m_Image_BG.Get(), false);
            ShowObject(m_Image_BGGray.Get(), false);
        } else {
            ShowObject(titleLabel, true);
            titleLabel->SetText(title);
            if (EBubbleType == BubbbleTypeEnum::BUBBLE_CUSTOM && !m_IsGray) titleLabel->SetColor(engine::Color::white);
            // The background hidden for an empty title comes back in its gray state.
            if (m_Image_BG.Get() && m_Image_BGGray.Get()) {
                ShowObject(m_Image_BG.Get(), !m_IsGray);
                ShowObject(m_Image_BGGray.Get(), m_IsGray);
            } else {
                ShowObject(m_Image_BG.Get(), true);
            }
        }
    }
    const std::string message =
        m_MessageID > 0 ? LanguageService::Instance().GetLanguageHintText(m_MessageID) : m_Message;
    engine::RichLabel* messageLabel = m_IsGray && m_Text_Message2.Get() ? m_Text_Message2.Get() : m_Text_Message.Get();
    if (messageLabel) {
        ShowObject(messageLabel, !message.empty());
        if (!message.empty()) messageLabel->SetText(message);
    }
}

CameraModule* BubbleInfo::CamModule() {
    // The module is cached as a raw pointer, so it is used only while the GameManager it came from
    // is still alive.
    if (m_CamModule && camOwner_.Get()) return m_CamModule;
    m_CamModule = nullptr;
    Tovrel::GameManager* gm = Tovrel::LuaHelper::GetGameManager();
    if (!gm) return nullptr;
    try {
        m_CamModule = dynamic_cast<CameraModule*>(gm->GetGameModule("CameraModule"));
    } catch (const std::exception&) {
        m_CamModule = nullptr;
    }
    if (m_CamModule) camOwner_ = gm;
    return m_CamModule;
}

engine::Camera* BubbleInfo::ViewCamera() {
    CameraModule* m = CamModule();
    if (engine::Camera* c = m ? m->GetCamera() : nullptr) return c;
    return MainCamera();
}

bool BubbleInfo::CheckMainCameraCanView() {
    // A length of zero or less turns the check off, and the bubble counts as visible from
    // everywhere.
    if (CheckCameraCanViewLength <= 0) {
        CameraCanView = true;
        return true;
    }
    engine::Camera* cam = ViewCamera();
    // Without a camera the previous answer stands, so the panel does not flicker while cameras
    // change.
    if (!cam) return CameraCanView;
    engine::Transform* ct = cam->transform();
    const engine::Vector3 camPos = ct->position();
    const engine::Vector3 p = transform()->position() + UIOffset;
    const engine::Vector3 to = p - camPos;
    // The front test is needed because a point behind the camera can still project to viewport
    // coordinates between 0 and 1.
    bool view = engine::Vector3::Dot(ct->forward(), to) > 0;
    if (view) {
        const engine::Vector3 side = ct->right() * CheckCameraCanViewBound;
        auto inside = [cam](engine::Vector3 w) {
            const engine::Vector3 v = cam->WorldToViewportPoint(w);
            return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
        };
        // One of the two side points on screen is enough, so a bubble whose centre has just left
        // the view can remain visible.
        view = inside(p + side) || inside(p - side);
    }
    if (view) view = to.magnitude() <= CheckCameraCanViewLength;
    CameraCanView = view;
    return view;
}

void BubbleInfo::Follow() {
    engine::GameObject* panel = m_UIObj.Get();
    if (!panel) return;
    CameraModule* module = CamModule();
    engine::Camera* real = module ? module->GetCamera() : nullptr;
    // Both the module's camera and a main camera are required; otherwise the panel keeps the
    // position and visibility it last had.
    if (!real || !MainCamera()) return;
    engine::Transform* anchor = transform();
    if (m_IsSetTransToHeadMarkPos) {
        if (!m_DollCtrl.Get()) m_DollCtrl = GetComponent<DollControl>();
        DollControl* doll = m_DollCtrl.Get();
        // Kept pending until the doll's model is there: a model still loading has no nodes yet.
        if (KrelGame::QuorlActorCtrl* actor = doll && doll->ModelObj() ? doll->ActorCtrl() : nullptr) {
            engine::GameObject* node = actor->GetRoot(int32_t(KrelGame::RootType::ROOT_BUFF));
            if (!node) node = actor->GetRoot(int32_t(KrelGame::RootType::NAME_01));
            if (node) m_CustomTrans = node->transform();
            // Cleared even if neither node exists, so the lookup is not repeated every frame and
            // the current anchor stays in use.
            m_IsSetTransToHeadMarkPos = false;
        }
    }
    if (engine::Transform* custom = m_CustomTrans.Get()) anchor = custom;

    CheckMainCameraCanView();
    // The check may have run a script-facing callback path; re-read the panel.
    if (!(panel = m_UIObj.Get())) return;
    if (m_IsShowUIObj && CameraCanView) {
        if (!panel->activeSelf()) {
            // An active panel under an inactive root would not be seen, so the root is switched on
            // first, unless it was hidden on purpose.
            if (engine::GameObject* root = m_UICanvas_3D_Obj.Get(); root && m_IsUICanvas3DObjRootShow && !root->activeSelf())
                root->SetActive(true);
            panel->SetActive(true);
        }
    } else if (panel->activeSelf()) {
        panel->SetActive(false);
    }
    if (engine::Canvas* canvas = m_UICanvas_3D.Get()) {
        engine::Camera* wc = canvas->worldCamera();
        // The canvas gets a new camera only when its present one is missing or disabled, so a
        // working one is left alone.
        if (!wc || !wc->isActiveAndEnabled()) canvas->SetWorldCamera(real);
    }
    engine::Transform* pt = panel->transform();
    const engine::Vector3 pos = anchor->position() + UIOffset;
    if (RotateSameCamera) {
        engine::Transform* ct = real->transform();
        const engine::Quaternion camRot = ct->rotation();
        pt->SetPositionAndRotation(pos, camRot);
        plane = engine::Plane(ct->forward(), ct->position());
        // Depth is measured along the camera's forward axis, not in a straight line, so bubbles at
        // the same depth get the same scale wherever they are on screen.
        const float depth = std::fabs(plane.GetDistanceToPoint(pos));
        // Scale grows with depth to keep the apparent size steady: with a multiplier of 0.1, depth
        // 20 gives twice UIScale. Auto size wins if both size flags are set.
        if (IsAutoSize) pt->SetLocalScale(UIScale * (depthScaleMultiplier * depth));
        else if (IsCustomSize) pt->SetLocalScale(depth > 0 ? UIScale * (CustomScale / depth) : UIScale);
        else pt->SetLocalScale(UIScale);
    } else {
        pt->SetPosition(pos);
        pt->SetLocalScale(UIScale);
        // The anchor's angles are wrapped before UIRotation is added, so the sum may pass 360: -10
        // becomes 350, and adding 20 gives 370.
        pt->SetLocalEulerAngles(Wrap360(anchor->localEulerAngles()) + UIRotation);
    }
}

void BubbleInfo::Release3DUI(bool delayed) {
    if (m_LoadCallbackId) {
        ResourceModule::CloseCallBack(*m_LoadCallbackId);
        m_LoadCallbackId.reset();
    }
    if (engine::GameObject* panel = m_UIObj.Get()) {
        if (delayed) {
            engine::Ref<engine::GameObject> ref(panel);
            // A delayed release leaves m_UIObj set, so the panel still blocks a new one until it
            // is destroyed. The Ref covers a panel that disappears before the call runs.
            engine::Tweens::DelayedCall(1.0f, [ref] {
                if (engine::GameObject* p = ref.Get()) engine::DestroyImmediate(p);
            });
        } else {
            engine::DestroyImmediate(panel);
            m_UIObj = nullptr;
        }
    }
    // The flag keeps a second release from giving back the same prefab twice, and lets
    // TryCreatePanel load it again.
    if (!m_sPrefabName_custom.empty() && !m_needLoadCustomPrefab) {
        ResourceModule::ReleaseResource(m_sPrefabName_custom, false);
        m_needLoadCustomPrefab = true;
    }
    m_Text_Title = nullptr;
    m_Text_Message = nullptr;
    m_Image_BG = nullptr;
    m_BubbleInfoDic.erase(this);
}

void BubbleInfo::Start() { TryCreatePanel(); }

void BubbleInfo::Update() {
    if (!m_isLoadOk) TryCreatePanel();
    Follow();
}

void BubbleInfo::OnDisable() {
    Release3DUI(false);
    // Lets Update build a new panel after the component is enabled again. The gray request is
    // dropped as well, so it must be made anew.
    m_isLoadOk = false;
    m_TryGray = false;
    m_IsGray = false;
}

void BubbleInfo::OnDestroy() {
    if (m_LoadCallbackId) {
        ResourceModule::CloseCallBack(*m_LoadCallbackId);
        m_LoadCallbackId.reset();
    }
    // The map is keyed by the raw pointer, so the entry must not outlive the component.
    m_BubbleInfoDic.erase(this);
}

// Only forgets the shared state: canvas objects are not destroyed and loaded templates are not
// released.
void BubbleInfo::ResetForTests() {
    m_UICanvas_3D_Obj = nullptr;
    m_UICanvas_3D = nullptr;
    m_IsUICanvas3DObjRootShow = true;
    m_prefabDic.clear();
    m_BubbleInfoDic.clear();
    m_isTryPreLoadPrefab = false;
    _bubbleLuaInfo.clear();
    m_root_obj_name.clear();
}
