#pragma once
// The asset classes the engine knows: their C++ type, class id and base class id. Loads filtered by type compare
// class ids, so a filter is checked before any bytes are decoded.
#include <optional>
#include <typeindex>
#include <vector>

namespace engine {

struct AssetTypeInfo {
    std::type_index type;
    int classId;
    int baseClassId;  // -1 for the root (Object)
};

class AssetTypes {
public:
    // Registered in order; derived classes before their bases (like the built-in list).
    static const std::vector<AssetTypeInfo>& All();
    // Adds or replaces the entry of `type` (a later reader may give class id 1 to live object templates).
    static void Register(std::type_index type, int classId, int baseClassId);
    static std::optional<int> ClassIdOf(std::type_index type);
    // True when class `classId` is `baseClassId` or derives from it.
    static bool IsA(int classId, int baseClassId);
    template <class T>
    static std::optional<int> ClassIdOf() {
        return ClassIdOf(std::type_index(typeid(T)));
    }
};

}  // namespace engine
