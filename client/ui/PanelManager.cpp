#include "client/ui/PanelManager.h"

#include "client/content/resource/MyComponentCtrl.h"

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

}  // namespace Tovrel
