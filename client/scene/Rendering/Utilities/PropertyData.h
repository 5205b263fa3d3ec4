#pragma once
// One typed shader value set by a scene or a script, and its record form in templates:
//   {"key": "_Color", "col_value": [1, 0, 0, 1], "f_value": 0, "i_value": 0, "v4_value": [0, 0, 0, 0], "type": 1}
// Every key is optional.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

enum class PropertyType : int32_t { None = 0, Color = 1, Float = 2, Int = 3, Vector4 = 4 };

// The enumeration's name of a type value; the number for a value it does not name.
std::string PropertyTypeName(PropertyType type);

struct PropertyData {
    std::string key;
    engine::Color col_value{1, 1, 1, 1};
    float f_value = 0;
    int32_t i_value = 0;
    engine::Vector4 v4_value{0, 0, 0, 0};
    PropertyType type = PropertyType::None;

    // Throws std::invalid_argument naming the bad member.
    static PropertyData FromJson(const nlohmann::json& record);
    nlohmann::json ToJson() const;
};
