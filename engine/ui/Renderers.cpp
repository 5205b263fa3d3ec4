/*
 * Tracks the renderers that exist, answers which materials, shader values and bounds a draw of one
 * would use, and stores the shader values and keywords shared by all. A renderer enters the list
 * when constructed and leaves it when destroyed, with a listener told on the way out. Material
 * copies are made lazily on first access and belong to the renderer. Value lookups try the
 * property block before the material. Changes to sorting and material slots are reported through
 * NoteDrawChange.
 */
#include "engine/ui/Renderers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/SortingLayer.h"

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
    // Allocated on first use and never freed, so a renderer destroyed while the program shuts down
    // still finds a valid list to leave.
    static std::vector<Renderer*>* all = new std::vector<Renderer*>;
    return *all;
}
const std::shared_ptr<Material> kNoMaterial;
// One listener for all renderers: setting another replaces it, and null turns the calls off.
void (*destroyListener)(Renderer*) = nullptr;
}  // namespace

void Renderer::SetDestroyListener(void (*listener)(Renderer*)) { destroyListener = listener; }

Renderer::Renderer() {
    auto& all = Registry();
    // The slot is this renderer's index in the list, which lets the destructor remove it without a
    // search.
    registrySlot_ = all.size();
    all.push_back(this);
    detail::NoteDrawChange();
}

Renderer::~Renderer() {
    // OnDestroy makes the same call, so a listener can hear of one renderer twice. By now the
    // derived parts are gone, and the pointer is only good for identifying the renderer or using
    // its base members.
    if (destroyListener) destroyListener(this);
    auto& all = Registry();
    if (registrySlot_ < all.size() && all[registrySlot_] == this) {
        // The last entry fills the gap and learns its new index: removing A from A, B, C leaves C,
        // B. This is why the list has no lasting order, and why loops over it must not destroy
        // renderers without care for the index.
        all[registrySlot_] = all.back();
        all[registrySlot_]->registrySlot_ = registrySlot_;
        all.pop_back();
    }
    detail::NoteDrawChange();
    // Own instances go with their renderer, even where others still hold them.
    for (auto& m : instances_)
        if (m && !m->IsDestroyed()) Object::DestroyImmediate(m.get());
}

void Renderer::OnDestroy() {
    if (destroyListener) destroyListener(this);
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

RendererKind Renderer::kind() const {
    // Found by casts once and then remembered. Asking during construction of the base would
    // remember Other for good, since the derived type does not exist yet.
    if (!kindKnown_) {
        if (dynamic_cast<const SkinnedMeshRenderer*>(this)) kind_ = RendererKind::SkinnedMesh;
        else if (dynamic_cast<const MeshRenderer*>(this)) kind_ = RendererKind::Mesh;
        else if (dynamic_cast<const SpriteRenderer*>(this)) kind_ = RendererKind::Sprite;
        else if (dynamic_cast<const TrailRenderer*>(this)) kind_ = RendererKind::Trail;
        else if (dynamic_cast<const ParticleSystemRenderer*>(this)) kind_ = RendererKind::Particle;
        else kind_ = RendererKind::Other;
        kindKnown_ = true;
    }
    return kind_;
}

void Renderer::SetSortingLayerID(int32_t id) {
    // An id that names no layer falls back to 0.
    sortingLayerID_ = SortingLayer::IsValid(id) ? id : 0;
    detail::NoteDrawChange();
}
std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
void Renderer::SetSortingLayerName(const std::string& name) { SetSortingLayerID(SortingLayer::NameToID(name)); }

// Returns a reference, hence the shared empty pointer for a renderer without slots. Otherwise it
// refers into the slot list, so a caller that keeps the material across a change of slots must
// copy the pointer.
const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    return materials_.empty() ? kNoMaterial : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.push_back(std::move(m));
    else materials_.front() = std::move(m);
    detail::NoteDrawChange();
}

// Compares addresses, and also finds instances that no longer sit in a slot, since replaced ones
// stay in the list until the renderer is destroyed.
bool Renderer::OwnsInstance(const Material* m) const {
    if (!m) return false;
    for (const auto& i : instances_)
        if (i.get() == m) return true;
    return false;
}

namespace {
// Every slot gets its own instance once; no list is copied, so per-frame callers allocate nothing.
template <class Owns>
void InstanceSlots(std::vector<std::shared_ptr<Material>>& slots, std::vector<std::shared_ptr<Material>>& instances,
                   Owns owns) {
    for (auto& slot : slots) {
        // Skipping own instances makes repeated calls do nothing. Two slots sharing one material
        // still get a copy each, because the second slot holds the original, which is not an
        // instance.
        if (!slot || owns(slot.get())) continue;
        auto copy = Material::CreateCopy(*slot);
        copy->SetName(slot->name() + " (Instance)");
        // Recorded before the move on the next line, which leaves the local pointer empty.
        instances.push_back(copy);
        slot = std::move(copy);
        detail::NoteDrawChange();
    }
}
}  // namespace

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    InstanceSlots(materials_, instances_, [this](const Material* m) { return OwnsInstance(m); });
    // The returned list is a copy: changing its entries does not change the slots, while changing
    // the materials themselves does.
    return materials_;
}

std::shared_ptr<Material> Renderer::material() {
    // With an empty first slot nothing is copied, even if later slots are filled. Otherwise all
    // slots get their instances, not just the first.
    if (materials_.empty() || !materials_.front()) return nullptr;
    InstanceSlots(materials_, instances_, [this](const Material* m) { return OwnsInstance(m); });
    return materials_.front();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    // Dropping the block, rather than storing an empty one, keeps HasPropertyBlock false and lets
    // lookups go straight to the materials.
    if (block.isEmpty()) {
        block_.reset();
        return;
    }
    if (!block_) block_ = std::make_unique<MaterialPropertyBlock>();
    *block_ = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    if (block_) out = *block_;
    else out.Clear();
}

// The block applies to all slots and is asked before the slot is checked, so its value is found
// even for a slot out of range. The pointer leads into the block's or material's own storage and
// should be used before either changes.
const ShaderProperties::Value* Renderer::EffectiveValue(int id, int slot) const {
    if (block_)
        if (const auto* v = block_->values().Find(id)) return v;
    if (slot < 0 || size_t(slot) >= materials_.size() || !materials_[size_t(slot)]) return nullptr;
    return materials_[size_t(slot)]->values().Find(id);
}

// A value found nowhere reads as transparent black, so callers that must tell it from a real one
// use EffectiveValue; the two getters below give zero likewise.
Color Renderer::EffectiveColor(int id, int slot) const {
    const auto* v = EffectiveValue(id, slot);
    return v ? Color{v->v.x, v->v.y, v->v.z, v->v.w} : Color{0, 0, 0, 0};
}
float Renderer::EffectiveFloat(int id, int slot) const {
    const auto* v = EffectiveValue(id, slot);
    return v ? v->v.x : 0.0f;
}
Vector4 Renderer::EffectiveVector(int id, int slot) const {
    const auto* v = EffectiveValue(id, slot);
    return v ? v->v : Vector4{};
}

Bounds Renderer::localBounds() const {
    switch (kind()) {
        case RendererKind::SkinnedMesh: return static_cast<const SkinnedMeshRenderer*>(this)->ownBounds();
        case RendererKind::Mesh: {
            // The filter is remembered after the first search; while none is found, each call
            // searches again. The cast below holds because only a MeshFilter is ever stored here.
            Component* f = filter_.Get();
            if (!f && gameObject()) {
                f = gameObject()->GetComponent<MeshFilter>();
                filter_ = f;
            }
            auto* mf = static_cast<MeshFilter*>(f);
            return mf && mf->sharedMesh() ? mf->sharedMesh()->bounds() : Bounds();
        }
        default: return Bounds();
    }
}

Bounds Renderer::bounds() const {
    const Bounds local = localBounds();
    const Transform* t = gameObject() ? gameObject()->transform() : nullptr;
    if (!t) return local;
    const Matrix4x4& m = t->localToWorldMatrix();
    Bounds b;
    b.center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    // The absolute values give the axis-aligned box around the transformed one. Extents (1, 2, 0)
    // turned 90 degrees about z become (2, 1, 0); with signs kept, x would come out as -2.
    b.extents = Vector3{std::abs(m(0, 0)) * e.x + std::abs(m(0, 1)) * e.y + std::abs(m(0, 2)) * e.z,
                        std::abs(m(1, 0)) * e.x + std::abs(m(1, 1)) * e.y + std::abs(m(1, 2)) * e.z,
                        std::abs(m(2, 0)) * e.x + std::abs(m(2, 1)) * e.y + std::abs(m(2, 2)) * e.z};
    return b;
}

Bounds SkinnedMeshRenderer::ownBounds() const {
    // Bounds once set win over the mesh's from then on, even after the mesh is replaced.
    if (hasBounds_) return localBounds_;
    return mesh_ ? mesh_->bounds() : Bounds();
}

namespace {
struct Globals {
    ShaderProperties values;
    ShaderKeywords keywords;
};
Globals& G() {
    // Never freed, like the renderer list, so the values can be read until the process ends.
    static Globals* g = new Globals;
    return *g;
}
int Id(const std::string& n) { return ShaderProperties::PropertyToID(n); }
}  // namespace

// The overloads taking a name turn it into its property id and forward, so a value set by name can
// be read by id and the reverse.
void ShaderGlobals::SetGlobalFloat(const std::string& name, float v) { SetGlobalFloat(Id(name), v); }
void ShaderGlobals::SetGlobalInt(const std::string& name, int32_t v) { SetGlobalInt(Id(name), v); }
void ShaderGlobals::SetGlobalColor(const std::string& name, Color c) { SetGlobalColor(Id(name), c); }
void ShaderGlobals::SetGlobalVector(const std::string& name, Vector4 v) { SetGlobalVector(Id(name), v); }
void ShaderGlobals::SetGlobalMatrix(const std::string& name, const Matrix4x4& m) { SetGlobalMatrix(Id(name), m); }
void ShaderGlobals::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t) {
    SetGlobalTexture(Id(name), std::move(t));
}
void ShaderGlobals::SetGlobalFloatArray(const std::string& name, std::vector<float> v) {
    // Float arrays have no overload by id, so the store is reached directly.
    G().values.SetFloatArray(Id(name), std::move(v));
}
bool ShaderGlobals::HasGlobal(const std::string& name) { return HasGlobal(Id(name)); }
float ShaderGlobals::GetGlobalFloat(const std::string& name) { return GetGlobalFloat(Id(name)); }
int32_t ShaderGlobals::GetGlobalInt(const std::string& name) { return GetGlobalInt(Id(name)); }
Color ShaderGlobals::GetGlobalColor(const std::string& name) { return GetGlobalColor(Id(name)); }
Vector4 ShaderGlobals::GetGlobalVector(const std::string& name) { return GetGlobalVector(Id(name)); }
Matrix4x4 ShaderGlobals::GetGlobalMatrix(const std::string& name) { return GetGlobalMatrix(Id(name)); }
std::shared_ptr<Texture> ShaderGlobals::GetGlobalTexture(const std::string& name) { return GetGlobalTexture(Id(name)); }
std::vector<float> ShaderGlobals::GetGlobalFloatArray(const std::string& name) {
    return G().values.GetFloatArray(Id(name));
}

void ShaderGlobals::SetGlobalFloat(int id, float v) { G().values.SetFloat(id, v); }
void ShaderGlobals::SetGlobalInt(int id, int32_t v) { G().values.SetInt(id, v); }
void ShaderGlobals::SetGlobalColor(int id, Color c) { G().values.SetColor(id, c); }
void ShaderGlobals::SetGlobalVector(int id, Vector4 v) { G().values.SetVector(id, v); }
void ShaderGlobals::SetGlobalMatrix(int id, const Matrix4x4& m) { G().values.SetMatrix(id, m); }
void ShaderGlobals::SetGlobalTexture(int id, std::shared_ptr<Texture> t) { G().values.SetTexture(id, std::move(t)); }
bool ShaderGlobals::HasGlobal(int id) { return G().values.Has(id); }
float ShaderGlobals::GetGlobalFloat(int id) { return G().values.GetFloat(id); }
int32_t ShaderGlobals::GetGlobalInt(int id) { return G().values.GetInt(id); }
Color ShaderGlobals::GetGlobalColor(int id) { return G().values.GetColor(id); }
Vector4 ShaderGlobals::GetGlobalVector(int id) { return G().values.GetVector(id); }
Matrix4x4 ShaderGlobals::GetGlobalMatrix(int id) { return G().values.GetMatrix(id); }
std::shared_ptr<Texture> ShaderGlobals::GetGlobalTexture(int id) { return G().values.GetTexture(id); }
const ShaderProperties& ShaderGlobals::values() { return G().values; }

void ShaderGlobals::EnableKeyword(const std::string& k) { G().keywords.Enable(k); }
void ShaderGlobals::DisableKeyword(const std::string& k) { G().keywords.Disable(k); }
bool ShaderGlobals::IsKeywordEnabled(const std::string& k) { return G().keywords.IsEnabled(k); }
const std::vector<std::string>& ShaderGlobals::enabledKeywords() { return G().keywords.list(); }
// Clears values and keywords only; the renderer list and the destroy listener stay.
void ShaderGlobals::ResetForTests() {
    G().values.Clear();
    G().keywords.Clear();
}

Matrix4x4 GPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture) {
    // Depth from -1..1 to 0..1; a texture target is drawn upside down.
    Matrix4x4 m = projection;
    // Halves the sum of the depth and w rows: z = -w becomes 0, z = 0 becomes w / 2 and z = w
    // stays w. The w row is left alone, so the perspective division is unchanged.
    for (int c = 0; c < 4; ++c) m(2, c) = 0.5f * (projection(2, c) + projection(3, c));
    // Negating the whole y row mirrors the picture, which also reverses the winding of triangles
    // on screen.
    if (renderIntoTexture)
        for (int c = 0; c < 4; ++c) m(1, c) = -m(1, c);
    return m;
}

}  // namespace engine
