/*
 * Lets the facade reach the controller through an interface, while Base registers views on the
 * concrete Controller.
 */
#pragma once
#include <string>
#include <vector>

#include "client/script/Framework/Interfaces/CommandType.h"
#include "client/script/Framework/Interfaces/IMessage.h"
#include "client/script/Framework/Interfaces/IView.h"

class IController {
public:
    virtual ~IController() = default;
    virtual void RegisterCommand(const std::string& commandName, const CommandType& commandType) = 0;
    /* Ties one view to many names, and several views may share a name; RegisterCommand ties a name
       to a single command type. */
    virtual void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
    virtual void ExecuteCommand(const IMessage& note) = 0;
    virtual void RemoveCommand(const std::string& commandName) = 0;
    virtual void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
    virtual bool HasCommand(const std::string& commandName) = 0;
};
