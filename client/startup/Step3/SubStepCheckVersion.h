#pragma once
// Step 3, sub-step 0: notices a changed install version and repairs the
// local file table, or clears the cache when the repair fails.
#include <string>

#include "client/startup/Base/StartUpSubStep.h"

namespace KrelGame::StartUp {

class SubStepCheckVersion : public StartUpSubStep {
public:
    static constexpr const char* CACHED_INSTALL_VERSION_KEY = "cached_install_version";
    SubStepCheckVersion() : StartUpSubStep("VersionLocationStep.SubStepCheckVersion") {}

    std::string _installVer;
    bool isABEncryption = false;

    void Start() override;
};

}  // namespace KrelGame::StartUp
