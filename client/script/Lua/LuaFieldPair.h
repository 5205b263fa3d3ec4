#pragma once
// One entry of a panel behaviour's field list: a key of the panel's Lua table
// and the value written under it, chosen by the kind.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Tovrel {

enum class LuaFieldType : int32_t {
    GameObject = 0,
    String = 1,
    Number = 2,
    Boolean = 3,
    LuaTable = 7,
    Component = 8,
    Asset = 9,
};

struct LuaFieldPair {
    std::string K;
    engine::Ref<engine::Object> V;
    std::string V1;
    float V2 = 0;
    LuaFieldType T = LuaFieldType::GameObject;

    void ClearValues() {
        V = nullptr;
        V1.clear();
        V2 = 0;
    }
};

}  // namespace Tovrel
