#include "client/ui/PanelManager.h"

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/MyComponentCtrl.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"

namespace Tovrel {

PanelManager* PanelManager::GetInst(engine::GameObject* parent) {
    if (!m_inst) m_inst = KrelGame::Resource::MyComponentCtrl::Attach<PanelManager>("_PanelManager", false, nullptr, true, true);
    return m_inst.Get();
}

void PanelManager::Clear() {
    auto panels = std::move(m_panels);
    m_panels.clear();
    for (auto& [path, panel] : panels)
        if (engine::GameObject* go = panel.Get()) engine::Object::Destroy(go);
}

// ---- least forms that the native overlays need (the panel manager's own work replaces them)
namespace {
void MakePanel(const std::string& path, engine::GameObject* prefab, const PanelManager::Callback& callback,
               std::map<std::string, engine::Ref<engine::GameObject>>& panels) {
    if (panels.count(path) && panels[path].Get()) {
        engine::Log::Error(std::string(prefab ? prefab->name() : "") + " panel has existed that can NOT create again");
        return;
    }
    if (!prefab) {
        engine::Log::Error("[PanelManager]name error:" + path);
        return;
    }
    UIManager::GetInst();
    engine::Transform* parent = UIManager::Root();
    engine::GameObject* panel = engine::Instantiate(prefab, parent);
    auto slash = path.rfind('/');
    panel->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
    panels[path] = panel;
    if (callback) callback(panel);
}
}  // namespace

void PanelManager::CreatePanel(const std::string& path, Callback callback, bool isLocal) {
    engine::Prototype::InstallAssetReader();
    if (isLocal) {
        auto* prefab = engine::Resources::Load<engine::GameObject>(path);
        if (!prefab) {
            engine::Log::Error("PanelManager::LoadPrefab::InvalidPrefab, path=" + path);
            return;
        }
        MakePanel(path, prefab, callback, m_panels);
        return;
    }
    KrelGame::Resource::ResourceModule::LoadPrefabAsync(
        path,
        [path, callback](engine::Object* o) {
            MakePanel(path, dynamic_cast<engine::GameObject*>(o), callback, m_panels);
        },
        false);
}

void PanelManager::ClosePanelUI(engine::GameObject* panel, bool isLocal) {
    if (!panel) return;
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it) {
        if (it->second.Get() == panel) {
            if (!isLocal) KrelGame::Resource::ResourceModule::ReleaseResource(it->first, false);
            m_panels.erase(it);
            break;
        }
    }
    engine::Object::Destroy(panel);
}

}  // namespace Tovrel
