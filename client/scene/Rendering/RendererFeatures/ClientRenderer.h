#pragma once
// The client's renderer: its feature types, and the renderer asset among the built-in resources that lists them.
#include <string>

class ClientRenderer {
public:
    // Built-in path of the renderer asset record.
    static constexpr const char* kRendererAsset = "Settings/KrelRenderer";
    static void RegisterFeatureTypes();
    // Makes the features of the built-in renderer asset; false (logged) when it is missing or unreadable.
    static bool Install(const std::string& path = kRendererAsset);
};
