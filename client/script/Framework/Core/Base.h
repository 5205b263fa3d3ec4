#pragma once
// Common base of the framework managers and views. Only declarations here:
// managers of other subsystems derive from it without linking the script host.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class AppFacade;
class IView;
class LuaManager;
class TimerManager;

class Base : public engine::Behaviour {
public:
    // Each looks its manager up on first use; a manager not registered yet
    // reads null and is looked up again next time.
    AppFacade& facade();
    ::LuaManager* LuaManager();
    ::TimerManager* TimerManager();

    void RegisterMessage(IView* view, const std::vector<std::string>& messages);
    void RemoveMessage(IView* view, const std::vector<std::string>& messages);

private:
    AppFacade* m_Facade = nullptr;
    engine::Ref<::LuaManager> m_LuaMgr;
    engine::Ref<::TimerManager> m_TimerMgr;
};
