#pragma once
// Creates and closes the client's panels, one instance per path.
#include <functional>
#include <map>
#include <string>

#include "client/script/Framework/Core/Manager.h"

namespace Tovrel {

class PanelManager : public Manager {
public:
    // The component on the persistent "_PanelManager" object, made on first use.
    static PanelManager* GetInst(engine::GameObject* parent = nullptr);
    // Destroys every live panel and forgets them.
    static void Clear();

    static size_t PanelCount() { return m_panels.size(); }

    // ---- least forms that the native overlays need (the panel manager's own work replaces them)
    using Callback = std::function<void(engine::GameObject*)>;
    static void CreatePanel(const std::string& path, Callback callback, bool isLocal);
    static void ClosePanelUI(engine::GameObject* panel) { ClosePanelUI(panel, false); }
    static void ClosePanelUI(engine::GameObject* panel, bool isLocal);

private:
    static inline engine::Ref<PanelManager> m_inst;
    // Path -> panel instance; shared by both manager components.
    static inline std::map<std::string, engine::Ref<engine::GameObject>> m_panels;
};

}  // namespace Tovrel
