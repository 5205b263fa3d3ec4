#pragma once
// Start-up helpers shared by the steps.
#include <optional>

#include "client/startup/Utility/AppBuildInfo.h"

namespace KrelGame::StartUp {

class StartUpUtility {
public:
    // The build record handed to the start-up module; none when the packaged
    // file was missing.
    static const std::optional<AppBuildInfo>& BuildInfo();
    static void SetBuildInfo(std::optional<AppBuildInfo> buildInfo);
};

}  // namespace KrelGame::StartUp
