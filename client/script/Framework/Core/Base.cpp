/*
 * Gives each framework object its own cached way to the facade and two managers, and forwards view
 * registrations to the controller.
 */
#include "client/script/Framework/Core/Base.h"

#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Framework/Core/Controller.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Manager/TimerManager.h"

AppFacade& Base::facade() {
    if (!m_Facade) m_Facade = &AppFacade::Instance();
    return *m_Facade;
}

::LuaManager* Base::LuaManager() {
    // The reference reads null again once the manager is destroyed, which triggers a new lookup.
    // GetManager throws InvalidCastError if the key holds another type.
    if (!m_LuaMgr) m_LuaMgr = facade().GetManager<::LuaManager>(ManagerName::Lua);
    return m_LuaMgr.Get();
}

::TimerManager* Base::TimerManager() {
    if (!m_TimerMgr) m_TimerMgr = facade().GetManager<::TimerManager>(ManagerName::Timer);
    return m_TimerMgr.Get();
}

void Base::RegisterMessage(IView* view, const std::vector<std::string>& messages) {
    // Without this check an empty list would still add an entry for the view in the controller.
    if (messages.empty()) return;
    Controller::Instance().RegisterViewCommand(view, messages);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& messages) {
    if (messages.empty()) return;
    Controller::Instance().RemoveViewCommand(view, messages);
}
