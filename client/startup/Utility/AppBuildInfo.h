#pragma once
// The packaged "build_config.json".
#include <cstdint>
#include <string>

namespace KrelGame::StartUp {

struct AppBuildInfo {
    std::string identifier;
    int32_t build_code = 0;
};

}  // namespace KrelGame::StartUp
