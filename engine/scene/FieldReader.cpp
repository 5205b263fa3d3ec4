/*
 * Finds one component field by key and turns its JSON value into an engine type, checking kind,
 * length and range on the way. Lookups go through Raw, which takes the value from a copy's bag or
 * a document's object and gives a null pointer for an absent field. The file-local helpers only
 * answer true or false; the Read overloads know the key and turn a false into Fail, which throws.
 * References are handed to the resolver, while assets are loaded by name for a document and picked
 * by index from a bag.
 */
#include "engine/scene/FieldReader.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/content/AssetBundle.h"
#include "engine/content/Resources.h"
#include "engine/scene/FieldBag.h"
#include "engine/scene/TemplateError.h"

namespace engine {

using nlohmann::json;

// A value that is not a JSON object is treated like no fields at all: Raw then finds nothing and
// the reads leave their targets alone, with no error. The document and the resolver are kept by
// address, so both must outlive the reader.
FieldReader::FieldReader(const json* fields, const ReferenceResolver& refs, std::string where)
    : fields_(fields && fields->is_object() ? fields : nullptr), refs_(refs), where_(std::move(where)) {}

// Builds the error text from the outside in: with where_ "Door" and key "speed" it reads "Door:
// field 'speed': expected a number". It always throws, which is why callers use a value straight
// after the check without an else branch.
void FieldReader::Fail(std::string_view key, std::string_view message) const {
    std::string text = "field '" + std::string(key) + "': " + std::string(message);
    throw TemplateError(where_.empty() ? text : where_ + ": " + text);
}

// Both names come from typeid in the header's templates, so their spelling depends on the
// compiler.
void FieldReader::FailRefType(std::string_view key, const char* wanted, const char* found) const {
    Fail(key, std::string("the reference names a ") + found + ", not a " + wanted);
}

// where_ stays empty for copies, so Fail leaves out the prefix and the message starts with the
// field name.
FieldReader::FieldReader(const FieldBag* bag, const ReferenceResolver& refs) : bag_(bag), refs_(refs) {}

// The bag wins when there is one. A null pointer means absent, whereas a JSON null in a document
// is a present value and comes back as a pointer to it; reference and asset fields depend on that
// difference to tell "keep the default" from "clear it".
const json* FieldReader::Raw(std::string_view key) const {
    if (bag_) return bag_->Find(key);
    if (!fields_) return nullptr;
    auto it = fields_->find(key);
    return it == fields_->end() ? nullptr : &*it;
}

bool FieldReader::Has(std::string_view key) const { return Raw(key) != nullptr; }

namespace {

// Every number the engine stores: finite and within the target's range.
bool ToDouble(const json& v, double& out) {
    // Text such as "3" and booleans are not numbers in JSON terms and are refused, not converted.
    if (!v.is_number()) return false;
    // Integers are accepted too and converted; beyond 2^53 a double may have to round them.
    out = v.get<double>();
    return std::isfinite(out);
}

// The range is checked on the double, before the cast, because casting a double outside float's
// range is undefined in C++. 1e39 is refused; 0.1 passes and is rounded to the nearest float.
bool ToFloat(const json& v, float& out) {
    double d;
    if (!ToDouble(v, d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}

// Takes an integer in whichever of the three number forms the JSON library stored it: unsigned,
// signed or floating. Each form is compared with I's limits in a type that can hold both sides,
// and out is written only after the value has passed.
template <class I>
bool ToInt(const json& v, I& out) {
    // is_number_integer is true for unsigned values as well, so the unsigned form has to be picked
    // out first. Reading a value above the int64 maximum as signed would turn it negative.
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            // 3000000000 is over the int32 maximum of 2147483647 and is refused there, but fits a
            // uint32_t.
            if (u > uint64_t(std::numeric_limits<I>::max())) return false;
            out = static_cast<I>(u);
            return true;
        }
        int64_t s = v.get<int64_t>();
        // The lower bound refuses -1 for a uint32_t, whose minimum is 0. The upper bound is
        // compared as unsigned only once s is known to be positive, since a negative s would
        // become a huge number.
        if (s < int64_t(std::numeric_limits<I>::min()) ||
            (s > 0 && uint64_t(s) > uint64_t(std::numeric_limits<I>::max())))
            return false;
        out = static_cast<I>(s);
        return true;
    }
    if (v.is_number_float()) {
        // 3.0 is an integer; 3.5 and 1e30 are not.
        double d = v.get<double>();
        // The finite test is needed besides trunc, because an infinity equals its own truncation.
        if (!std::isfinite(d) || std::trunc(d) != d) return false;
        // The upper bound is 2 to the power of I's value bits, which a double holds exactly:
        // 2147483648.0 for int32_t. The int64_t maximum itself would round up to 2^63 as a double,
        // so a "greater than max" test would let 2^63 through to an undefined cast.
        if (d < double(std::numeric_limits<I>::min()) || d >= std::ldexp(1.0, std::numeric_limits<I>::digits))
            return false;
        out = static_cast<I>(d);
        return true;
    }
    return false;
}

// Gives the code here the same list check that the header offers to others.
bool Floats(const json& v, size_t n, float* out) { return detail::ReadFloatList(v, n, out); }

}  // namespace

// The length must match exactly: [1, 2] is refused for n = 3, not padded. On failure the leading
// elements of out may already be overwritten, so the callers here read into a local array and
// build their value only after success.
bool detail::ReadFloatList(const json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!ToFloat(v[i], out[i])) return false;
    return true;
}

namespace {

// The integer twin of ReadFloatList, with the same exact length and the same partly written out on
// failure. An element such as 2.0 passes through ToInt, 2.5 does not.
bool Ints(const json& v, size_t n, int* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!ToInt(v[i], out[i])) return false;
    return true;
}

}  // namespace

void FieldReader::Read(std::string_view key, bool& out) const {
    if (const json* v = Raw(key)) {
        // Only JSON true and false count; 0 and 1 are refused.
        if (!v->is_boolean()) Fail(key, "expected true or false");
        out = v->get<bool>();
    }
}

void FieldReader::Read(std::string_view key, int32_t& out) const {
    if (const json* v = Raw(key))
        if (!ToInt(*v, out)) Fail(key, "expected a 32-bit integer");
}

void FieldReader::Read(std::string_view key, uint32_t& out) const {
    if (const json* v = Raw(key))
        if (!ToInt(*v, out)) Fail(key, "expected an unsigned 32-bit integer");
}

void FieldReader::Read(std::string_view key, int64_t& out) const {
    if (const json* v = Raw(key))
        if (!ToInt(*v, out)) Fail(key, "expected a 64-bit integer");
}

// Serves the enum template in the header, which passes in the current value and casts the result
// back. When the field is absent that value returns unchanged, so the enum keeps its default.
void FieldReader::ReadEnum(std::string_view key, int64_t& out) const {
    if (const json* v = Raw(key)) {
        // Parsed as 32 bits although carried in 64, so an enumeration value outside the int32_t
        // range is refused.
        int32_t i = 0;
        if (!ToInt(*v, i)) Fail(key, "expected an enumeration value (an integer)");
        out = i;
    }
}

void FieldReader::Read(std::string_view key, float& out) const {
    if (const json* v = Raw(key))
        if (!ToFloat(*v, out)) Fail(key, "expected a number that fits a float");
}

void FieldReader::Read(std::string_view key, double& out) const {
    if (const json* v = Raw(key))
        if (!ToDouble(*v, out)) Fail(key, "expected a number");
}

void FieldReader::Read(std::string_view key, std::string& out) const {
    if (const json* v = Raw(key)) {
        if (!v->is_string()) Fail(key, "expected a string");
        // get_ref gives the stored string itself, so the text is copied once, into out.
        out = v->get_ref<const std::string&>();
    }
}

void FieldReader::Read(std::string_view key, Vector2& out) const {
    if (const json* v = Raw(key)) {
        float f[2];
        if (!Floats(*v, 2, f)) Fail(key, "expected [x, y]");
        out = Vector2(f[0], f[1]);
    }
}

void FieldReader::Read(std::string_view key, Vector3& out) const {
    if (const json* v = Raw(key)) {
        float f[3];
        if (!Floats(*v, 3, f)) Fail(key, "expected [x, y, z]");
        out = Vector3(f[0], f[1], f[2]);
    }
}

void FieldReader::Read(std::string_view key, Vector4& out) const {
    if (const json* v = Raw(key)) {
        float f[4];
        if (!Floats(*v, 4, f)) Fail(key, "expected [x, y, z, w]");
        out = Vector4(f[0], f[1], f[2], f[3]);
    }
}

void FieldReader::Read(std::string_view key, Quaternion& out) const {
    if (const json* v = Raw(key)) {
        float f[4];
        if (!Floats(*v, 4, f)) Fail(key, "expected [x, y, z, w]");
        // The four components are passed on as read; nothing here normalises them.
        out = Quaternion(f[0], f[1], f[2], f[3]);
    }
}

void FieldReader::Read(std::string_view key, Color& out) const {
    if (const json* v = Raw(key)) {
        float f[4];
        if (!Floats(*v, 4, f)) Fail(key, "expected [r, g, b, a]");
        out = Color(f[0], f[1], f[2], f[3]);
    }
}

void FieldReader::Read(std::string_view key, Rect& out) const {
    if (const json* v = Raw(key)) {
        float f[4];
        if (!Floats(*v, 4, f)) Fail(key, "expected [x, y, width, height]");
        out = Rect(f[0], f[1], f[2], f[3]);
    }
}

void FieldReader::Read(std::string_view key, Vector2Int& out) const {
    if (const json* v = Raw(key)) {
        int i[2];
        if (!Ints(*v, 2, i)) Fail(key, "expected [x, y] of integers");
        // The pair goes through Ints, so a fractional component is an error and is not rounded.
        out = Vector2Int(i[0], i[1]);
    }
}

void FieldReader::Read(std::string_view key, Vector3Int& out) const {
    if (const json* v = Raw(key)) {
        int i[3];
        if (!Ints(*v, 3, i)) Fail(key, "expected [x, y, z] of integers");
        out = Vector3Int(i[0], i[1], i[2]);
    }
}

void FieldReader::Read(std::string_view key, std::vector<int32_t>& out) const {
    if (const json* v = Raw(key)) {
        if (!v->is_array()) Fail(key, "expected a list of integers");
        // The elements go into a local list that replaces out only at the end. If the third of
        // five is bad, Fail throws and out still holds its old contents; the other list reads work
        // the same way.
        std::vector<int32_t> list(v->size());
        for (size_t i = 0; i < list.size(); ++i)
            if (!ToInt((*v)[i], list[i])) Fail(key, "expected a list of integers");
        out = std::move(list);
    }
}

void FieldReader::Read(std::string_view key, std::vector<float>& out) const {
    if (const json* v = Raw(key)) {
        if (!v->is_array()) Fail(key, "expected a list of numbers");
        std::vector<float> list(v->size());
        for (size_t i = 0; i < list.size(); ++i)
            if (!ToFloat((*v)[i], list[i])) Fail(key, "expected a list of numbers");
        // The old contents are replaced, not appended to, so an empty array empties out.
        out = std::move(list);
    }
}

void FieldReader::Read(std::string_view key, std::vector<Vector3>& out) const {
    if (const json* v = Raw(key)) {
        if (!v->is_array()) Fail(key, "expected a list of [x, y, z]");
        std::vector<Vector3> list(v->size());
        for (size_t i = 0; i < list.size(); ++i) {
            // Each point gets its own check for exactly three numbers, and one bad point rejects
            // the whole list.
            float f[3];
            if (!Floats((*v)[i], 3, f)) Fail(key, "expected a list of [x, y, z]");
            list[i] = Vector3(f[0], f[1], f[2]);
        }
        out = std::move(list);
    }
}

void FieldReader::Read(std::string_view key, AnimationCurve& out) const {
    if (const json* v = Raw(key)) {
        if (!v->is_array()) Fail(key, "expected a list of keys [time, value, inTangent, outTangent]");
        std::vector<Keyframe> keys;
        keys.reserve(v->size());
        // Keys are passed on in document order, each needing all four numbers. SetKeys runs only
        // once the last key has been read, so a malformed key leaves the curve untouched.
        for (const json& k : *v) {
            float f[4];
            if (!Floats(k, 4, f)) Fail(key, "expected a list of keys [time, value, inTangent, outTangent]");
            keys.emplace_back(f[0], f[1], f[2], f[3]);
        }
        out.SetKeys(std::move(keys));
    }
}

void FieldReader::Read(std::string_view key, std::vector<std::string>& out) const {
    if (const json* v = Raw(key)) {
        if (!v->is_array()) Fail(key, "expected a list of strings");
        std::vector<std::string> list;
        list.reserve(v->size());
        for (auto& e : *v) {
            // Checked before get, which would otherwise throw the JSON library's own exception
            // with no field name in it.
            if (!e.is_string()) Fail(key, "expected a list of strings");
            list.push_back(e.get<std::string>());
        }
        out = std::move(list);
    }
}

// A null result has two meanings, which present separates: absent, so the caller keeps its value,
// or a null or vanished target, so the caller clears it.
Object* FieldReader::ReadRef(std::string_view key, bool& present) const {
    const json* v = Raw(key);
    present = v != nullptr;
    if (!v) return nullptr;
    try {
        return refs_.Resolve(*v);
    } catch (const TemplateError& e) {
        // The resolver does not know which field it serves. Its message is thrown again through
        // Fail to add the name, and as Fail never returns, no return is needed after the handler.
        Fail(key, e.what());
    }
}

// For a reference nested in a value the caller got from Raw. The key serves only the error
// message; nothing is looked up with it.
Object* FieldReader::ResolveRaw(std::string_view key, const json& value) const {
    try {
        return refs_.Resolve(value);
    } catch (const TemplateError& e) {
        Fail(key, e.what());
    }
}

std::vector<Object*> FieldReader::ReadRefList(std::string_view key, bool& present) const {
    std::vector<Object*> out;
    const json* v = Raw(key);
    present = v != nullptr;
    if (!v) return out;
    // Kept outside the try block: thrown inside it, this error would be caught below and get the
    // field name twice. A JSON null is refused here as well, unlike in ReadAssetList.
    if (!v->is_array()) Fail(key, "expected a list of references");
    out.reserve(v->size());
    try {
        // Null results are kept, so entry i of the result matches entry i of the array.
        for (auto& e : *v) out.push_back(refs_.Resolve(e));
    } catch (const TemplateError& e) {
        Fail(key, e.what());
    }
    return out;
}

// Only handles absence; a present null also gives a null pointer, but with present set to true.
std::shared_ptr<Object> FieldReader::ReadAsset(std::string_view key, bool& present, std::type_index type) const {
    const json* v = Raw(key);
    present = v != nullptr;
    if (!v) return nullptr;
    return ReadAssetValue(key, *v, type);
}

std::vector<std::shared_ptr<Object>> FieldReader::ReadAssetList(std::string_view key, bool& present, bool& isNull,
                                                                std::type_index type) const {
    std::vector<std::shared_ptr<Object>> out;
    const json* v = Raw(key);
    present = v != nullptr;
    // Null must be recognised before the array check, which would refuse it. It is reported apart
    // from an empty array because the optional list in the header reads null as "no list" and []
    // as a list of no entries.
    isNull = v && v->is_null();
    if (!v || isNull) return out;
    if (!v->is_array()) Fail(key, "expected null or a list of assets");
    out.reserve(v->size());
    // A failing entry throws out of the loop, and the shared pointers gathered so far are released
    // with the local list.
    for (const json& e : *v) out.push_back(ReadAssetValue(key, e, type));
    return out;
}

// Turns one value into a shared owner of the asset. The value form depends on the source, a bag
// index or an object with names, so the two must not be mixed. The type guides the document lookup
// only; the header's templates do the final cast for both.
std::shared_ptr<Object> FieldReader::ReadAssetValue(std::string_view key, const json& value,
                                                    std::type_index type) const {
    const json* v = &value;
    if (v->is_null()) return nullptr;
    if (bag_) {
        // These are the indexes FieldWriter::AssetValue stores. The sign is tested before the cast
        // to size_t, where -1 would become a huge number; with two assets, 0 and 1 are valid and 2
        // is refused.
        if (!v->is_number_integer() || v->get<int64_t>() < 0 || size_t(v->get<int64_t>()) >= bag_->assets.size())
            Fail(key, "a copied asset is malformed");
        return bag_->assets[size_t(v->get<int64_t>())];
    }
    if (!v->is_object()) Fail(key, "expected null or an asset ({\"asset\": ...})");
    // The size test refuses unknown keys: {"asset": "a", "bundel": "b"} has two entries but no
    // "bundle", so the misspelling is an error instead of a silent lookup in the resources.
    auto asset = v->find("asset");
    auto bundle = v->find("bundle");
    if (asset == v->end() || !asset->is_string() || (bundle != v->end() && !bundle->is_string()) ||
        v->size() != (bundle == v->end() ? 1u : 2u))
        Fail(key, "expected {\"asset\": <resource path>} or {\"bundle\": <name>, \"asset\": <name>}");
    const std::string& name = asset->get_ref<const std::string&>();
    Object* loaded = nullptr;
    if (bundle == v->end()) {
        loaded = Resources::Load(name, type);
        if (!loaded) Fail(key, "no resource '" + name + "' of the field's type");
    } else {
        const std::string& bundleName = bundle->get_ref<const std::string&>();
        // The bundle must already be loaded when the fields are read; this code looks it up and
        // does not load it.
        AssetBundle* b = AssetBundle::FindLoaded(bundleName);
        if (!b) Fail(key, "the bundle '" + bundleName + "' is not loaded");
        loaded = b->LoadAsset(name, type);
        if (!loaded) Fail(key, "the bundle '" + bundleName + "' has no asset '" + name + "' of the field's type");
    }
    // The loaders return a plain pointer, while a handle needs shared ownership, so the owner is
    // looked up by address. Wrapping the pointer in a new shared_ptr would make a second,
    // unrelated owner.
    std::shared_ptr<Object> owner = AssetOwners::Find(loaded);
    if (!owner) Fail(key, "the asset '" + name + "' has no owner");
    return owner;
}

}  // namespace engine
