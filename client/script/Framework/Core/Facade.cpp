/*
 * Keeps the managers in one registry shared by all facades and passes command calls on to the
 * controller. InitFramework has to run first, since it sets the controller pointer that the
 * command methods use unchecked. Lookups go through Registered, which drops entries whose object
 * is gone. Each change to the registry raises its version, which tells callers holding a manager
 * to look it up again.
 */
#include "client/script/Framework/Core/Facade.h"

#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Framework/Core/Controller.h"
#include "client/script/Framework/Core/Message.h"

std::unordered_map<std::string, engine::Ref<engine::Object>>& Facade::m_Managers() {
    // Built on the first call, so the registry is ready however early it is asked for.
    static std::unordered_map<std::string, engine::Ref<engine::Object>> managers;
    return managers;
}

void Facade::InitFramework() {
    if (!m_controller) m_controller = &Controller::Instance();
}

void Facade::RegisterCommand(const std::string& commandName, const CommandType& commandType) {
    m_controller->RegisterCommand(commandName, commandType);
}

void Facade::RemoveCommand(const std::string& commandName) { m_controller->RemoveCommand(commandName); }

bool Facade::HasCommand(const std::string& commandName) { return m_controller->HasCommand(commandName); }

void Facade::RegisterMultiCommand(const CommandType& commandType, const std::vector<std::string>& commandNames) {
    for (const auto& name : commandNames) RegisterCommand(name, commandType);
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& commandNames) {
    for (const auto& name : commandNames) RemoveCommand(name);
}

void Facade::SendMessageCommand(const std::string& message, std::any body) {
    // The message lives on this stack frame and the dispatch finishes before it ends, so a
    // receiver that needs the body later has to copy it.
    Message note(message, std::move(body), std::nullopt);
    m_controller->ExecuteCommand(note);
}

engine::Object* Facade::Registered(const std::string& typeName) {
    auto& managers = m_Managers();
    auto it = managers.find(typeName);
    if (it == managers.end()) return nullptr;
    // An entry can outlive its object. Such an entry is erased below, and the version moves
    // because a caller may still hold the old pointer.
    if (engine::Object* obj = it->second.Get()) return obj;
    managers.erase(it);
    ++registryVersion_;
    return nullptr;
}

void Facade::AddManager(const std::string& typeName, engine::Object* obj) {
    // A key whose object is alive keeps it, and the new object is silently ignored. A key whose
    // object was destroyed has just been freed by this call.
    if (Registered(typeName)) return;
    m_Managers()[typeName] = obj;
    ++registryVersion_;
}

void Facade::RemoveManager(const std::string& typeName) {
    auto& managers = m_Managers();
    auto it = managers.find(typeName);
    if (it == managers.end()) return;
    // Destroys only the component, not the game object it sits on. An entry that is no component
    // is merely forgotten. This comes before the erase, which invalidates the iterator.
    if (auto* component = dynamic_cast<engine::Component*>(it->second.Get())) engine::Object::Destroy(component);
    managers.erase(it);
    ++registryVersion_;
}

engine::GameObject* Facade::AppGameManager() {
    // The cached reference reads null once the root is destroyed, so a root created later under
    // that name is found again.
    if (!m_GameManager) m_GameManager = engine::GameObject::Find("GameManager");
    return m_GameManager.Get();
}

engine::GameObject* Facade::AppGameManagerChecked() {
    engine::GameObject* root = AppGameManager();
    // Thrown before AddManager searches or creates anything, so a failed call leaves the registry
    // unchanged.
    if (!root) throw std::runtime_error("[Facade]no root object \"GameManager\"");
    return root;
}

void Facade::ResetForTests() {
    m_Managers().clear();
    ++registryVersion_;
    m_GameManager = nullptr;
    Controller::ResetForTests();
    // With the facade gone, the next AppFacade::Instance() builds a new one and registers the
    // start-up command again in the emptied maps.
    AppFacade::ResetInstanceForTests();
}
