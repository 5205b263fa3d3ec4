#include "client/startup/Utility/StartUpUtility.h"

namespace KrelGame::StartUp {

namespace {
std::optional<AppBuildInfo>& Stored() {
    static std::optional<AppBuildInfo> info;
    return info;
}
}  // namespace

const std::optional<AppBuildInfo>& StartUpUtility::BuildInfo() { return Stored(); }

void StartUpUtility::SetBuildInfo(std::optional<AppBuildInfo> buildInfo) { Stored() = std::move(buildInfo); }

}  // namespace KrelGame::StartUp
