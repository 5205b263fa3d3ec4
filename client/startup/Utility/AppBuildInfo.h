/*
 * Maps the JSON keys identifier and build_code to a struct whose build code defaults to 0.
 */
#pragma once
// The packaged "build_config.json".
#include <cstdint>
#include <string>

#include "client/content/json/JsonRecord.h"

namespace KrelGame::StartUp {

struct AppBuildInfo {
    std::string identifier;
    int32_t build_code = 0;
};
KREL_JSON_RECORD(AppBuildInfo, identifier, build_code)

}  // namespace KrelGame::StartUp
