#pragma once
// An immutable JSON value kept as a node (arrays and objects of table cells,
// and elements of nested columns). Copies share the tree. A node read from a
// table may keep its JSON text and build the tree on first use, so that
// loading a large table does not build trees nobody reads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace KrelGame::Utilities {

class JsonNode {
public:
    using Json = nlohmann::ordered_json;
    enum class Kind { Null, Boolean, Integer, Float, String, Array, Object };

    JsonNode();  // the JSON null
    explicit JsonNode(const Json& value);
    explicit JsonNode(Json&& value);
    // `json` must be one valid JSON value of the given kind; parsed on first use.
    static JsonNode FromText(std::string json, Kind kind);
    // Parses `json` now; throws JsonError.
    static JsonNode Parse(std::string_view json);

    Kind kind() const { return kind_; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }
    bool IsNull() const { return kind_ == Kind::Null; }

    const Json& json() const;
    // Elements of an array or members of an object.
    size_t Size() const;
    // Element i of an array; throws JsonError when not an array or out of range.
    JsonNode At(size_t i) const;
    // Member `name` of an object; nothing when absent or not an object.
    std::optional<JsonNode> Member(std::string_view name) const;

    // Compact JSON text.
    std::string Dump() const;
    // Indented JSON text (two spaces per level).
    std::string DumpIndented() const;

    bool operator==(const JsonNode& other) const;

private:
    struct Shared;
    JsonNode(std::shared_ptr<Shared> root, const Json* node, Kind kind);
    static Kind KindOf(const Json& value);

    std::shared_ptr<Shared> root_;
    const Json* node_ = nullptr;  // null: the root
    Kind kind_ = Kind::Null;
};

}  // namespace KrelGame::Utilities
