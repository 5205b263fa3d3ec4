#pragma once
// One page of "logo_config.json"; missing members keep these defaults.
#include <cstdint>
#include <string>

#include "client/content/json/JsonRecord.h"
#include "client/startup/Step1/LogoType.h"

namespace KrelGame::StartUp {

struct LogoConfig {
    int32_t id = 0;
    LogoType logo_type = LogoType::ALL;
    std::string copy_right;
    std::string logo_bg;
    float time = 3.0f;
    std::string asset;
};
KREL_JSON_RECORD(LogoConfig, id, logo_type, copy_right, logo_bg, time, asset)

}  // namespace KrelGame::StartUp
