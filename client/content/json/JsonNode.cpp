/*
 * Presents parts of a JSON document as nodes that share one tree. Each node holds the shared root,
 * and a child adds a pointer into its tree, so even a small child keeps the whole document in
 * memory. The kind is stored in the node itself, so type checks on unread text cost no parsing;
 * json() does that parsing when the value is first needed.
 */
#include "client/content/json/JsonNode.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "client/content/json/JsonError.h"

namespace KrelGame::Utilities {

// Holds either text waiting to be parsed or the finished tree. The tree does not change once
// built, which keeps the children's pointers into it valid.
struct JsonNode::Shared {
    std::string text;
    std::once_flag once;
    Json json;
};

JsonNode::Kind JsonNode::KindOf(const Json& v) {
    switch (v.type()) {
        case Json::value_t::boolean: return Kind::Boolean;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return Kind::Integer;
        case Json::value_t::number_float: return Kind::Float;
        case Json::value_t::string: return Kind::String;
        case Json::value_t::array: return Kind::Array;
        case Json::value_t::object: return Kind::Object;
        default: return Kind::Null;
    }
}

JsonNode::JsonNode() : JsonNode(Json()) {}

JsonNode::JsonNode(const Json& value) : JsonNode(Json(value)) {}

JsonNode::JsonNode(Json&& value) : root_(std::make_shared<Shared>()), kind_(KindOf(value)) {
    root_->json = std::move(value);
    // Spends the flag, since the tree is already here and json() has nothing left to parse.
    std::call_once(root_->once, [] {});
}

JsonNode::JsonNode(std::shared_ptr<Shared> root, const Json* node, Kind kind)
    : root_(std::move(root)), node_(node), kind_(kind) {}

JsonNode JsonNode::FromText(std::string json, Kind kind) {
    auto shared = std::make_shared<Shared>();
    shared->text = std::move(json);
    return JsonNode(std::move(shared), nullptr, kind);
}

JsonNode JsonNode::Parse(std::string_view json) {
    try {
        return JsonNode(Json::parse(json));
    } catch (const Json::exception& e) {
        throw JsonError(e.what());
    }
}

const JsonNode::Json& JsonNode::json() const {
    // A child exists only because its root was already parsed, so it can skip the flag.
    if (node_) return *node_;
    Shared& s = *root_;
    // If the parse throws, the flag stays unset and the text is kept, so a later call tries again
    // and reports the same error.
    std::call_once(s.once, [&s] {
        if (s.text.empty()) return;
        try {
            s.json = Json::parse(s.text);
        } catch (const Json::exception& e) {
            throw JsonError(e.what());
        }
        // Swapping with a temporary releases the text's memory; clear() could keep the capacity.
        std::string().swap(s.text);
    });
    return s.json;
}

size_t JsonNode::Size() const {
    // Scalars count as 0 here, while the library's own size() gives 1 for them.
    if (kind_ != Kind::Array && kind_ != Kind::Object) return 0;
    return json().size();
}

JsonNode JsonNode::At(size_t i) const {
    if (kind_ != Kind::Array) throw JsonError("the JSON value is not an array");
    const Json& j = json();
    if (i >= j.size()) throw JsonError("index " + std::to_string(i) + " is beyond the array's " + std::to_string(j.size()) + " elements");
    const Json& child = j[i];
    return JsonNode(root_, &child, KindOf(child));
}

std::optional<JsonNode> JsonNode::Member(std::string_view name) const {
    if (kind_ != Kind::Object) return std::nullopt;
    const Json& j = json();
    const auto it = j.find(name);
    if (it == j.end()) return std::nullopt;
    return JsonNode(root_, &*it, KindOf(*it));
}

std::string JsonNode::Dump() const { return json().dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string JsonNode::DumpIndented() const { return json().dump(2, ' ', false, Json::error_handler_t::replace); }

bool JsonNode::operator==(const JsonNode& other) const {
    // Comparing kinds first avoids needless parsing and makes 1 and 1.0 differ, which the library
    // would call equal.
    if (kind_ != other.kind_) return false;
    return json() == other.json();
}

}  // namespace KrelGame::Utilities
