/*
 * Declares the bubble component with two layers of state. Static members hold what the bubbles
 * share: the canvas, the templates by type, the registry of bubbles and the script settings.
 * Instance fields hold one bubble's texts, labels, panel, placement and flags. Engine objects are
 * mostly kept through Ref and fetched with Get, so a user has to expect null. Creation can finish
 * later than the request, which is why load flags, a load id and completion callbacks are part of
 * the state.
 */
#pragma once
// A small interface panel floating over a character in the 3D scene (info title, name plate, speech word or a
// custom panel). Every bubble lies under one shared world-space canvas; each frame it follows its anchor, faces
// the camera, scales with depth and hides when out of view. Panels are made from per-type templates loaded once,
// and destroyed on release, never pooled.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Color.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"

namespace engine {
// Forward declarations are enough because these types appear here just as pointers or inside Ref;
// a source that calls into them must include their own headers.
class Camera;
class Canvas;
class Image;
class Outline;
class RichLabel;
class Shadow;
class Transform;
}  // namespace engine
class CameraModule;
class DollControl;
namespace Tovrel {
class GameManager;
}

// Num is the count of the kinds, not a kind, so valid values run from 0 to 3.
enum class BubbbleTypeEnum : int32_t { BUBBLE_INFO = 0, BUBBLE_PLAYERNAME = 1, BUBBLE_WORD = 2, BUBBLE_CUSTOM = 3, Num = 4 };
// Says which of two text sources an id belongs to; title and message each carry their own, so they
// may differ within one bubble.
enum class TextType : int32_t { INTERFACE = 0, HINT = 1 };

// Keeps a template together with the name it is known by.
struct PrefabObjNameName {
    std::string Name;
    engine::Ref<engine::GameObject> Obj;
};

// The static functions act on state shared by the bubbles: clearing the templates or hiding the
// canvas through one caller affects the others too.
class BubbleInfo : public engine::Behaviour {
public:
    using LoadCompleteCall = std::function<void(BubbleInfo*)>;
    using CustomCall = std::function<void(engine::GameObject*)>;

    BubbbleTypeEnum EBubbleType = BubbbleTypeEnum::BUBBLE_INFO;
    bool RotateSameCamera = false;
    bool IsAutoSize = false;
    bool IsCustomSize = false;
    float CustomScale = 3.5f;
    int32_t CanvasOrderLayer = 0;
    engine::Vector3 UIOffset{0, 0, 0};
    engine::Vector3 UIRotation{0, 0, 0};
    engine::Vector3 UIScale{1, 1, 1};
    TextType m_TitleIDType = TextType::INTERFACE;
    TextType m_MessageIDType = TextType::INTERFACE;
    // An id and a literal text are kept side by side for title and message; the TextType fields
    // above qualify the ids, not the literal strings.
    int32_t m_TitleID = 0;
    int32_t m_MessageID = 0;
    std::string m_Title = "Title";
    std::string m_Message = "Message";
    bool m_NeedOverlayShader = false;
    engine::Ref<engine::RichLabel> m_Text_Title;
    engine::Ref<engine::RichLabel> m_Text_Title2;
    engine::Ref<engine::Outline> m_Text_Title_Outline;
    engine::Color m_Text_Title_OutlineColor;
    engine::Ref<engine::Shadow> m_Text_Title_Shadow;
    engine::Color m_Text_Title_ShadowColor;
    engine::Ref<engine::RichLabel> m_Text_Message;
    engine::Ref<engine::RichLabel> m_Text_Message2;
    engine::Ref<engine::Image> m_Image_BG;
    engine::Ref<engine::Image> m_Image_BGGray;
    engine::Ref<engine::Image> m_Image_Icon;
    engine::Ref<engine::GameObject> m_UIObj;
    engine::Ref<engine::Transform> m_RedMarkTrans;
    // Starts at -1, so 0 stays distinct from the initial state.
    int32_t m_RedMarkId = -1;
    bool m_isLoadOk = false;
    // Empty by default, and calling an empty std::function throws, so it has to be tested before
    // it is run. It receives the bubble itself.
    LoadCompleteCall LoadUIObjCompleteCall;
    bool m_needLoadCustomPrefab = true;
    std::string m_sNodeName_custom;
    std::string m_sPrefabName_custom;
    CustomCall m_kFunc_custom;
    // Optional rather than a reserved number: an empty value means no id is stored, so 0 can still
    // be an id.
    std::optional<int32_t> m_LoadCallbackId;
    float depthScaleMultiplier = 0.05f;
    engine::Ref<engine::Transform> m_CustomTrans;
    engine::Vector3 last_pos_offset{0, 0, 0};
    engine::Ref<DollControl> m_DollCtrl;
    engine::Plane plane;
    bool m_IsShowUIObj = true;
    // Two separate flags, both starting false, so a requested state and the current one can differ
    // for a time; the head mark pair below has the same shape.
    bool m_TryGray = false;
    bool m_IsGray = false;
    bool m_TrySetTransToHeadMarkPos = false;
    bool m_IsSetTransToHeadMarkPos = false;
    float CheckCameraCanViewLength = 0;
    float CheckCameraCanViewBound = 0.1f;
    bool CameraCanView = false;
    bool isShowDebugLine = false;

    // ---- shared state
    // "3DGUINodeRoot/3DGUIRoot": the world-space canvas of the bubbles (made on first use).
    static engine::GameObject* UICanvas_3D_Obj();
    // Reads the stored reference and creates nothing, unlike UICanvas_3D_Obj, so it gives null
    // until the canvas has been made.
    static engine::Canvas* UICanvas_3D() { return m_UICanvas_3D.Get(); }
    static void SetUICanvas3DObjShow(bool show);
    static void InitLuaBubbleInfo(const engine::lua::LuaTable& table);
    // The optional lets a caller tell an absent setting from one that is present but empty. The
    // type is a plain integer here, not the enum, so the compiler does not stop a number outside 0
    // to 3.
    static std::optional<std::string> GetLuaBubbleInfoValue(int32_t type, const std::string& key);
    static void PreLoadPrefab();
    static void PrefabDicClear();
    static void ReleaseAllSubNode();
    // Returns the live map, not a copy: later changes show through the reference, and iterators
    // into it do not survive a clear.
    static const std::map<BubbbleTypeEnum, PrefabObjNameName>& PrefabDic() { return m_prefabDic; }
    // The registry is keyed by bubble pointer, so a bubble counts once however often it is
    // registered.
    static size_t RegisteredCount() { return m_BubbleInfoDic.size(); }
    static inline std::string m_root_obj_name;

    // ---- per bubble
    void SetText(const std::string& title, const std::string& message);
    void SetTextID(int32_t titleId, int32_t messageId);
    void SetTitleGray(bool gray);
    void Set3DUIShowState(bool show);
    void SetTransToHeadMarkPos(bool set);
    // Just records the transform; nothing is moved by this call itself.
    void SetCustomTrans(engine::Transform* t) { m_CustomTrans = t; }
    DollControl* DollCtrl() const;
    void SetDollCtrl(DollControl* d);
    void Create3DUIByCustomPrefab(const std::string& nodeName, const std::string& prefabName, bool overlayShader,
                                  CustomCall callback);
    // Adds the two size choices to the shorter overload; their private counterparts start as auto
    // size on and custom size off.
    void Create3DUIByCustomPrefab(const std::string& nodeName, const std::string& prefabName, bool overlayShader,
                                  CustomCall callback, bool autoSize, bool customSize);
    void Release3DUI(bool delayed);
    void RunUIObjLoadCompleteCallback();
    bool CheckMainCameraCanView();
    engine::RichLabel* TextTitle() const;
    void SetTextTitle(engine::RichLabel* label);
    engine::GameObject* UIRootObj() const { return m_UIObj.Get(); }
    engine::Transform* RedMarkTrans() const { return m_RedMarkTrans.Get(); }
    // True for INTERFACE and false for HINT.
    bool StrType(TextType t) const { return t == TextType::INTERFACE; }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void ResetForTests();
    // Tests and benchmarks: a type's template as if the preload had brought it.
    static void SetPrefabForTests(BubbbleTypeEnum type, const std::string& name, engine::GameObject* tpl) {
        // Assignment replaces an existing entry, so a second call for the same type swaps both
        // name and template.
        m_prefabDic[type] = PrefabObjNameName{name, engine::Ref<engine::GameObject>(tpl)};
    }

private:
    void TryCreatePanel();
    void InstantiateTyped(engine::GameObject* tpl);
    void OnCustomLoaded(engine::GameObject* tpl);
    void RefreshText();
    void ApplyGray();
    void RememberTitleEffects(engine::RichLabel* title);
    void Follow();
    engine::Camera* ViewCamera();
    CameraModule* CamModule();
    // A panel name, a type's child path or template from the scripts' settings, else the default.
    static std::string Setting(BubbbleTypeEnum type, const char* key, const std::string& fallback);
    static void EnsurePanelCanvas(engine::GameObject* panel, int32_t order, bool wordChannel);

    // Separate from the public IsAutoSize and IsCustomSize, which both start off; changing one
    // pair does not change the other.
    bool m_customAutoSize = true;
    bool m_customSize = false;
    // The camera module, found on first use; dropped when its game manager goes.
    CameraModule* m_CamModule = nullptr;
    // The module above is a raw pointer and cannot show that its target is gone, so this Ref to
    // the manager is what can be checked before using it.
    engine::Ref<Tovrel::GameManager> camOwner_;

    static inline engine::Ref<engine::GameObject> m_UICanvas_3D_Obj;
    static inline engine::Ref<engine::Canvas> m_UICanvas_3D;
    static inline bool m_IsUICanvas3DObjRootShow = true;
    static inline std::map<BubbbleTypeEnum, PrefabObjNameName> m_prefabDic;
    // The key is a raw pointer that says nothing about whether the bubble still lives; an entry
    // must be gone before its bubble is, or walking the keys would reach freed memory.
    static inline std::map<BubbleInfo*, engine::Ref<engine::GameObject>> m_BubbleInfoDic;
    static inline bool m_isTryPreLoadPrefab = false;
    // One settings table per bubble type, shared by the bubbles of that type.
    static inline std::map<BubbbleTypeEnum, engine::lua::LuaTable> _bubbleLuaInfo;
};
