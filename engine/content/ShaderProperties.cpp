/*
 * Interns names as consecutive integer ids and keeps each object's typed values in a vector sorted
 * by id, so a value is found by binary search on an int. Setters go through Slot, which finds or
 * inserts the entry and settles its kind; typed getters go through Find and check the kind before
 * reading, falling back to a default. The name table is shared by the whole process and has no
 * lock, while entries belong to one object. Keywords are a plain list searched from the front.
 */
#include "engine/content/ShaderProperties.h"

#include <algorithm>
#include <unordered_map>

#include "engine/content/Texture.h"

namespace engine {

namespace {
struct Names {
    std::unordered_map<std::string, int> ids;
    // Slot 0 is an empty string, which makes the first real id 1 and gives IDToName something to
    // return for ids it does not know.
    std::vector<std::string> names{std::string()};
};
// Never destroyed: ids are asked for until the very end.
Names& N() {
    static Names* n = new Names;
    return *n;
}
}  // namespace

int ShaderProperties::PropertyToID(std::string_view name) {
    Names& n = N();
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end()) return it->second;
    // The new id is the index the name is about to take, so both containers must grow together:
    // with only the placeholder present the first name gets 1, the next 2.
    int id = int(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& ShaderProperties::IDToName(int id) {
    const Names& n = N();
    // Zero, negative and too large ids all give the empty string. The reference points into the
    // vector, so copy the string if more names may be interned while it is in use.
    return id > 0 && size_t(id) < n.names.size() ? n.names[size_t(id)] : n.names[0];
}

const ShaderProperties::Value* ShaderProperties::Find(int id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const auto& e, int k) { return e.first < k; });
    // The search stops at the first entry not below id, which may be another one: with ids 2, 5
    // and 9, asking for 6 lands on 9 and gives null. The pointer holds only until an entry is
    // added or removed.
    return it != entries_.end() && it->first == id ? &it->second : nullptr;
}

void ShaderProperties::Remove(int id) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const auto& e, int k) { return e.first < k; });
    if (it != entries_.end() && it->first == id) entries_.erase(it);
}

ShaderProperties::Value& ShaderProperties::Slot(int id, ShaderPropertyKind kind) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const auto& e, int k) { return e.first < k; });
    // Inserting at the search position keeps the order every lookup relies on: with ids 2 and 9
    // present, 5 goes in before 9.
    if (it == entries_.end() || it->first != id) it = entries_.insert(it, {id, Value{}});
    // A value set as another kind starts afresh.
    if (it->second.kind != kind) it->second = Value{};
    // A fresh Value starts out as Float, so the kind has to be written after the reset.
    it->second.kind = kind;
    return it->second;
}

namespace {
bool IsNumber(const ShaderProperties::Value* v) {
    // Accepts null, so getters can pass the result of Find straight in and dereference it only
    // when this is true.
    return v && (v->kind == ShaderPropertyKind::Float || v->kind == ShaderPropertyKind::Int);
}
bool IsFour(const ShaderProperties::Value* v) {
    return v && (v->kind == ShaderPropertyKind::Color || v->kind == ShaderPropertyKind::Vector);
}
}  // namespace

bool ShaderProperties::HasFloat(int id) const { return IsNumber(Find(id)); }
bool ShaderProperties::HasInt(int id) const { return IsNumber(Find(id)); }
bool ShaderProperties::HasColor(int id) const { return IsFour(Find(id)); }
bool ShaderProperties::HasVector(int id) const { return IsFour(Find(id)); }
bool ShaderProperties::HasMatrix(int id) const {
    const Value* v = Find(id);
    return v && v->kind == ShaderPropertyKind::Matrix;
}
// Reports the entry, not the texture: after SetTexture with null this is true although GetTexture
// returns null.
bool ShaderProperties::HasTexture(int id) const {
    const Value* v = Find(id);
    return v && v->kind == ShaderPropertyKind::Texture;
}

void ShaderProperties::SetFloat(int id, float v) {
    Value& s = Slot(id, ShaderPropertyKind::Float);
    s.v.x = v;
    // Both forms are stored so that either getter reads without converting; the fraction is cut
    // off, so 2.9 reads back as the int 2.
    s.i = int32_t(v);
}
void ShaderProperties::SetInt(int id, int32_t v) {
    Value& s = Slot(id, ShaderPropertyKind::Int);
    s.i = v;
    // Large ints lose precision in the float form: 16777217 reads as 16777216 through GetFloat,
    // while GetInt stays exact.
    s.v.x = float(v);
}
void ShaderProperties::SetColor(int id, Color c) { Slot(id, ShaderPropertyKind::Color).v = Vector4{c.r, c.g, c.b, c.a}; }
void ShaderProperties::SetVector(int id, Vector4 v) { Slot(id, ShaderPropertyKind::Vector).v = v; }
void ShaderProperties::SetMatrix(int id, const Matrix4x4& m) { Slot(id, ShaderPropertyKind::Matrix).m = m; }
void ShaderProperties::SetTexture(int id, std::shared_ptr<Texture> t) {
    Slot(id, ShaderPropertyKind::Texture).texture = std::move(t);
}
void ShaderProperties::SetFloatArray(int id, std::vector<float> v) {
    Slot(id, ShaderPropertyKind::FloatArray).array = std::move(v);
}

float ShaderProperties::GetFloat(int id) const {
    const Value* v = Find(id);
    return IsNumber(v) ? v->v.x : 0.0f;
}
int32_t ShaderProperties::GetInt(int id) const {
    const Value* v = Find(id);
    return IsNumber(v) ? v->i : 0;
}
Color ShaderProperties::GetColor(int id) const {
    const Value* v = Find(id);
    return IsFour(v) ? Color{v->v.x, v->v.y, v->v.z, v->v.w} : Color{0, 0, 0, 0};
}
Vector4 ShaderProperties::GetVector(int id) const {
    const Value* v = Find(id);
    return IsFour(v) ? v->v : Vector4{};
}
Matrix4x4 ShaderProperties::GetMatrix(int id) const {
    const Value* v = Find(id);
    return v && v->kind == ShaderPropertyKind::Matrix ? v->m : Matrix4x4::identity;
}
std::shared_ptr<Texture> ShaderProperties::GetTexture(int id) const {
    const Value* v = Find(id);
    return v && v->kind == ShaderPropertyKind::Texture ? v->texture : nullptr;
}
std::vector<float> ShaderProperties::GetFloatArray(int id) const {
    const Value* v = Find(id);
    return v && v->kind == ShaderPropertyKind::FloatArray ? v->array : std::vector<float>{};
}

void ShaderKeywords::Enable(std::string_view k) {
    // The check keeps each keyword in the list once, so enabling it twice leaves its place
    // unchanged.
    if (!IsEnabled(k)) list_.emplace_back(k);
}
void ShaderKeywords::Disable(std::string_view k) {
    std::erase_if(list_, [&](const std::string& s) { return s == k; });
}
bool ShaderKeywords::IsEnabled(std::string_view k) const {
    return std::find(list_.begin(), list_.end(), k) != list_.end();
}

}  // namespace engine
