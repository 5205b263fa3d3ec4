/*
 * A command that does nothing until a subclass overrides Execute.
 */
#pragma once
#include "client/script/Framework/Interfaces/ICommand.h"

class ControllerCommand : public ICommand {
public:
    void Execute(const IMessage& message) override {}
};
