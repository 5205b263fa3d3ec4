#include "client/script/Lua/LuaBinderUITools.h"

#include <memory>
#include <string>

#include "client/script/Lua/LuaBinderRuntimeAtlas.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/Sorting/SortingLayerController.h"
#include "client/ui/UITools.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::GameObject;
using engine::Image;
using engine::Transform;
using engine::lua::LuaFunction;
using engine::lua::LuaModule;
using engine::lua::LuaState;
using engine::lua::LuaValue;

// A script callback that never throws into the native caller: a raised Lua error is logged.
UITools::SpriteCallback Callback(const LuaFunction& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn] {
        try {
            fn.Call();
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    };
}

UITools::SpriteLoadCallback SpriteCallback(const LuaFunction& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn](engine::Object* sprite) {
        try {
            fn.Call(sprite);
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    };
}

void BindTools(LuaState& state) {
    using T = UITools;
    auto tools = state.Global().Class<T, engine::Behaviour>("UITools");
    tools
        // Sprites
        .Static("SetImageSprite", [](Image* img, std::string name) { T::SetImageSprite(img, name); })
        .Static("SetImageSpriteWithCallback",
                [](Image* img, std::string name, LuaFunction cb) { T::SetImageSpriteWithCallback(img, name, Callback(cb)); })
        .Static("SetImageSpriteGo", [](GameObject* go, std::string name, std::string sub) { T::SetImageSpriteGo(go, name, sub); })
        .Static("SetButtonSpriteState",
                [](GameObject* go, std::string name, int32_t state) { T::SetButtonSpriteState(go, name, state); })
        .Static("LoadSpriteByNameAsync", [](std::string name, LuaFunction cb, bool unload) {
            T::LoadSpriteByNameAsync(name, SpriteCallback(cb), unload);
        })
        .Static("LoadSpriteAsync",
                [](std::string name, LuaFunction cb, bool unload) { T::LoadSpriteAsync(name, SpriteCallback(cb), unload); })
        .Static("PreloadSprite", [](std::string name, LuaFunction cb) { T::PreloadSprite(name, SpriteCallback(cb)); })
        .Static("SetImageSpriteFromResources",
                [](Image* img, std::string path, int32_t index) { T::SetImageSpriteFromResources(img, path, index); })
        .Static("SetImageSpriteFromResources", [](Image* img, std::string path) { T::SetImageSpriteFromResources(img, path); })
        .Static("OutputUsedSprites", [] { T::OutputUsedSprites(); })
        // Gray and overlay materials
        .Static("SetGrayImageType", [](Image* img, bool gray) { return T::SetGrayImageType(img, gray); })
        .Static("SetGrayImageType",
                [](Image* img, bool gray, std::string path) { return T::SetGrayImageType(img, gray, path); })
        .Static("SetGrayGraphic", [](GameObject* go, bool gray, std::string sub) { return T::SetGrayGraphic(go, gray, sub); })
        .Static("SetGrayImageGo", [](GameObject* go, bool gray, std::string sub) { T::SetGrayImageGo(go, gray, sub); })
        .Static("UseOverlayMat", [](Image* img) { T::UseOverlayMat(img); })
        // Finding and editing
        .Static("GetObjByFindChild", [](Transform* t, std::string path) { return T::GetObjByFindChild(t, path); })
        .Static("GetObjByFindChild",
                [](Transform* t, std::string path, bool active) { return T::GetObjByFindChild(t, path, active); })
        .Static("GetComponentByFindChild", [](Transform* t, std::string path, std::string type) {
            return T::GetComponentByFindChild(t, path, type);
        })
        .Static("GetComponentInChildren", [](GameObject* go, std::string type) { return T::GetComponentInChildren(go, type); })
        .Static("SetImagesColorInChildren",
                [](GameObject* go, float r, float g, float b, float a) { T::SetImagesColorInChildren(go, r, g, b, a); })
        .Static("SetRectSize", [](engine::RectTransform* rt, float w, float h) { T::SetRectSize(rt, w, h); })
        .Static("GetTransPath", [](GameObject* go) { return T::GetTransPath(go); })
        .Static("GetTransPath", [](Transform* t) { return T::GetTransPath(t); })
        // Captures
        .Static("CaptureScreen", [](engine::Rect r) { return T::CaptureScreen(r); })
        .Method("CaptureScreen", [](T* t, engine::Camera* cam, engine::Rect r) { return t->CaptureScreen(cam, r); })
        // Interface switches (the two write-only ones read as nil)
        .StaticProperty("EnableUIEvent", [] { return LuaValue(); }, [](bool on) { T::EnableUIEvent(on); })
        .StaticProperty("EnableGestry", [] { return LuaValue(); }, [](bool on) { T::EnableGestry(on); })
        .Static("HideAllUI", [](bool hide) { T::HideAllUI(hide); })
        .Static("SetShowClickEffect", [](bool on) { T::SetShowClickEffect(on); })
        .StaticProperty("EnableTwoSideSafeArea", [] { return T::EnableTwoSideSafeArea(); },
                        [](bool on) { T::SetEnableTwoSideSafeArea(on); })
        // Wide-screen metrics and settings
        .StaticProperty("ScreenAdapterOffset", [] { return T::ScreenAdapterOffset(); })
        .StaticProperty("AdapterCanvasOffset", [] { return T::AdapterCanvasOffset(); })
        .StaticProperty("AdapterCanvasWidth", [] { return T::AdapterCanvasWidth(); })
        .Static("ResetCanvasCache", [] { T::ResetCanvasCache(); })
        .StaticProperty("UILayer", [] { return T::UILayer(); })
        .StaticProperty(
            "StandScreenSize", [] { return engine::Vector2(float(T::StandScreenSize.x), float(T::StandScreenSize.y)); },
            [](engine::Vector2 v) { T::StandScreenSize = {int32_t(v.x), int32_t(v.y)}; })
        .StaticProperty("SpecialShapeScreenAdapterWidth", [] { return T::SpecialShapeScreenAdapterWidth; },
                        [](int32_t v) { T::SpecialShapeScreenAdapterWidth = v; })
        .StaticProperty("SPECIAL_SHAPE_SCREEEN_ADAPTER_WIDTH", [] { return T::SPECIAL_SHAPE_SCREEEN_ADAPTER_WIDTH; })
        .StaticProperty("HookAtlas", [] { return T::HookAtlas(); }, [](UIRuntimeAtlas* a) { T::SetHookAtlas(a); })
        .StaticProperty("IsPassedEvent", [] { return T::IsPassedEvent; }, [](bool v) { T::IsPassedEvent = v; })
        // Panels and SDK components
        .Static("InstantiateUi", [](GameObject* prefab) { return T::InstantiateUi(prefab); })
        .Static("SetSDKComponentSigns", [](std::string msg) { T::SetSDKComponentSigns(msg); })
        .Static("IsAliveSDKComponent", [](std::string name) { return T::IsAliveSDKComponent(name); });
    tools.Nested().Enum<int32_t>("ButtonSpriteState", {{"Highlighted", 0}, {"Pressed", 1}, {"Disabled", 2}});
}

void BindSorting(LuaState& state) {
    using S = SortingLayerController;
    state.Global()
        .Class<S, engine::Behaviour>("SortingLayerController")
        .Method("SetLayerSelf", &S::SetLayerSelf)
        .Method("RemoveCanvas", &S::RemoveCanvas)
        .Method("AddCanvas", &S::AddCanvas)
        .Field("onCanvasLayerChanged", &S::onCanvasLayerChanged)
        .Field("hasAutoSetting", &S::hasAutoSetting);
    // The delegate types, on the class's own table.
    state.Module("SortingLayerController")
        .Delegate<void(S*)>("OnCanvasLayerChanged")
        .Delegate<void(int32_t)>("OnSortingLayerDestroyed");
}

void BindAtlasHook(LuaState& state) {
    state.Global()
        .Class<UIRuntimeAtlas, engine::Behaviour>("UIRuntimeAtlas")
        .Field("isCollectionWhenSetImageSprite", &UIRuntimeAtlas::isCollectionWhenSetImageSprite)
        .Method("SetSprite", [](UIRuntimeAtlas* a, Image* img, std::string name) { a->SetSprite(img, name); });
    BindRuntimeAtlas(state);
    // Captures hand back their texture (the engine's own class tree, so other registrations can extend it).
    LuaModule engineModule = state.Module("KrelEngine");
    engineModule.Class<engine::Texture, engine::Object>("Texture")
        .Property("width", [](engine::Texture* t) { return t->width(); })
        .Property("height", [](engine::Texture* t) { return t->height(); });
    engineModule.Class<engine::Texture2D, engine::Texture>("Texture2D");
}

}  // namespace

void BindInterfaceTools(LuaState& state) {
    BindAtlasHook(state);
    BindTools(state);
    BindSorting(state);
}
