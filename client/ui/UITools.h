#pragma once
// Static helpers of the interface, used by scripts and native widgets: sprites by name (the last request per image
// wins), button state sprites, gray and overlay materials, finding and editing children, screen captures, the
// wide-screen metrics, panel instantiation under the interface root, interface switches and the record of active
// SDK components. All state is static; only the camera capture needs an instance. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "engine/content/Material.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"



class UITools : public engine::Behaviour {
public:
    enum class ButtonSpriteState : int32_t { Highlighted = 0, Pressed = 1, Disabled = 2 };
    using SpriteCallback = std::function<void()>;
    using SpriteLoadCallback = std::function<void(engine::Object*)>;

    static constexpr int32_t SPECIAL_SHAPE_SCREEEN_ADAPTER_WIDTH = 124;
    static inline engine::Vector2Int StandScreenSize{1500, 750};
    static inline int32_t SpecialShapeScreenAdapterWidth = 62;
    static inline bool IsPassedEvent = false;
    // Names read by OutputUsedSprites; nothing adds to it.
    static inline std::vector<std::string> _usedSpriteList;

    // ---- sprites
    // Through the hook atlas when it collects, else the sprite request without a callback.
    static void SetImageSprite(engine::Image* image, const std::string& spriteName);
    // Sets the sprite at once; false (with the error and the script's stack) for a null image.
    static bool SetImageSprite(engine::Image* image, engine::Sprite* sprite);
    static void SetImageSpriteWithCallback(engine::Image* image, const std::string& spriteName, SpriteCallback callback,
                                           bool isDynamic = true);
    static void SetImageSpriteGo(engine::GameObject* go, const std::string& spriteName, const std::string& sub_path);
    static void SetButtonSpriteState(engine::GameObject* btnObj, const std::string& spriteName, int32_t state);
    static void LoadSpriteByNameAsync(const std::string& name, SpriteLoadCallback callback, bool _bUnloadMode);
    static void LoadSpriteAsync(const std::string& name, SpriteLoadCallback callback, bool _bUnloadMode) {
        LoadSpriteByNameAsync(name, std::move(callback), _bUnloadMode);
    }
    static void PreloadSprite(const std::string& name, SpriteLoadCallback callback);
    static void SetImageSpriteFromResources(engine::Image* image, const std::string& path, int32_t index);
    static void SetImageSpriteFromResources(engine::Image* image, const std::string& path);
    // Drops every pending sprite answer (the scene scheduler calls it on scene switches).
    static void ClearCacheSprites();
    static void OutputUsedSprites();
    // Pending requests: image instance id -> wanted sprite name.
    static const std::map<int32_t, std::string>& PendingSpriteNames() { return m_SpriteNames; }
    static size_t PendingButtonStates() { return m_ButtonSpriteNames.size(); }

    // ---- gray and overlay materials
    static bool SetGrayImageType(engine::Image* image, bool bIsSetGray);
    static bool SetGrayImageType(engine::Image* image, bool bIsSetGray, const std::string& material_path);
    static bool SetGrayGraphic(engine::GameObject* go, bool bIsSetGray, const std::string& sub_path);
    static void SetGrayImageGo(engine::GameObject* go, bool bIsSetGray, const std::string& sub_path);
    static void UseOverlayMat(engine::Image* image);

    // ---- finding and editing
    static engine::GameObject* GetObjByFindChild(engine::Transform* trans, const std::string& path);
    static engine::GameObject* GetObjByFindChild(engine::Transform* trans, const std::string& path, bool isActive);
    static engine::Component* GetComponentByFindChild(engine::Transform* trans, const std::string& path,
                                                      const std::string& componentName);
    // The first component of the type on the object or its active descendants.
    static engine::Component* GetComponentInChildren(engine::GameObject* obj, std::type_index type);
    static engine::Component* GetComponentInChildren(engine::GameObject* obj, const std::string& typeName);
    static void SetImagesColorInChildren(engine::GameObject* go, float r, float g, float b, float a);
    static void SetRectSize(engine::RectTransform* widget, float width, float height);
    static std::string GetTransPath(engine::GameObject* go);
    static std::string GetTransPath(engine::Transform* transform);
    // A screen point as a local point of `rect` through the interface camera; null `rect`: the adaptation root, or
    // the "UICanvas" rectangle without one.
    static bool Screen2UIPoint(engine::Vector2 screenPos, engine::Vector2& uiPos, engine::RectTransform* rect = nullptr);

    // ---- captures (the file is the engine data folder + "/ScreenShot.png")
    static std::shared_ptr<engine::Texture2D> CaptureScreen(engine::Rect rect);
    std::shared_ptr<engine::Texture2D> CaptureScreen(engine::Camera* camera, engine::Rect rect);
    static std::string ScreenShotPath();

    // ---- interface switches
    static void EnableUIEvent(bool enable);
    static void HideAllUI(bool hide);
    static void EnableGestry(bool enable);
    static void SetShowClickEffect(bool state);
    static bool EnableTwoSideSafeArea() { return enableTwoSideSafeArea; }
    // Stores the flag and re-applies every screen adapter.
    static void SetEnableTwoSideSafeArea(bool v);

    // ---- wide-screen metrics
    // Side offset for screens wider than 2:1 (0 otherwise); kept once non-zero.
    static float ScreenAdapterOffset();
    // Cached until ResetCanvasCache.
    static float AdapterCanvasOffset();
    static int32_t AdapterCanvasWidth();
    static void ResetCanvasCache();
    static int32_t UILayer();

    // ---- panels
    // _InstantiateUi, then the binding behaviour (whose creation binds the panel to its Lua table).
    static engine::GameObject* InstantiateUi(engine::GameObject* prefab);
    static engine::GameObject* _InstantiateUi(engine::GameObject* prefab);

    // ---- SDK components
    static void SetSDKComponentSigns(const std::string& msg);
    static bool IsAliveSDKComponent(const std::string& name);
    static const std::optional<std::vector<std::string>>& SdkSign() { return sdkSign; }

    // ---- hook atlas
    static UIRuntimeAtlas* HookAtlas() { return hookAtlas.Get(); }
    static void SetHookAtlas(UIRuntimeAtlas* atlas) { hookAtlas = atlas; }

    // Runs the fixed chunk that logs the script's stack (nothing without a Lua state).
    static void LogLuaTraceback();

    static void ResetForTests();

private:
    static std::shared_ptr<engine::Material> LoadMaterial(const std::string& path);
    static bool ApplyGray(engine::Graphic* graphic, bool bIsSetGray, const std::shared_ptr<engine::Material>& mat);
    static std::shared_ptr<engine::Texture2D> ReadAndStore(engine::Rect rect);

    static inline std::optional<std::vector<std::string>> sdkSign;
    static inline std::shared_ptr<engine::Material> m_kGrayMat;
    // One gray material per path of the path-taking overload.
    static inline std::map<std::string, std::shared_ptr<engine::Material>> m_gtGrayMat;
    static inline engine::Ref<UIRuntimeAtlas> hookAtlas;
    static inline std::map<int32_t, std::string> m_SpriteNames;
    // Button state requests, keyed by (button instance id, state): apart from the images' ids.
    static inline std::map<std::pair<int32_t, int32_t>, std::string> m_ButtonSpriteNames;
    static inline bool enableTwoSideSafeArea = false;
    static inline float _screenAdapterOffset = 0;
    static inline std::optional<float> _adapterCanvasOffset;
    static inline std::optional<int32_t> _adapterCanvasWidth;
};
