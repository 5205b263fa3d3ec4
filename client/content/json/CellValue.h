#pragma once
// One value of a configuration table: null, a 64-bit integer, a double, a
// boolean, text, a JSON node (arrays and objects stay nodes), or what nested
// columns read as: a map of sub-titles or a list. Maps and lists are shared
// by copies of a value.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "client/content/json/JsonNode.h"

namespace KrelGame::Utilities {

class CellMap;
class CellValue;
using CellList = std::vector<CellValue>;

class CellValue {
public:
    enum class Kind { Null, Integer, Double, Boolean, Text, Node, Map, List };

    CellValue() = default;
    CellValue(std::nullptr_t) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    CellValue(T v) : v_(static_cast<int64_t>(v)) {}
    CellValue(double v) : v_(v) {}
    CellValue(bool v) : v_(v) {}
    CellValue(std::string v) : v_(std::move(v)) {}
    CellValue(std::string_view v) : v_(std::string(v)) {}
    CellValue(const char* v) : v_(std::string(v)) {}
    CellValue(JsonNode v) : v_(std::move(v)) {}
    CellValue(CellMap v);
    CellValue(CellList v);

    // Plain value of a node: scalars become values, arrays and objects stay nodes.
    static CellValue FromNode(const JsonNode& node);

    Kind kind() const { return Kind(v_.index()); }
    bool IsNull() const { return v_.index() == 0; }

    const int64_t* AsInteger() const { return std::get_if<int64_t>(&v_); }
    const double* AsDouble() const { return std::get_if<double>(&v_); }
    const bool* AsBoolean() const { return std::get_if<bool>(&v_); }
    const std::string* AsText() const { return std::get_if<std::string>(&v_); }
    const JsonNode* AsNode() const { return std::get_if<JsonNode>(&v_); }
    const CellMap* AsMap() const;
    const CellList* AsList() const;

    // The value when it is exactly of type T; false otherwise (no conversion).
    template <class T>
    bool TryGet(T& out) const;

    // The standard numeric conversion: integers range-checked, reals rounded to
    // nearest (halves to even), numeric text, booleans 1 and 0, null 0, scalar
    // nodes by their value. Throws CellConversionError.
    int32_t ToInt32() const;
    // Text as it is, integers in decimal, reals in shortest form, "True" and
    // "False", nodes as JSON text (a text node as its text), null as "".
    std::string ToText() const;
    // Type name for messages ("Int64", "String", "JsonNode"...).
    std::string TypeName() const;
    JsonNode::Json ToJson() const;

    bool operator==(const CellValue& other) const;

private:
    std::variant<std::monostate, int64_t, double, bool, std::string, JsonNode, std::shared_ptr<CellMap>,
                 std::shared_ptr<CellList>>
        v_;
};

// Column or sub-title name to value, in insertion order; names are unique.
class CellMap {
public:
    using Entry = std::pair<std::string, CellValue>;

    // Throws DuplicateKeyError for a name already present.
    void Add(std::string key, CellValue value);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    const CellValue* Find(std::string_view key) const;
    size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }
    void Reserve(size_t n) { entries_.reserve(n); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const CellMap& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
};

template <class T> constexpr const char* CellTypeName() {
    if constexpr (std::same_as<T, int64_t>) return "Int64";
    else if constexpr (std::same_as<T, int32_t>) return "Int32";
    else if constexpr (std::same_as<T, double>) return "Double";
    else if constexpr (std::same_as<T, float>) return "Single";
    else if constexpr (std::same_as<T, bool>) return "Boolean";
    else if constexpr (std::same_as<T, std::string>) return "String";
    else if constexpr (std::same_as<T, JsonNode>) return "JsonNode";
    else if constexpr (std::same_as<T, CellMap>) return "CellMap";
    else if constexpr (std::same_as<T, CellList>) return "CellList";
    else if constexpr (std::same_as<T, CellValue>) return "CellValue";
    else return "Object";
}

template <class T>
bool CellValue::TryGet(T& out) const {
    if constexpr (std::same_as<T, CellValue>) {
        out = *this;
        return true;
    } else if constexpr (std::same_as<T, int64_t> || std::same_as<T, double> || std::same_as<T, bool> ||
                         std::same_as<T, std::string> || std::same_as<T, JsonNode>) {
        if (const T* p = std::get_if<T>(&v_)) {
            out = *p;
            return true;
        }
        return false;
    } else if constexpr (std::same_as<T, CellMap>) {
        if (const CellMap* p = AsMap()) {
            out = *p;
            return true;
        }
        return false;
    } else if constexpr (std::same_as<T, CellList>) {
        if (const CellList* p = AsList()) {
            out = *p;
            return true;
        }
        return false;
    } else {
        return false;  // cells never hold other types
    }
}

}  // namespace KrelGame::Utilities
