#pragma once
// Sorting layers: named draw bands, in settings order ("Default" first and
// then "TopLayer" unless the content's settings say otherwise). A layer's
// value is its place in that order; its id is stable for its name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    struct Layer {
        int32_t id;
        std::string name;
        int32_t value;
    };
    static std::vector<Layer> layers();
    // 0 ("Default") for an unknown name.
    static int32_t NameToID(std::string_view name);
    // Empty for an unknown id.
    static std::string IDToName(int32_t id);
    static bool IsValid(int32_t id);
    // 0 for an unknown id.
    static int32_t GetLayerValueFromID(int32_t id);
    static int32_t GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }

    // Settings: the layer names in order; "Default" is kept (first unless listed).
    static void SetLayers(const std::vector<std::string>& names);
    static void ResetForTests();
};

}  // namespace engine
