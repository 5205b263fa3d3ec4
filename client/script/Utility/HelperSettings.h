#pragma once
// Deployment values of the script helpers, read from "helper_settings.json"
// in the packaged folder on first use:
//
//   { "webRequestUserName": "...", "webRequestPassword": "...",
//     "homePageUrl": "https://..." }
//
// Credentials are never built in. A missing file or member gives an empty
// value. Main thread only.
#include <string>
#include <string_view>

class HelperSettings {
public:
    static constexpr std::string_view FileName = "helper_settings.json";

    static std::string WebRequestUserName();
    static std::string WebRequestPassword();
    // The address a QR code encodes for an empty URL.
    static std::string HomePageUrl();

    // Reads an explicit file (tools, tests); false when it cannot be read.
    static bool Load(const std::string& path);
    static void ResetForTests();
};
