/*
 * The one call through which the controller hands a message to a command.
 */
#pragma once
#include "client/script/Framework/Interfaces/IMessage.h"

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute(const IMessage& message) = 0;
};
