#pragma once
// Runs named commands and passes named notifications to the views that
// listen to them. The maps are guarded by the controller's own lock; commands
// and views run after it has been released.
#include <memory>
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/script/Framework/Interfaces/IController.h"

class Controller : public IController {
public:
    static Controller& Instance();

    void RegisterCommand(const std::string& commandName, const CommandType& commandType) override;
    void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
    void ExecuteCommand(const IMessage& note) override;
    void RemoveCommand(const std::string& commandName) override;
    void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
    bool HasCommand(const std::string& commandName) override;

    // The names a view listens to (empty when unknown).
    std::vector<std::string> ViewCommands(IView* view);
    // Forgets every command and view (tests).
    static void ResetForTests();

protected:
    Controller();
    virtual void InitializeController();

private:
    std::unordered_map<std::string, CommandType> m_commandMap;
    // Insertion order: notifications reach views in the order they registered.
    std::vector<std::pair<IView*, std::vector<std::string>>> m_viewCmdMap;
    std::mutex m_syncRoot;

    static inline std::unique_ptr<Controller> m_instance;
    static inline std::mutex m_staticSyncRoot;
    static inline std::atomic<Controller*> m_published{nullptr};
};
