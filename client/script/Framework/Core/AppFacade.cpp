/*
 * Creates the single facade on first use, registers the start-up command with it, and drops that
 * command once it has run.
 */
#include "client/script/Framework/Core/AppFacade.h"

#include "client/script/Common/StartUpCommand.h"
#include "client/script/ConstDefine/NotiConst.h"

AppFacade& AppFacade::Instance() {
    if (!_instance) {
        _instance.reset(new AppFacade());
        // Runs after _instance is set, so a nested call to Instance() would get this object
        // instead of building another.
        _instance->InitFramework();
    }
    return *_instance;
}

void AppFacade::InitFramework() {
    Facade::InitFramework();
    RegisterCommand(NotiConst::START_UP, CommandType::Of<StartUpCommand>());
}

void AppFacade::StartUp() {
    // Runs the command before returning, so the managers are registered by the time the command is
    // removed.
    SendMessageCommand(NotiConst::START_UP, std::any{});
    RemoveMultiCommand({NotiConst::START_UP});
}
