/*
 * Turns JSON nodes into table cell values and converts cells to int32, text or JSON on request.
 * FromNode unwraps scalars, so later conversions can switch on the cell's own kind, and values
 * still held as nodes are converted through their JSON. Integer conversions are range-checked and
 * throw CellConversionError instead of wrapping. The switches rely on Kind having the same order
 * as the variant's alternatives.
 */
#include "client/content/json/CellValue.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "client/content/json/ConfigTableError.h"
#include "engine/core/Format.h"

namespace KrelGame::Utilities {

namespace {

using Json = JsonNode::Json;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

[[noreturn]] void Overflow() { throw CellConversionError("Value was either too large or too small for an Int32."); }

int32_t ParseInt32(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) throw CellConversionError("Input string was not in a correct format.");
    int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') throw CellConversionError("Input string was not in a correct format.");
        value = value * 10 + (c - '0');
        // The limit is one past INT32_MAX until the sign is applied, so "-2147483648" is accepted
        // and "2147483648" fails below.
        if (value > int64_t(INT32_MAX) + 1) Overflow();
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) Overflow();
    return int32_t(value);
}

int32_t FromInt64(int64_t v) {
    if (v > INT32_MAX || v < INT32_MIN) Overflow();
    return int32_t(v);
}

int32_t FromDouble(double v) {
    // Written as a negated test so that NaN, for which both comparisons are false, overflows too.
    // The upper bound is exclusive because 2147483647.5 would round to 2147483648; the lower one
    // is inclusive because -2147483648.5 rounds to the even -2147483648.
    if (!(v >= -2147483648.5 && v < 2147483647.5)) Overflow();
    return int32_t(std::nearbyint(v));  // the default rounding mode: halves to even
}

std::string DoubleText(double v) { return engine::FormatValue(engine::FormatArg(v)); }

int32_t JsonToInt32(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return 0;
        case Json::value_t::boolean: return j.get<bool>() ? 1 : 0;
        case Json::value_t::number_integer: return FromInt64(j.get<int64_t>());
        case Json::value_t::number_unsigned: {
            const uint64_t u = j.get<uint64_t>();
            // Compared while still unsigned; casting first could turn a large number into a
            // negative one.
            if (u > uint64_t(INT32_MAX)) Overflow();
            return int32_t(u);
        }
        case Json::value_t::number_float: return FromDouble(j.get<double>());
        case Json::value_t::string: return ParseInt32(j.get_ref<const std::string&>());
        default: throw CellConversionError("Unable to cast a JSON array or object to Int32.");
    }
}

}  // namespace

// A CellMap contains CellValues, so it is held through a pointer; the variant could not hold it by
// value inside its own element type.
CellValue::CellValue(CellMap v) : v_(std::make_shared<CellMap>(std::move(v))) {}
CellValue::CellValue(CellList v) : v_(std::make_shared<CellList>(std::move(v))) {}

const CellMap* CellValue::AsMap() const {
    const auto* p = std::get_if<std::shared_ptr<CellMap>>(&v_);
    return p ? p->get() : nullptr;
}

const CellList* CellValue::AsList() const {
    const auto* p = std::get_if<std::shared_ptr<CellList>>(&v_);
    return p ? p->get() : nullptr;
}

CellValue CellValue::FromNode(const JsonNode& node) {
    switch (node.kind()) {
        case JsonNode::Kind::Null: return CellValue();
        case JsonNode::Kind::Boolean: return CellValue(node.json().get<bool>());
        case JsonNode::Kind::Integer: {
            const Json& j = node.json();
            // Numbers above INT64_MAX do not fit the integer alternative and become doubles, at
            // the cost of exact digits: 18446744073709551615 turns into about
            // 1.8446744073709552e19.
            if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)) return CellValue(j.get<double>());
            return CellValue(j.get<int64_t>());
        }
        case JsonNode::Kind::Float: return CellValue(node.json().get<double>());
        case JsonNode::Kind::String: return CellValue(node.json().get<std::string>());
        default: return CellValue(node);
    }
}

int32_t CellValue::ToInt32() const {
    switch (kind()) {
        case Kind::Null: return 0;
        case Kind::Integer: return FromInt64(*AsInteger());
        case Kind::Double: return FromDouble(*AsDouble());
        case Kind::Boolean: return *AsBoolean() ? 1 : 0;
        case Kind::Text: return ParseInt32(*AsText());
        case Kind::Node: return JsonToInt32(AsNode()->json());
        default: throw CellConversionError("Unable to cast a " + TypeName() + " to Int32.");
    }
}

std::string CellValue::ToText() const {
    switch (kind()) {
        case Kind::Null: return {};
        case Kind::Integer: return std::to_string(*AsInteger());
        case Kind::Double: return DoubleText(*AsDouble());
        case Kind::Boolean: return *AsBoolean() ? "True" : "False";
        case Kind::Text: return *AsText();
        case Kind::Node: {
            const JsonNode& n = *AsNode();
            switch (n.kind()) {
                case JsonNode::Kind::Null: return {};
                case JsonNode::Kind::Array:
                case JsonNode::Kind::Object: return n.DumpIndented();
                // FromNode makes a plain value of a scalar node, so this recursion goes one level
                // deep.
                default: return FromNode(n).ToText();
            }
        }
        // Maps and lists end here; invalid UTF-8 in them is replaced instead of making dump throw.
        default: return ToJson().dump(2, ' ', false, Json::error_handler_t::replace);
    }
}

std::string CellValue::TypeName() const {
    // Indexed by the variant position: a new alternative needs its name here at the same place.
    static constexpr const char* kNames[] = {"Null", "Int64", "Double", "Boolean", "String", "JsonNode", "CellMap", "CellList"};
    return kNames[v_.index()];
}

JsonNode::Json CellValue::ToJson() const {
    switch (kind()) {
        case Kind::Null: return Json();
        case Kind::Integer: return Json(*AsInteger());
        case Kind::Double: return Json(*AsDouble());
        case Kind::Boolean: return Json(*AsBoolean());
        case Kind::Text: return Json(*AsText());
        case Kind::Node: return AsNode()->json();
        case Kind::Map: {
            Json j = Json::object();
            for (const auto& [k, v] : *AsMap()) j[k] = v.ToJson();
            return j;
        }
        case Kind::List: {
            Json j = Json::array();
            for (const auto& v : *AsList()) j.push_back(v.ToJson());
            return j;
        }
    }
    return Json();
}

// Types must match first, so integer 1 and double 1.0 differ. Maps and lists are compared by
// content, because comparing the variants would compare shared_ptr addresses.
bool CellValue::operator==(const CellValue& other) const {
    if (v_.index() != other.v_.index()) return false;
    if (const CellMap* m = AsMap()) return *m == *other.AsMap();
    if (const CellList* l = AsList()) return *l == *other.AsList();
    return v_ == other.v_;
}

void CellMap::Add(std::string key, CellValue value) {
    // The lookup must come before the insertion, since the vector itself would accept a duplicate.
    if (Find(key)) throw DuplicateKeyError("An item with the same key has already been added. Key: " + key);
    entries_.emplace_back(std::move(key), std::move(value));
}

// A linear scan whose result points into the vector: a later Add may reallocate and Clear destroys
// the entries, so do not keep the pointer across them.
const CellValue* CellMap::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

}  // namespace KrelGame::Utilities
