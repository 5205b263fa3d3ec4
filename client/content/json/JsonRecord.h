/*
 * Maps C++ types to and from JSON at compile time. The macros at the end turn a member list into a
 * KrelJsonFields overload that returns a tuple of names and member pointers. Read and Write find
 * that overload through the record's type, walk the tuple, and recurse through containers,
 * optionals and nested records, with if constexpr picking one branch per type. Read hands a
 * growing path down each level so a failure can say where it happened, and leaves scalar
 * conversion to the non-template functions declared here.
 */
#pragma once
// Typed JSON: records declare their fields once, in order, and JsonManager
// reads and writes them.
//
//   struct Version { std::string client_version; int32_t code = 0; };
//   KREL_JSON_RECORD(Version, client_version, code)   // same namespace as Version
//
// Writing keeps the declared order; std::nullopt writes null. Reading matches
// each field to a member by exact name first, otherwise ignoring case;
// members the record lacks are ignored and fields the JSON lacks keep their
// defaults. Numbers, text and booleans convert where a reader would expect
// (numeric text into numbers, numbers into text, reals rounded to integers
// with halves to even); anything else throws JsonError naming the path.
// Supported: bool, integers, floating point, enums (as numbers), std::string,
// std::optional, std::vector, std::map / std::unordered_map with text keys,
// records, and nlohmann::ordered_json / nlohmann::json for raw subtrees.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "client/content/json/JsonError.h"

namespace KrelGame::Utilities {

// Pairs a JSON name with a pointer to member. T is the whole pointer type, such as int32_t
// Version::*, so the fields of one record can have different types and are kept in a tuple rather
// than an array.
template <class T>
struct JsonField {
    const char* name;
    T member;
};
// Lets the field macro write JsonField{"code", &Version::code} and have the pointer type deduced.
template <class T>
JsonField(const char*, T) -> JsonField<T>;

namespace JsonDetail {

using Json = nlohmann::ordered_json;

// These traits match the exact template only; anything else falls back to the false primary.
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
// The key type is fixed to std::string while comparator, hash and allocator stay open, so a map
// with integer keys is not matched and ends at the static_assert in Read or Write.
template <class V, class C, class A> struct IsMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class V, class H, class E, class A> struct IsMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

// True when a KrelJsonFields overload accepts a const T*. The null pointer only carries the type.
// The overload is found by argument-dependent lookup, which is why it must sit in the record's
// namespace. A struct derived from a record also matches through pointer conversion, and then only
// the base's fields are read and written.
template <class T>
concept Record = requires { KrelJsonFields(static_cast<const T*>(nullptr)); };

// The type argument is the phrase for what was expected, such as "an array". Being noreturn, it
// lets callers carry on below a failed check without an else.
[[noreturn]] void Fail(const Json& j, const char* type, const std::string& path);
std::string Describe(const Json& j);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
int64_t ReadInt64(const Json& j, const char* type, const std::string& path);
uint64_t ReadUInt64(const Json& j, const std::string& path);
double ReadDouble(const Json& j, const std::string& path);
bool ReadBool(const Json& j, const std::string& path);
std::string ReadString(const Json& j, const std::string& path);
Json WriteFloat(float v);
std::string Child(const std::string& path, std::string_view name);
std::string Child(const std::string& path, size_t index);

template <class T> void Read(const Json& j, T& out, const std::string& path);
template <class T> Json Write(const T& v);

// The order of the branches matters: bool is also an integral type, so it has to be caught before
// the integer branch. When a nested value throws, out can be left partly filled, for example a
// vector holding the elements before the bad one.
template <class T>
void Read(const Json& j, T& out, const std::string& path) {
    if constexpr (std::same_as<T, Json>) {
        out = j;
    } else if constexpr (std::same_as<T, nlohmann::json>) {
        // The two library types store objects differently, so the subtree is carried over as text.
        // nlohmann::json sorts its keys, so the member order of the source is not kept here.
        out = nlohmann::json::parse(j.dump());
    } else if constexpr (std::same_as<T, bool>) {
        out = ReadBool(j, path);
    } else if constexpr (std::same_as<T, std::string>) {
        out = ReadString(j, path);
    } else if constexpr (std::is_enum_v<T>) {
        // Going through the underlying type applies its range check too: an enum over uint8_t
        // rejects 300. A number that matches no enumerator is still stored.
        std::underlying_type_t<T> raw{};
        Read(j, raw, path);
        out = static_cast<T>(raw);
    } else if constexpr (std::integral<T>) {
        if constexpr (std::is_unsigned_v<T>) {
            const uint64_t v = ReadUInt64(j, path);
            // The check must come before the cast, which would wrap: 300 read into a uint8_t
            // exceeds 255 and fails instead of becoming 44.
            if (v > std::numeric_limits<T>::max()) Fail(j, "an unsigned integer of this size", path);
            out = static_cast<T>(v);
        } else {
            const int64_t v = ReadInt64(j, "an integer", path);
            // Same check at both ends: for int8_t, -129 and 128 fail while -128 and 127 pass.
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) Fail(j, "an integer of this size", path);
            out = static_cast<T>(v);
        }
    } else if constexpr (std::floating_point<T>) {
        out = static_cast<T>(ReadDouble(j, path));
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            // Read into a local first, so a value that throws leaves the optional as it was.
            typename T::value_type v{};
            Read(j, v, path);
            out = std::move(v);
        }
    } else if constexpr (IsVector<T>::value) {
        // Cleared before the null test, so null gives an empty vector and old elements never mix
        // with new ones.
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array()) Fail(j, "an array", path);
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // A local value rather than a reference to an element, which also works for
            // std::vector<bool>. The index goes into the path, so an error names the element.
            typename T::value_type v{};
            Read(j[i], v, Child(path, i));
            out.push_back(std::move(v));
        }
    } else if constexpr (IsMap<T>::value) {
        out.clear();
        if (j.is_null()) return;
        if (!j.is_object()) Fail(j, "an object", path);
        for (const auto& [k, item] : j.items()) {
            typename T::mapped_type v{};
            Read(item, v, Child(path, k));
            // If the map's comparator or hash treats two keys as equal, the later value replaces
            // the earlier one.
            out.insert_or_assign(k, std::move(v));
        }
    } else if constexpr (Record<T>) {
        // Unlike the containers above, a null record changes nothing, so its members keep the
        // values they had.
        if (j.is_null()) return;
        if (!j.is_object()) Fail(j, "an object", path);
        const auto fields = KrelJsonFields(static_cast<const T*>(nullptr));
        // The comma fold runs the lambda once per field from left to right. With several bad
        // fields, the one declared first is therefore the one reported.
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        // The exact name wins wherever it stands: for field code,
                        // {"Code":1,"code":2} gives 2.
                        auto it = j.find(field.name);
                        if (it == j.end()) {
                            // Only reached without an exact match. The first match in document
                            // order is taken, so {"CODE":1,"Code":2} gives 1 for field code.
                            for (it = j.begin(); it != j.end(); ++it)
                                if (EqualsIgnoreCase(it.key(), field.name)) break;
                        }
                        // Reads straight into the member. The path uses the declared name, not the
                        // spelling found in the JSON.
                        if (it != j.end()) Read(*it, out.*(field.member), Child(path, field.name));
                    }(),
                    ...);
            },
            fields);
    } else {
        // The condition depends on T, so it fires only when this branch is instantiated; a plain
        // false could be rejected even if no such type were used.
        static_assert(sizeof(T) == 0, "this type has no JSON form: declare it with KREL_JSON_RECORD");
    }
}

// Mirrors the branches of Read and builds the value from the inside out. Nested items go through
// Write again, so each supported type nests in any container.
template <class T>
Json Write(const T& v) {
    if constexpr (std::same_as<T, Json>) {
        return v;
    } else if constexpr (std::same_as<T, nlohmann::json>) {
        // Carried over as text, as in Read. dump throws when a string is not valid UTF-8.
        return Json::parse(v.dump());
    } else if constexpr (std::same_as<T, bool> || std::same_as<T, std::string>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::same_as<T, float>) {
        // Json holds reals as double, and 0.1f widened to double prints as 0.10000000149011612, so
        // float goes through a writer of its own.
        return WriteFloat(v);
    } else if constexpr (std::integral<T> || std::floating_point<T>) {
        return Json(v);
    } else if constexpr (IsOptional<T>::value) {
        return v ? Write(*v) : Json();
    } else if constexpr (IsVector<T>::value) {
        // Starting from an explicit array makes an empty vector write [] rather than null.
        Json j = Json::array();
        for (const auto& item : v) j.push_back(Write(item));
        return j;
    } else if constexpr (IsMap<T>::value) {
        Json j = Json::object();
        // Members follow the map's own iteration order, which for std::unordered_map is
        // unspecified.
        for (const auto& [k, item] : v) j[k] = Write(item);
        return j;
    } else if constexpr (Record<T>) {
        Json j = Json::object();
        const auto fields = KrelJsonFields(static_cast<const T*>(nullptr));
        // The fold assigns in declared order and ordered_json appends new keys at the end, which
        // together keep that order in the output.
        std::apply([&](const auto&... field) { ((j[field.name] = Write(v.*(field.member))), ...); }, fields);
        return j;
    } else {
        static_assert(sizeof(T) == 0, "this type has no JSON form: declare it with KREL_JSON_RECORD");
    }
}

}  // namespace JsonDetail
}  // namespace KrelGame::Utilities

// Forces one more macro scan, so a preprocessor that passes __VA_ARGS__ on as a single argument
// still splits it at the commas.
#define KREL_JSON_EXPAND(x) x
// Yields its 49th argument, whatever comes before it; KREL_JSON_FOR_EACH relies on this to count
// fields.
#define KREL_JSON_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, NAME, ...) NAME
#define KREL_JSON_FE_1(M, x) M(x)
// Applies M to the first item and leaves the rest to the next lower macro, as a macro cannot
// expand itself recursively. FE_1 adds no comma, so the list ends cleanly: FE_2(M, a, b) becomes
// M(a), M(b).
#define KREL_JSON_FE_2(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_1(M, __VA_ARGS__))
#define KREL_JSON_FE_3(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_2(M, __VA_ARGS__))
#define KREL_JSON_FE_4(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_3(M, __VA_ARGS__))
#define KREL_JSON_FE_5(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_4(M, __VA_ARGS__))
#define KREL_JSON_FE_6(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_5(M, __VA_ARGS__))
#define KREL_JSON_FE_7(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_6(M, __VA_ARGS__))
#define KREL_JSON_FE_8(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_7(M, __VA_ARGS__))
#define KREL_JSON_FE_9(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_8(M, __VA_ARGS__))
#define KREL_JSON_FE_10(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_9(M, __VA_ARGS__))
#define KREL_JSON_FE_11(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_10(M, __VA_ARGS__))
#define KREL_JSON_FE_12(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_11(M, __VA_ARGS__))
#define KREL_JSON_FE_13(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_12(M, __VA_ARGS__))
#define KREL_JSON_FE_14(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_13(M, __VA_ARGS__))
#define KREL_JSON_FE_15(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_14(M, __VA_ARGS__))
#define KREL_JSON_FE_16(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_15(M, __VA_ARGS__))
#define KREL_JSON_FE_17(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_16(M, __VA_ARGS__))
#define KREL_JSON_FE_18(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_17(M, __VA_ARGS__))
#define KREL_JSON_FE_19(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_18(M, __VA_ARGS__))
#define KREL_JSON_FE_20(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_19(M, __VA_ARGS__))
#define KREL_JSON_FE_21(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_20(M, __VA_ARGS__))
#define KREL_JSON_FE_22(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_21(M, __VA_ARGS__))
#define KREL_JSON_FE_23(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_22(M, __VA_ARGS__))
#define KREL_JSON_FE_24(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_23(M, __VA_ARGS__))
#define KREL_JSON_FE_25(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_24(M, __VA_ARGS__))
#define KREL_JSON_FE_26(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_25(M, __VA_ARGS__))
#define KREL_JSON_FE_27(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_26(M, __VA_ARGS__))
#define KREL_JSON_FE_28(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_27(M, __VA_ARGS__))
#define KREL_JSON_FE_29(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_28(M, __VA_ARGS__))
#define KREL_JSON_FE_30(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_29(M, __VA_ARGS__))
#define KREL_JSON_FE_31(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_30(M, __VA_ARGS__))
#define KREL_JSON_FE_32(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_31(M, __VA_ARGS__))
#define KREL_JSON_FE_33(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_32(M, __VA_ARGS__))
#define KREL_JSON_FE_34(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_33(M, __VA_ARGS__))
#define KREL_JSON_FE_35(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_34(M, __VA_ARGS__))
#define KREL_JSON_FE_36(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_35(M, __VA_ARGS__))
#define KREL_JSON_FE_37(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_36(M, __VA_ARGS__))
#define KREL_JSON_FE_38(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_37(M, __VA_ARGS__))
#define KREL_JSON_FE_39(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_38(M, __VA_ARGS__))
#define KREL_JSON_FE_40(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_39(M, __VA_ARGS__))
#define KREL_JSON_FE_41(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_40(M, __VA_ARGS__))
#define KREL_JSON_FE_42(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_41(M, __VA_ARGS__))
#define KREL_JSON_FE_43(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_42(M, __VA_ARGS__))
#define KREL_JSON_FE_44(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_43(M, __VA_ARGS__))
#define KREL_JSON_FE_45(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_44(M, __VA_ARGS__))
#define KREL_JSON_FE_46(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_45(M, __VA_ARGS__))
#define KREL_JSON_FE_47(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_46(M, __VA_ARGS__))
// The longest list supported is 48 fields. Raising it takes a further FE macro, another
// placeholder in KREL_JSON_PICK and the new name at the front of the list below, all together.
#define KREL_JSON_FE_48(M, x, ...) M(x), KREL_JSON_EXPAND(KREL_JSON_FE_47(M, __VA_ARGS__))
// The fields push the descending names to the right so that the 49th argument is the macro for
// their count. With two fields, FE_48 is argument 3 and FE_2 is argument 49.
#define KREL_JSON_FOR_EACH(M, ...) KREL_JSON_EXPAND(KREL_JSON_PICK(__VA_ARGS__, KREL_JSON_FE_48, KREL_JSON_FE_47, KREL_JSON_FE_46, KREL_JSON_FE_45, KREL_JSON_FE_44, KREL_JSON_FE_43, KREL_JSON_FE_42, KREL_JSON_FE_41, KREL_JSON_FE_40, KREL_JSON_FE_39, KREL_JSON_FE_38, KREL_JSON_FE_37, KREL_JSON_FE_36, KREL_JSON_FE_35, KREL_JSON_FE_34, KREL_JSON_FE_33, KREL_JSON_FE_32, KREL_JSON_FE_31, KREL_JSON_FE_30, KREL_JSON_FE_29, KREL_JSON_FE_28, KREL_JSON_FE_27, KREL_JSON_FE_26, KREL_JSON_FE_25, KREL_JSON_FE_24, KREL_JSON_FE_23, KREL_JSON_FE_22, KREL_JSON_FE_21, KREL_JSON_FE_20, KREL_JSON_FE_19, KREL_JSON_FE_18, KREL_JSON_FE_17, KREL_JSON_FE_16, KREL_JSON_FE_15, KREL_JSON_FE_14, KREL_JSON_FE_13, KREL_JSON_FE_12, KREL_JSON_FE_11, KREL_JSON_FE_10, KREL_JSON_FE_9, KREL_JSON_FE_8, KREL_JSON_FE_7, KREL_JSON_FE_6, KREL_JSON_FE_5, KREL_JSON_FE_4, KREL_JSON_FE_3, KREL_JSON_FE_2, KREL_JSON_FE_1)(M, __VA_ARGS__))

// #f makes the JSON name from the member's spelling, so renaming a member changes the format.
// KrelJsonSelf exists only inside the function that KREL_JSON_RECORD generates.
#define KREL_JSON_FIELD_ENTRY(f) ::KrelGame::Utilities::JsonField{#f, &KrelJsonSelf::f}
// Declares a record's JSON fields in order; place it in the record's namespace.
#define KREL_JSON_RECORD(Type, ...)                                                     \
    [[maybe_unused]] inline auto KrelJsonFields(const Type*) {                          \
        using KrelJsonSelf = Type;                                                      \
        return std::make_tuple(KREL_JSON_FOR_EACH(KREL_JSON_FIELD_ENTRY, __VA_ARGS__)); \
    }
