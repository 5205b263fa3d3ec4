#pragma once
#include "client/script/Framework/Core/ControllerCommand.h"

// Adds the framework managers to the root object in their fixed order.
class StartUpCommand : public ControllerCommand {
public:
    void Execute(const IMessage& message) override;
};
