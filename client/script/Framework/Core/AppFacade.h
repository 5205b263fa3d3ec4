#pragma once
// The client's one facade.
#include <memory>

#include "client/script/Framework/Core/Facade.h"

class AppFacade : public Facade {
public:
    static AppFacade& Instance();

    void InitFramework() override;
    // Runs the start-up command once; later calls find no command.
    void StartUp();

private:
    friend class Facade;
    AppFacade() = default;
    static void ResetInstanceForTests() { _instance.reset(); }
    static inline std::unique_ptr<AppFacade> _instance;
};
