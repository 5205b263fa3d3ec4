/*
 * Converts property records between JSON and PropertyData, checking each member before it is
 * stored. FromJson starts from a default record and overwrites only what the JSON holds, and its
 * helpers throw with the member's name. ToJson writes every member, whichever type is in use.
 */
#include "client/scene/Rendering/Utilities/PropertyData.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

float Number(const nlohmann::json& v, const char* what) {
    if (!v.is_number()) throw std::invalid_argument(std::string(what) + " is not a number");
    const double d = v.get<double>();
    // The bound lies just under the largest float, about 3.4028e38, so the narrowing below cannot
    // overflow; 1e39 is refused.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) throw std::invalid_argument(std::string(what) + " is out of range");
    return float(d);
}

// On a bad element the earlier ones are already in out, so callers pass a local array and build
// the value once all four have passed.
void FourNumbers(const nlohmann::json& v, const char* what, float* out) {
    if (!v.is_array() || v.size() != 4) throw std::invalid_argument(std::string(what) + " needs four numbers");
    for (size_t i = 0; i < 4; ++i) out[i] = Number(v[i], what);
}

}  // namespace

std::string PropertyTypeName(PropertyType type) {
    switch (type) {
        case PropertyType::None: return "None";
        case PropertyType::Color: return "Color";
        case PropertyType::Float: return "Float";
        case PropertyType::Int: return "Int";
        case PropertyType::Vector4: return "Vector4";
    }
    // The switch has no default: a value such as 9 gets past it and becomes "9".
    return std::to_string(int32_t(type));
}

PropertyData PropertyData::FromJson(const nlohmann::json& record) {
    if (!record.is_object()) throw std::invalid_argument("a property record is not an object");
    PropertyData d;
    if (auto it = record.find("key"); it != record.end()) {
        if (!it->is_string()) throw std::invalid_argument("key is not a string");
        d.key = it->get<std::string>();
    }
    if (auto it = record.find("col_value"); it != record.end()) {
        float c[4];
        FourNumbers(*it, "col_value", c);
        d.col_value = engine::Color(c[0], c[1], c[2], c[3]);
    }
    if (auto it = record.find("f_value"); it != record.end()) d.f_value = Number(*it, "f_value");
    if (auto it = record.find("i_value"); it != record.end()) {
        // The range is tested at 64 bits before narrowing, so 2147483648 throws instead of
        // wrapping. 1.0 is refused too, because the parser stores it as floating point.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
            throw std::invalid_argument("i_value is not a 32-bit integer");
        d.i_value = int32_t(it->get<int64_t>());
    }
    if (auto it = record.find("v4_value"); it != record.end()) {
        float v[4];
        FourNumbers(*it, "v4_value", v);
        d.v4_value = engine::Vector4(v[0], v[1], v[2], v[3]);
    }
    if (auto it = record.find("type"); it != record.end()) {
        // Values the enumeration does not name are kept: applying them warns.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
            throw std::invalid_argument("type is not an integer");
        d.type = PropertyType(int32_t(it->get<int64_t>()));
    }
    return d;
}

nlohmann::json PropertyData::ToJson() const {
    // Pairs that start with a string make the outer list an object, while the inner lists of four
    // numbers become arrays.
    return {{"key", key},
            {"col_value", {col_value.r, col_value.g, col_value.b, col_value.a}},
            {"f_value", f_value},
            {"i_value", i_value},
            {"v4_value", {v4_value.x, v4_value.y, v4_value.z, v4_value.w}},
            {"type", int32_t(type)}};
}
