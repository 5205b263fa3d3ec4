#pragma once
// Creates and closes the client's panels, one instance per path.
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

private:
    static inline engine::Ref<PanelManager> m_inst;
    // Path -> panel instance; shared by both manager components.
    static inline std::map<std::string, engine::Ref<engine::GameObject>> m_panels;
};

}  // namespace Tovrel
