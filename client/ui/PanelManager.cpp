/*
 * Creates UI panels from prefabs and keeps one live panel per path. CreatePanel loads the prefab,
 * InstantiateObject refuses a path in use or makes and records the panel, and ClosePanelUI removes
 * the record, gives back a loaded resource and destroys the object. Two shared maps carry this:
 * path to object for the duplicate check, and instance id to path for closing by object.
 */
#include "client/ui/PanelManager.h"

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/MyComponentCtrl.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Lua/LuaBehaviour.h"
#include "client/script/Manager/LuaManager.h"
#include "client/ui/UIManager.h"
#include "client/ui/UITools.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace Tovrel {

using KrelGame::Resource::ResourceModule;

// Attached on first use and again whenever m_instance no longer resolves to an object.
PanelManager* PanelManager::GetInst(engine::GameObject* root) {
    if (!m_instance) {
        m_instance = KrelGame::Resource::MyComponentCtrl::Attach<PanelManager>("_PanelManager", false, root, true, true);
        if (!Parent()) engine::Log::Error("PanelManager Error: Parent = null");
    }
    return m_instance.Get();
}

engine::Transform* PanelManager::Parent() {
    // UIManager is brought up before its root is read; the result is cached until the reference
    // goes null.
    if (!parent) {
        UIManager::GetInst();
        parent = UIManager::Root();
    }
    return parent.Get();
}

engine::Camera* PanelManager::UICamera() {
    UIManager* ui = UIManager::GetInst();
    return ui ? ui->UICamera() : nullptr;
}

// Takes the part after the last slash and cuts out every ".quorl3d": "ui/login/Panel_A.quorl3d"
// gives "Panel_A", and a path without a slash is used whole.
std::string PanelManager::FullABNameToShortABName(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static constexpr std::string_view kExt = ".quorl3d";
    for (size_t at; (at = name.find(kExt)) != std::string::npos;) name.erase(at, kExt.size());
    return name;
}

// ---- records

bool PanelManager::IsRecorded(const std::string& path) {
    auto it = m_PanelNameToObject.find(path);
    if (it == m_PanelNameToObject.end()) return false;
    if (it->second) return true;
    // Destroyed without being closed here: the path is free again.
    m_PanelNameToObject.erase(it);
    return false;
}

// Writes both maps, as ClosePanelUI looks up by id and IsRecorded by path; the panel must not be
// null.
void PanelManager::Record(const std::string& path, engine::GameObject* panel) {
    m_PanelNameToObject[path] = panel;
    m_PanelObjectToName[panel->GetInstanceID()] = path;
}

engine::GameObject* PanelManager::FindPanel(const std::string& path) {
    auto it = m_PanelNameToObject.find(path);
    return it == m_PanelNameToObject.end() ? nullptr : it->second.Get();
}

std::string PanelManager::PathOf(engine::GameObject* panel) {
    if (!panel) return {};
    auto it = m_PanelObjectToName.find(panel->GetInstanceID());
    return it == m_PanelObjectToName.end() ? std::string() : it->second;
}

// ---- loading and creating

void PanelManager::LoadPrefab(const std::string& path, Callback callback, bool isLocal) {
    // A local load calls back before this function returns. A missing local prefab is logged and
    // the callback is not called, whereas the asynchronous branch passes null on and leaves the
    // error to InstantiateObject.
    if (isLocal) {
        engine::GameObject* prefab = ResourceModule::LoadFromLocalRes<engine::GameObject>(path);
        if (!prefab) {
            engine::Log::Error(engine::Format("PanelManager::LoadPrefab::InvalidPrefab, path={0}, local={1}", path,
                                              std::string("True")));
            return;
        }
        if (callback) callback(prefab);
        return;
    }
    ResourceModule::LoadPrefabAsync(
        path,
        [callback = std::move(callback)](engine::Object* o) {
            if (callback) callback(dynamic_cast<engine::GameObject*>(o));
        },
        false);
}

void PanelManager::ReleaseDuplicateUse(const std::string& path, bool isLocal) {
    // The recorded panel keeps its own use; the refused one gives back what its load took.
    if (!isLocal) ResourceModule::ReleaseResource(path, false);
}

void PanelManager::CreatePanel(const std::string& path, Callback callback, bool isLocal) {
    LoadPrefab(
        path,
        [path, isLocal, callback = std::move(callback)](engine::GameObject* prefab) {
            // Asked after the load, since two loads of one path can overlap, and before
            // InstantiateObject, which records the path itself: asked later, a first panel would
            // count as a duplicate and lose its resource.
            const bool duplicate = IsRecorded(path);
            InstantiateObject(prefab, path, callback);
            if (duplicate) ReleaseDuplicateUse(path, isLocal);
        },
        isLocal);
}

void PanelManager::CreatePanel(const std::string& path, const engine::lua::LuaFunction& func,
                               const engine::lua::LuaTable& self) {
    LoadPrefab(
        path,
        [path, func, self](engine::GameObject* prefab) {
            // A failing script callback is logged with the Lua traceback and does not escape into
            // the loader.
            try {
                const bool duplicate = IsRecorded(path);
                InstantiateObject(prefab, path, func, self);
                if (duplicate) ReleaseDuplicateUse(path, false);
            } catch (const std::exception& e) {
                engine::Log::Exception(e);
                if (auto* lua = AppFacade::Instance().GetManager<::LuaManager>(ManagerName::Lua))
                    lua->DoString("Debug.LogError(debug.traceback())");
            }
        },
        false);
}

engine::GameObject* PanelManager::InstantiateObject(engine::GameObject* prefab, const std::string& path,
                                                    const Callback& callback) {
    if (IsRecorded(path)) {
        engine::Log::Error(engine::Format("{0} panel has existed that can NOT create again",
                                          prefab ? prefab->name() : std::string()));
        return nullptr;
    }
    if (!prefab) {
        engine::Log::Error("[PanelManager]name error:" + path);
        return nullptr;
    }
    engine::GameObject* panel = UITools::InstantiateUi(prefab);
    if (!panel) return nullptr;
    // Recorded before the callback, so the callback can already find the panel or close it.
    Record(path, panel);
    panel->SetName(FullABNameToShortABName(path));
    if (callback) callback(panel);
    return panel;
}

engine::GameObject* PanelManager::InstantiateObject(engine::GameObject* prefab, const std::string& path,
                                                    const engine::lua::LuaFunction& func,
                                                    const engine::lua::LuaTable& self) {
    return InstantiateObject(prefab, path, [func, self](engine::GameObject* panel) {
        engine::Canvas* canvas = panel->GetComponent<engine::Canvas>();
        if (!canvas) canvas = panel->AddComponent<engine::Canvas>();
        // The panel gets its own canvas with its own sorting, and with it a raycaster, which a
        // nested canvas needs to receive clicks.
        canvas->SetOverrideSorting(true);
        if (!panel->GetComponent<engine::GraphicRaycaster>()) panel->AddComponent<engine::GraphicRaycaster>();
        // The table goes first, as self in a Lua method call.
        if (func.IsAlive()) func.Call(self, panel);
    });
}

// ---- closing

void PanelManager::ClosePanelUI(engine::GameObject* panel, bool isLocal) {
    if (!panel) return;
    auto it = m_PanelObjectToName.find(panel->GetInstanceID());
    if (it != m_PanelObjectToName.end()) {
        // The path is moved out first because erasing the entry destroys the string that the
        // second erase and the release need.
        const std::string path = std::move(it->second);
        m_PanelObjectToName.erase(it);
        m_PanelNameToObject.erase(path);
        // One release matches the one load kept for this panel; an unrecorded panel is only
        // destroyed.
        if (!isLocal) ResourceModule::ReleaseResource(path, false);
    }
    engine::Object::Destroy(panel);
}

void PanelManager::Clear() {
    // The maps are emptied before anything is destroyed, so code that runs on destruction finds no
    // records.
    auto panels = std::move(m_PanelNameToObject);
    m_PanelNameToObject.clear();
    m_PanelObjectToName.clear();
    for (auto& [path, panel] : panels)
        if (engine::GameObject* go = panel.Get()) engine::Object::Destroy(go);
}

void PanelManager::ResetForTests() {
    Clear();
    m_instance = nullptr;
    parent = nullptr;
}

}  // namespace Tovrel
