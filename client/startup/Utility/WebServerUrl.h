#pragma once
// The packaged "web_server_url.json": web server base URLs, tried in order.
// Each carries its own trailing "/".
#include <string>
#include <vector>

#include "client/content/json/JsonRecord.h"

namespace KrelGame::StartUp {

struct WebServerUrl {
    std::vector<std::string> urls;
};
KREL_JSON_RECORD(WebServerUrl, urls)

}  // namespace KrelGame::StartUp
