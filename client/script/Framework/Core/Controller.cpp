/*
 * Dispatches messages by name: a registered command takes the message alone, and only when there
 * is none do the views listening to that name receive it. Registration and dispatch share one lock
 * over both maps. ExecuteCommand copies what it needs under that lock and calls out after
 * releasing it, so a command or view may call back into the controller without deadlocking. A
 * second, static lock covers only the creation of the instance.
 */
#include "client/script/Framework/Core/Controller.h"

#include <algorithm>
#include <atomic>
#include <optional>

Controller::Controller() { InitializeController(); }

void Controller::InitializeController() {
    m_commandMap.clear();
    m_viewCmdMap.clear();
}

Controller& Controller::Instance() {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the fully built controller, and needs no lock.
    Controller* c = m_published.load(std::memory_order_acquire);
    if (c) return *c;
    std::lock_guard<std::mutex> lock(m_staticSyncRoot);
    // Checked again under the lock, because another thread may have created the instance after the
    // load above returned null.
    if (!m_instance) {
        m_instance.reset(new Controller());
        m_published.store(m_instance.get(), std::memory_order_release);
    }
    return *m_instance;
}

void Controller::ResetForTests() {
    // Empties the maps but keeps the object, so controller pointers held by a facade stay valid.
    Controller& c = Instance();
    std::lock_guard<std::mutex> lock(c.m_syncRoot);
    c.m_commandMap.clear();
    c.m_viewCmdMap.clear();
}

void Controller::RegisterCommand(const std::string& commandName, const CommandType& commandType) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    // A second registration under the same name replaces the first.
    m_commandMap.insert_or_assign(commandName, commandType);
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    auto it = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [&](auto& e) { return e.first == view; });
    if (it == m_viewCmdMap.end()) {
        m_viewCmdMap.emplace_back(view, std::vector<std::string>{});
        it = std::prev(m_viewCmdMap.end());
    }
    // Names already listed are skipped, so a view gets a message once: {A, B} followed by {B, C}
    // leaves {A, B, C}.
    for (const auto& name : commandNames)
        if (std::find(it->second.begin(), it->second.end(), name) == it->second.end()) it->second.push_back(name);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    auto it = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [&](auto& e) { return e.first == view; });
    if (it == m_viewCmdMap.end()) return;
    // The entry stays even when its last name goes, so a view that registers again keeps its old
    // place in the order.
    for (const auto& name : commandNames) std::erase(it->second, name);
}

bool Controller::HasCommand(const std::string& commandName) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    return m_commandMap.count(commandName) != 0;
}

void Controller::RemoveCommand(const std::string& commandName) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    m_commandMap.erase(commandName);
}

std::vector<std::string> Controller::ViewCommands(IView* view) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    for (auto& e : m_viewCmdMap)
        if (e.first == view) return e.second;
    return {};
}

void Controller::ExecuteCommand(const IMessage& note) {
    std::optional<CommandType> commandType;
    // Plain pointers: a view has to stay alive while it is registered, and until any dispatch that
    // already copied it has ended.
    std::vector<IView*> views;
    {
        std::lock_guard<std::mutex> lock(m_syncRoot);
        auto it = m_commandMap.find(note.Name());
        if (it != m_commandMap.end()) {
            commandType = it->second;
        } else {
            for (auto& e : m_viewCmdMap)
                if (std::find(e.second.begin(), e.second.end(), note.Name()) != e.second.end()) views.push_back(e.first);
        }
    }
    if (commandType) {
        // A fresh command object per execution.
        CommandType::Instance inst = commandType->Create();
        if (inst.command) inst.command->Execute(note);
    }
    // The list was fixed before the first call, so a view removed by an earlier view's handler
    // still gets this message.
    for (IView* view : views) view->OnMessage(note);
}
