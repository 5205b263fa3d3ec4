/*
 * Static helpers that scripts call to change sprites and materials, find objects, take captures,
 * switch the interface on and off, and create panels. Sprite loading is asynchronous: the wanted
 * name is noted in a table keyed by instance, and an answer is applied only if its name is still
 * the noted one. Gray materials and wide-screen metrics are computed on first use and kept in
 * static state. Screen metrics that depend on the current size have to be cleared with
 * ResetCanvasCache before a new size takes effect. Many helpers tolerate a null object, and
 * several also log the Lua stack to show which script made the call.
 */
#include "client/ui/UITools.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/script/Lua/LuaBehaviour.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Utility/QuorlNativeExtensions.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Adapter/UIAdapter.h"
#include "client/ui/BaseWidget/AddGUIOverlayShader.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/UIClickEffect.h"
#include "client/ui/UIManager.h"
#include "engine/content/PngWriter.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/Resources.h"
#include "engine/content/ScreenCapture.h"
#include "engine/core/Application.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"

namespace {

// Joins the ownership the sprite already has. Building a new shared_ptr from the bare pointer
// would create a second owner and delete the sprite twice. A sprite that no shared_ptr owns yields
// null.
std::shared_ptr<engine::Sprite> Shared(engine::Sprite* sprite) {
    if (!sprite) return nullptr;
    return std::static_pointer_cast<engine::Sprite>(sprite->weak_from_this().lock());
}

// The object itself for an empty path; else its child at `path`, which must exist.
engine::GameObject* Target(engine::GameObject* go, const std::string& sub_path, const char* who) {
    if (sub_path.empty()) return go;
    engine::Transform* t = go->transform()->Find(sub_path);
    if (!t) throw std::invalid_argument(std::string(who) + ": no child at \"" + sub_path + "\"");
    return t->gameObject();
}

// Exact match on the dynamic type: an Image does not match a request for Graphic, its base class.
bool IsType(const engine::Component* c, std::type_index type) { return std::type_index(typeid(*c)) == type; }

}  // namespace

// ---- sprites

void UITools::SetImageSprite(engine::Image* image, const std::string& spriteName) {
    UIRuntimeAtlas* hook = HookAtlas();
    // While collection is on, the atlas hook takes over the whole request; the name table and the
    // loader below are not used.
    if (hook && hook->isCollectionWhenSetImageSprite) {
        QuorlNativeExtensions::SetDynamicSprite(image);
        hook->SetSprite(image, spriteName);
        return;
    }
    SetImageSpriteWithCallback(image, spriteName, nullptr);
}

// A null sprite is accepted: it clears the image and still returns true. Only a missing image
// fails.
bool UITools::SetImageSprite(engine::Image* image, engine::Sprite* sprite) {
    if (!image) {
        engine::Log::Error("ChangeImageSprite error: image is null");
        LogLuaTraceback();
        return false;
    }
    image->SetSprite(Shared(sprite));
    return true;
}

// The image is switched off while its sprite loads, so the old picture is not seen under the new
// request. The callback runs only when the wanted sprite is shown; a failed load or an overtaken
// request drops it.
void UITools::SetImageSpriteWithCallback(engine::Image* image, const std::string& spriteName, SpriteCallback callback,
                                         bool isDynamic) {
    if (!image) {
        engine::Log::Error("ChangeImageSprite error: image is null");
        LogLuaTraceback();
        return;
    }
    if (isDynamic) QuorlNativeExtensions::SetDynamicSprite(image);
    const int32_t id = image->GetInstanceID();
    if (const auto& shown = image->sprite(); shown && shown->name() == spriteName) {
        // Recorded too, so that an older answer still on its way cannot replace what is shown.
        m_SpriteNames[id] = spriteName;
        if (callback) callback();
        if (!image->enabled()) image->SetEnabled(true);
        return;
    }
    // Noted and switched off before the request, because the answer can come within the call: with
    // no loader, LoadSpriteByNameAsync answers null at once, and that answer switches the image on
    // again.
    m_SpriteNames[id] = spriteName;
    if (image->enabled()) image->SetEnabled(false);
    engine::Ref<engine::Image> ref(image);
    LoadSpriteByNameAsync(
        spriteName,
        [ref, id, spriteName, callback = std::move(callback)](engine::Object* answer) {
            engine::Image* img = ref.Get();
            auto* sprite = dynamic_cast<engine::Sprite*>(answer);
            if (img && sprite) {
                auto it = m_SpriteNames.find(id);
                // If "a" and then "b" were requested for one image, the table holds "b", so a late
                // "a" is ignored whatever the order of arrival.
                if (it != m_SpriteNames.end() && it->second == spriteName) {
                    SetImageSprite(img, sprite);
                    if (callback) callback();
                }
            }
            // The callback may have destroyed it.
            if ((img = ref.Get()) && !img->enabled()) img->SetEnabled(true);
        },
        true);
}

// A missing child throws from Target, while a null object or a child without an Image ends in the
// logged error of the call below.
void UITools::SetImageSpriteGo(engine::GameObject* go, const std::string& spriteName, const std::string& sub_path) {
    engine::Image* image = go ? Target(go, sub_path, "SetImageSpriteGo")->GetComponent<engine::Image>() : nullptr;
    SetImageSpriteWithCallback(image, spriteName, nullptr);
}

void UITools::SetButtonSpriteState(engine::GameObject* btnObj, const std::string& spriteName, int32_t state) {
    if (!btnObj) {
        engine::Log::Error("SetButtonSpriteState error: button gameobject is null");
        LogLuaTraceback();
        return;
    }
    auto* button = btnObj->GetComponent<engine::Button>();
    if (!button || button->transition() != engine::Selectable::Transition::SpriteSwap) {
        engine::Log::Error("SetButtonSpriteState error: button component is null or transition error");
        LogLuaTraceback();
        return;
    }
    // Each state of a button has its own entry, so loading a pressed sprite does not cancel a
    // highlighted one.
    const std::pair<int32_t, int32_t> key{button->GetInstanceID(), state};
    m_ButtonSpriteNames[key] = spriteName;
    engine::Ref<engine::Button> ref(button);
    auto answer = [ref, key, spriteName, state](engine::Object* o) {
        auto it = m_ButtonSpriteNames.find(key);
        if (it == m_ButtonSpriteNames.end() || it->second != spriteName) return;
        // Entries live only while a request is open. Two requests for the same name thus apply
        // once: the first answer removes the entry and the second finds none.
        m_ButtonSpriteNames.erase(it);
        auto* sprite = dynamic_cast<engine::Sprite*>(o);
        engine::Button* b = ref.Get();
        if (!sprite || !b) return;
        // The whole state set is read, changed in one slot and written back, which keeps the
        // sprites of the other states. An unknown state number writes it back unchanged.
        engine::SpriteState s = b->spriteState();
        switch (ButtonSpriteState(state)) {
            case ButtonSpriteState::Highlighted: s.highlightedSprite = Shared(sprite); break;
            case ButtonSpriteState::Pressed: s.pressedSprite = Shared(sprite); break;
            case ButtonSpriteState::Disabled: s.disabledSprite = Shared(sprite); break;
            default: break;
        }
        b->SetSpriteState(s);
    };
    auto loader = KrelGame::AssetBundleModule::AssetBundleManager::loader;
    if (!loader) {
        engine::Log::Error("[LoadSprite]the bundle module is not started:" + spriteName);
        // Answering null here removes the entry noted above; otherwise it would stay behind with
        // no load to finish it.
        answer(nullptr);
        return;
    }
    loader->LoadSprite(spriteName, std::move(answer), true, false);
}

// The callback is called even when there is no loader, with null, so callers that wait for an
// answer are not left hanging.
void UITools::LoadSpriteByNameAsync(const std::string& name, SpriteLoadCallback callback, bool _bUnloadMode) {
    auto loader = KrelGame::AssetBundleModule::AssetBundleManager::loader;
    if (!loader) {
        engine::Log::Error("[LoadSprite]the bundle module is not started:" + name);
        if (callback) callback(nullptr);
        return;
    }
    loader->LoadSprite(name, std::move(callback), _bUnloadMode, false);
}

// Like LoadSpriteByNameAsync, but with both of the loader's flags fixed to true.
void UITools::PreloadSprite(const std::string& name, SpriteLoadCallback callback) {
    auto loader = KrelGame::AssetBundleModule::AssetBundleManager::loader;
    if (!loader) {
        engine::Log::Error("[LoadSprite]the bundle module is not started:" + name);
        if (callback) callback(nullptr);
        return;
    }
    loader->LoadSprite(name, std::move(callback), true, true);
}

void UITools::SetImageSpriteFromResources(engine::Image* image, const std::string& path, int32_t index) {
    if (!image) return;
    // There is no check of the result: if the load gives null, the image loses its current sprite.
    image->SetSprite(Shared(KrelGame::Resource::ResourceModule::LoadAllFromLocalRes<engine::Sprite>(path, index)));
}

void UITools::SetImageSpriteFromResources(engine::Image* image, const std::string& path) {
    if (!image) return;
    image->SetSprite(Shared(KrelGame::Resource::ResourceModule::LoadFromLocalRes<engine::Sprite>(path)));
}

// Also cancels open requests in effect: their answers find no entry and are not applied. An image
// that was waiting is still switched on again, with its earlier sprite.
void UITools::ClearCacheSprites() {
    m_SpriteNames.clear();
    m_ButtonSpriteNames.clear();
}

void UITools::OutputUsedSprites() {
    // The path keeps the separator the developer aid always used.
    const std::string path = std::filesystem::current_path().string() + "\\usedSprites.html";
    // The file must already exist; it is extended but never created.
    if (!std::filesystem::exists(path)) {
        engine::Log::Info("OutputUsedSprites " + path + " do not exist!");
        return;
    }
    std::string text;
    {
        // The inner block closes the reader before the same file is opened again with truncation.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    std::string added;
    // Names already in the text are left out, so running this repeatedly does not make the file
    // grow.
    for (const std::string& name : _usedSpriteList)
        if (text.find(name) == std::string::npos) added += name + "<br>";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text << added;
}

// ---- gray and overlay materials

std::shared_ptr<engine::Material> UITools::LoadMaterial(const std::string& path) {
    auto* m = KrelGame::Resource::ResourceModule::LoadFromLocalRes<engine::Material>(path);
    // Shares the loaded material's existing ownership, as Shared does for sprites.
    return m ? std::static_pointer_cast<engine::Material>(m->weak_from_this().lock()) : nullptr;
}

// Returns whether the graphic is gray now, not whether the call worked: removing gray gives false.
// If the material could not be loaded, the graphic keeps the one it has. Callers check the graphic
// for null first.
bool UITools::ApplyGray(engine::Graphic* graphic, bool bIsSetGray, const std::shared_ptr<engine::Material>& mat) {
    if (!bIsSetGray) {
        graphic->SetMaterial(nullptr);
        return false;
    }
    if (!mat) return false;
    graphic->SetMaterial(mat);
    return true;
}

bool UITools::SetGrayImageType(engine::Image* image, bool bIsSetGray) {
    if (!image) return false;
    // Loaded on first use and kept. After a failed load the pointer is still null, so the next
    // call tries again.
    if (bIsSetGray && !m_kGrayMat) m_kGrayMat = LoadMaterial("Material/DefaultGray");
    return ApplyGray(image, bIsSetGray, m_kGrayMat);
}

bool UITools::SetGrayImageType(engine::Image* image, bool bIsSetGray, const std::string& material_path) {
    if (!image) return false;
    std::shared_ptr<engine::Material> mat;
    if (bIsSetGray) {
        auto& slot = m_gtGrayMat[material_path];
        if (!slot) slot = LoadMaterial(material_path);
        // Copied out of the map first, because erasing the entry below ends the life of slot. The
        // erase keeps failed paths out of the map.
        mat = slot;
        if (!mat) m_gtGrayMat.erase(material_path);
    }
    return ApplyGray(image, bIsSetGray, mat);
}

// Works on any Graphic, not just images. A sub_path without a child throws here, while
// SetGrayImageGo quietly does nothing in that case.
bool UITools::SetGrayGraphic(engine::GameObject* go, bool bIsSetGray, const std::string& sub_path) {
    if (!go) return false;
    auto* graphic = Target(go, sub_path, "SetGrayGraphic")->GetComponent<engine::Graphic>();
    if (!graphic) return false;
    if (bIsSetGray && !m_kGrayMat) m_kGrayMat = LoadMaterial("Material/DefaultGray");
    return ApplyGray(graphic, bIsSetGray, m_kGrayMat);
}

void UITools::SetGrayImageGo(engine::GameObject* go, bool bIsSetGray, const std::string& sub_path) {
    if (!go) {
        LogLuaTraceback();
        engine::Log::Error("Go为空");
        return;
    }
    // Resolved by hand and not through Target, so that a missing child ends as a null image, which
    // SetGrayImageType ignores.
    engine::GameObject* target = go;
    if (!sub_path.empty()) {
        engine::Transform* t = go->transform()->Find(sub_path);
        target = t ? t->gameObject() : nullptr;
    }
    SetGrayImageType(target ? target->GetComponent<engine::Image>() : nullptr, bIsSetGray);
}

void UITools::UseOverlayMat(engine::Image* image) {
    if (!image) return;
    // A missing material leaves the image as it is.
    if (auto mat = AddGUIOverlayShader::MatOverlay()) image->SetMaterial(std::move(mat));
}

// ---- finding and editing

engine::GameObject* UITools::GetObjByFindChild(engine::Transform* trans, const std::string& path) {
    // Without a starting transform the path is looked up globally; with one it is relative to that
    // transform.
    if (!trans) return engine::GameObject::Find(path);
    engine::Transform* t = trans->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Sets the active state on every successful lookup, so passing false hides the object that is
// returned.
engine::GameObject* UITools::GetObjByFindChild(engine::Transform* trans, const std::string& path, bool isActive) {
    engine::GameObject* go = GetObjByFindChild(trans, path);
    if (go) go->SetActive(isActive);
    return go;
}

// The name must be registered with the component registry. The match is on the exact type, so
// naming a base class does not find components derived from it.
engine::Component* UITools::GetComponentByFindChild(engine::Transform* trans, const std::string& path,
                                                    const std::string& componentName) {
    engine::GameObject* go = GetObjByFindChild(trans, path);
    if (!go) return nullptr;
    const engine::ComponentType* t = engine::ComponentRegistry::Instance().Find(componentName);
    if (!t) return nullptr;
    for (engine::Component* c : go->components())
        if (IsType(c, t->type)) return c;
    return nullptr;
}

// The first exact match in the order of the engine's list wins; derived types are passed over.
engine::Component* UITools::GetComponentInChildren(engine::GameObject* obj, std::type_index type) {
    if (!obj) return nullptr;
    for (engine::Component* c : obj->GetComponentsInChildren<engine::Component>(false))
        if (IsType(c, type)) return c;
    return nullptr;
}

engine::Component* UITools::GetComponentInChildren(engine::GameObject* obj, const std::string& typeName) {
    const engine::ComponentType* t = engine::ComponentRegistry::Instance().Find(typeName);
    return t ? GetComponentInChildren(obj, t->type) : nullptr;
}

// Replaces the colour outright, alpha included, so earlier tints of the single images are lost.
void UITools::SetImagesColorInChildren(engine::GameObject* go, float r, float g, float b, float a) {
    if (!go) return;
    for (engine::Image* img : go->GetComponentsInChildren<engine::Image>(false)) img->SetColor(engine::Color(r, g, b, a));
}

void UITools::SetRectSize(engine::RectTransform* widget, float width, float height) {
    if (!widget) return;
    widget->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    widget->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

std::string UITools::GetTransPath(engine::GameObject* go) { return go ? GetTransPath(go->transform()) : std::string(); }

std::string UITools::GetTransPath(engine::Transform* transform) {
    if (!transform) return {};
    std::string path = transform->gameObject()->name();
    // Walks up to the root, putting each parent in front: a Slot in Bag under UICanvas gives
    // "UICanvas/Bag/Slot", with no leading slash.
    for (engine::Transform* p = transform->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    return path;
}

bool UITools::Screen2UIPoint(engine::Vector2 screenPos, engine::Vector2& uiPos, engine::RectTransform* rect) {
    if (!rect) {
        // The default rectangle is the adapter's root; the search by name is tried only when there
        // is no ScalerAdjust instance.
        if (ScalerAdjust::Inst) rect = ScalerAdjust::Inst->UIRoot();
        else if (engine::GameObject* go = engine::GameObject::Find("UICanvas"))
            rect = dynamic_cast<engine::RectTransform*>(go->transform());
    }
    engine::Camera* cam = nullptr;
    // Without an interface manager the camera stays null and is passed on as such.
    if (UIManager* ui = UIManager::GetInst()) cam = ui->UICamera();
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPos, cam, uiPos);
}

// ---- captures

std::string UITools::ScreenShotPath() { return engine::Application::dataPath() + "/ScreenShot.png"; }

std::shared_ptr<engine::Texture2D> UITools::ReadAndStore(engine::Rect rect) {
    // A texture needs whole pixels, so sides are rounded to the nearest: 99.6 becomes 100.
    const int w = int(std::lround(rect.width)), h = int(std::lround(rect.height));
    auto tex = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGB24, false);
    tex->ReadPixels(rect, 0, 0);
    tex->Apply();
    std::string error;
    // A failed write is only logged; the caller still gets the texture. Each capture goes to the
    // same path and replaces the one before.
    if (!engine::PngWriter::WriteFile(ScreenShotPath(), *tex, error))
        engine::Log::Error("CaptureScreen: " + ScreenShotPath() + ": " + error);
    return tex;
}

namespace {
// Script input: refuse rectangles no texture could hold.
bool CaptureRectOk(engine::Rect rect) {
    constexpr float kMaxSide = 16384;
    // Written as a negated comparison so that NaN is refused as well: every comparison with NaN is
    // false, and the negation then takes the error branch.
    if (!(rect.width >= 1 && rect.height >= 1)) {
        engine::Log::Error("CaptureScreen: the rectangle is empty");
        return false;
    }
    if (!(rect.width <= kMaxSide && rect.height <= kMaxSide)) {
        engine::Log::Error("CaptureScreen: the rectangle is too large");
        return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<engine::Texture2D> UITools::CaptureScreen(engine::Rect rect) {
    if (!CaptureRectOk(rect)) return nullptr;
    return ReadAndStore(rect);
}

// Renders one camera into a temporary target and reads that, where the overload without a camera
// reads what is there already.
std::shared_ptr<engine::Texture2D> UITools::CaptureScreen(engine::Camera* camera, engine::Rect rect) {
    if (!camera) {
        engine::Log::Error("CaptureScreen: the camera is null");
        return nullptr;
    }
    if (!CaptureRectOk(rect)) return nullptr;
    auto target = std::make_shared<engine::RenderTexture>(int(std::lround(rect.width)), int(std::lround(rect.height)));
    // The order matters: the camera must draw into the target before the target becomes the source
    // for ReadPixels.
    camera->SetTargetTexture(target);
    camera->Render();
    engine::ScreenCapture::SetActiveTarget(target);
    const int w = int(std::lround(rect.width)), h = int(std::lround(rect.height));
    auto tex = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGB24, false);
    tex->ReadPixels(rect, 0, 0);
    tex->Apply();
    // Both links are undone before the local reference is dropped, so neither the camera nor later
    // captures go on using the temporary target.
    camera->SetTargetTexture(nullptr);
    engine::ScreenCapture::SetActiveTarget(nullptr);
    target.reset();
    std::string error;
    if (!engine::PngWriter::WriteFile(ScreenShotPath(), *tex, error))
        engine::Log::Error("CaptureScreen: " + ScreenShotPath() + ": " + error);
    return tex;
}

// ---- interface switches

void UITools::EnableUIEvent(bool enable) {
    if (engine::EventSystem* es = UIManager::UIEventSystem()) es->SetEnabled(enable);
}

void UITools::HideAllUI(bool hide) {
    // Tested before the manager is fetched, so nothing is touched when there is no interface root.
    if (!UIManager::UICanvasObj()) return;
    UIManager* ui = UIManager::GetInst();
    engine::Camera* cam = ui ? ui->UICamera() : nullptr;
    if (!cam) return;
    // Hides by switching off the camera, not the panels, so panels keep their active state. The
    // event system goes with it, so that unseen panels do not take input.
    cam->SetEnabled(!hide);
    if (engine::EventSystem* es = UIManager::UIEventSystem()) es->SetEnabled(!hide);
}

void UITools::EnableGestry(bool enable) {
    if (Gestry* g = Gestry::instance()) g->SetEnabled(enable);
}

void UITools::SetShowClickEffect(bool state) { UIClickEffect::ShowEffect = state; }

void UITools::SetEnableTwoSideSafeArea(bool v) {
    // Stored before the notification, so that code run by it already reads the new value.
    enableTwoSideSafeArea = v;
    KrelGame::UIAdapter::OnOrientationChanged();
}

// ---- wide-screen metrics

float UITools::ScreenAdapterOffset() {
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    // Screens up to twice as wide as high need no offset. The test comes before the stored value,
    // so such a screen gets 0 whatever was kept earlier.
    if (h <= 0 || w / h <= 2.0f) return 0;
    if (_screenAdapterOffset == 0) {
        // The width is scaled to a height of 750, and half of what exceeds 1500 is the offset, at
        // most 62. For 2280 by 1080 that is 1583 - 1500 = 83, so 41.5; for 2400 by 1080 it is 166,
        // so 62.
        float d = float(int(w * 750 / h)) - 1500;
        _screenAdapterOffset = d <= 124 ? d * 0.5f : 62;
    }
    return _screenAdapterOffset;
}

float UITools::AdapterCanvasOffset() {
    // An optional, because 0 is a valid result and must count as computed.
    if (_adapterCanvasOffset) return *_adapterCanvasOffset;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // Returned without being stored, so a call made before the screen has a size does not fix the
    // answer.
    if (h <= 0) return 0;
    const int b = int(double(w) * StandScreenSize.y / double(h));
    float v;
    // With a standard size of 1500 by 750 and an adapter width of 62, a scaled width up to 1500
    // gives 0, one of 1583 gives 41.5, and one above 1624 gives 62.
    if (b <= StandScreenSize.x) v = 0;
    else if (b > StandScreenSize.x + 2 * SpecialShapeScreenAdapterWidth) v = float(SpecialShapeScreenAdapterWidth);
    else v = float(b - StandScreenSize.x) * 0.5f;
    _adapterCanvasOffset = v;
    return v;
}

int32_t UITools::AdapterCanvasWidth() {
    if (_adapterCanvasWidth) return *_adapterCanvasWidth;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (h <= 0) return StandScreenSize.x;
    // Rounded up, where AdapterCanvasOffset cuts off. For 2400 by 1080 the width is 1667; the
    // excess of 167 is more than 124, so the result is 1667 - 124 = 1543. For 2280 by 1080 the
    // excess is 84 and the standard 1500 stays.
    const int cw = int(std::ceil(double(w) * StandScreenSize.y / double(h)));
    int32_t v = cw - StandScreenSize.x > 2 * SpecialShapeScreenAdapterWidth ? cw - 2 * SpecialShapeScreenAdapterWidth
                                                                             : StandScreenSize.x;
    _adapterCanvasWidth = v;
    return v;
}

// Call this after the screen size, StandScreenSize or SpecialShapeScreenAdapterWidth changes;
// otherwise the two canvas metrics keep their first values.
void UITools::ResetCanvasCache() {
    _adapterCanvasOffset.reset();
    _adapterCanvasWidth.reset();
}

int32_t UITools::UILayer() { return engine::LayerMask::NameToLayer("UI"); }

// ---- panels

engine::GameObject* UITools::InstantiateUi(engine::GameObject* prefab) {
    engine::GameObject* go = _InstantiateUi(prefab);
    // The script behaviour comes last, when the panel already has its parent, name, layer and
    // canvas.
    if (go) QuorlNativeExtensions::GetComponentEx<Tovrel::LuaBehaviour>(go);
    return go;
}

engine::GameObject* UITools::_InstantiateUi(engine::GameObject* prefab) {
    if (!prefab) {
        engine::Log::Error("InstantiateUi error: prefab is null");
        LogLuaTraceback();
        return nullptr;
    }
    // The adapter's root is preferred; the manager's root serves when there is no adapter or it
    // has no root.
    engine::Transform* parent = ScalerAdjust::Inst ? ScalerAdjust::Inst->UIRoot() : nullptr;
    if (!parent) parent = UIManager::Root();
    engine::GameObject* go = engine::Instantiate(prefab, parent, false);
    if (!go) return nullptr;
    // The reset is told whether the panel carries a UIAdapter, so this must be read from the new
    // instance before the call.
    QuorlNativeExtensions::ResetLocalTransfornInfo(go->transform(), go->GetComponent<KrelGame::UIAdapter>() != nullptr);
    go->SetActive(true);
    // Takes the prefab's own name, so that lookups by path can use it.
    go->SetName(prefab->name());
    go->SetLayer(UILayer());
    QuorlNativeExtensions::GetComponentEx<engine::GraphicRaycaster>(go);
    // Overriding the sorting lets the panel have its own place in the draw order instead of its
    // parent's.
    if (auto* canvas = QuorlNativeExtensions::GetComponentEx<engine::Canvas>(go)) canvas->SetOverrideSorting(true);
    return go;
}

// ---- SDK components

void UITools::SetSDKComponentSigns(const std::string& msg) {
    engine::Log::Info("【sdk聚合组件】 记录已激活组件信息: " + msg);
    // An empty message keeps the list from an earlier call.
    if (msg.empty()) return;
    std::vector<std::string> parts;
    std::string cur;
    // Splits at semicolons and commas alike and lowers the case. Spaces and empty parts are kept:
    // "Share;Pay," becomes "share", "pay" and an empty entry.
    for (char c : msg) {
        if (c == ';' || c == ',') {
            parts.push_back(engine::ToLowerInvariant(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(engine::ToLowerInvariant(cur));
    sdkSign = std::move(parts);
}

bool UITools::IsAliveSDKComponent(const std::string& name) {
    engine::Log::Info("【sdk聚合组件】 判断组件是否激活: " + name);
    // Before the first list arrives each component counts as inactive.
    if (name.empty() || !sdkSign) return false;
    const std::string want = engine::ToLowerInvariant(name);
    // Whole names are compared, without regard to case: "PAY" matches "pay", but "pa" does not.
    for (const std::string& s : *sdkSign)
        if (s == want) return true;
    return false;
}

// ---- script stack

void UITools::LogLuaTraceback() {
    // Runs a line of Lua that logs the current script stack. With no Lua manager it does nothing,
    // so error paths can call it at any time.
    LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    if (lua) lua->DoString("Debug.LogError(debug.traceback())");
}

// Puts the static state back to its starting values, so one test cannot influence the next. A new
// static field has to be added here too. Sprite answers still on their way find empty tables
// afterwards and are not applied.
void UITools::ResetForTests() {
    enableTwoSideSafeArea = false;
    _screenAdapterOffset = 0;
    ResetCanvasCache();
    StandScreenSize = {1500, 750};
    SpecialShapeScreenAdapterWidth = 62;
    IsPassedEvent = false;
    _usedSpriteList.clear();
    sdkSign.reset();
    m_kGrayMat.reset();
    m_gtGrayMat.clear();
    hookAtlas = nullptr;
    m_SpriteNames.clear();
    m_ButtonSpriteNames.clear();
}
