/*
 * Collects typed shader values by key and pushes them to renderers through one static property
 * block. Enabling applies the values, disabling or destroying resets them, and script edits only
 * change the stored entries until RefreshProperty runs or the component is enabled again. Values
 * linger in the block from one renderer to the next until ResetOne clears it, which makes the
 * order of Reset and Apply matter.
 */
#include "client/scene/Rendering/Utilities/MatPropertyBlock.h"

#include "client/scene/Rendering/Utilities/ActiveComponentsBelow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
// Shared by every MatPropertyBlock: values written for one renderer stay in it for the next.
engine::MaterialPropertyBlock& SharedBlock() {
    static engine::MaterialPropertyBlock block;
    return block;
}
}  // namespace

// ---- the scripts' entries

PropertyData& MatPropertyBlock::PropertyDic::GetOrAdd(const std::string& key) {
    // The index offered is where a new entry would land; for a known key try_emplace ignores it
    // and the old entry is returned. Use the returned reference at once: a later insertion or
    // removal may move the entries.
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (added) {
        entries_.emplace_back();
        entries_.back().key = key;
    }
    return entries_[it->second];
}

bool MatPropertyBlock::PropertyDic::Remove(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + std::ptrdiff_t(at));
    // Erasing shifted the later entries down one place, so their indices follow: removing A from
    // A, B, C turns B's 1 into 0 and C's 2 into 1.
    for (auto& [k, i] : index_)
        if (i > at) --i;
    return true;
}

void MatPropertyBlock::PropertyDic::Clear() {
    entries_.clear();
    index_.clear();
}

const PropertyData* MatPropertyBlock::PropertyDic::Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

// ---- the component

engine::MaterialPropertyBlock& MatPropertyBlock::GetMaterialPropertyBlock() { return SharedBlock(); }

void MatPropertyBlock::OnEnable() { Apply(); }
void MatPropertyBlock::OnDisable() { Reset(); }
void MatPropertyBlock::OnDestroy() { Reset(); }

// Only the field of the new type is overwritten; type decides which one Write sends, so a key may
// change type between calls.
void MatPropertyBlock::SetProperty(const std::string& key, engine::Color value) {
    PropertyData& d = _propertyDic.GetOrAdd(key);
    d.col_value = value;
    d.type = PropertyType::Color;
}

void MatPropertyBlock::SetProperty(const std::string& key, float value) {
    PropertyData& d = _propertyDic.GetOrAdd(key);
    d.f_value = value;
    d.type = PropertyType::Float;
}

void MatPropertyBlock::SetProperty(const std::string& key, int32_t value) {
    PropertyData& d = _propertyDic.GetOrAdd(key);
    d.i_value = value;
    d.type = PropertyType::Int;
}

void MatPropertyBlock::SetProperty(const std::string& key, engine::Vector4 value) {
    PropertyData& d = _propertyDic.GetOrAdd(key);
    d.v4_value = value;
    d.type = PropertyType::Vector4;
}

void MatPropertyBlock::RemoveProperty(const std::string& key) { _propertyDic.Remove(key); }

void MatPropertyBlock::RemoveAllProperty() { _propertyDic.Clear(); }

void MatPropertyBlock::RefreshProperty() {
    // Reset clears the shared block, which is what drops removed keys; Apply alone could send
    // their old values again.
    Reset();
    Apply();
}

void MatPropertyBlock::ClearProperty() { Reset(); }

engine::Renderer* MatPropertyBlock::OwnRenderer() {
    // Looked up only while the reference is empty, so changing isSkinMesh after a renderer was
    // found does not switch to the other kind.
    if (!_renderer) {
        if (isSkinMesh)
            _renderer = GetComponent<engine::SkinnedMeshRenderer>();
        else
            _renderer = GetComponent<engine::MeshRenderer>();
    }
    return _renderer.Get();
}

template <class R>
void MatPropertyBlock::ApplyBelow(engine::Renderer* own) {
    const std::vector<R*> list = includeInactive ? gameObject()->GetComponentsInChildren<R>(true)
                                                 : ActiveComponentsBelow<R>(gameObject());
    for (R* r : list)
        if (r != own) ApplyTo(r);
}

void MatPropertyBlock::Apply() {
    engine::Renderer* own = OwnRenderer();
    ApplyTo(own);
    if (!isInChildren || !gameObject()) return;
    // The own object's renderer was applied above; applying it again would write the same values.
    if (isSkinMesh)
        ApplyBelow<engine::SkinnedMeshRenderer>(own);
    else
        ApplyBelow<engine::MeshRenderer>(own);
}

namespace {
void Write(engine::MaterialPropertyBlock& block, const PropertyData& d) {
    switch (d.type) {
        case PropertyType::None: return;
        case PropertyType::Color: block.SetColor(d.key, d.col_value); return;
        case PropertyType::Float: block.SetFloat(d.key, d.f_value); return;
        case PropertyType::Int: block.SetInt(d.key, d.i_value); return;
        case PropertyType::Vector4: block.SetVector(d.key, d.v4_value); return;
    }
    // Reached only by numbers outside the enumeration, which FromJson lets through; None returns
    // silently.
    engine::Log::Warning("【MaterialPropertyBlock】未实现得类型" + PropertyTypeName(d.type));
}
}  // namespace

void MatPropertyBlock::ApplyTo(engine::Renderer* renderer) {
    if (!renderer) return;
    engine::MaterialPropertyBlock& block = SharedBlock();
    // Not cleared first: what earlier renderers and other components wrote stays in it.
    for (const PropertyData& d : PropertyLst) Write(block, d);
    // Written after the scene's list, so a script's entry wins over a scene entry with the same
    // key.
    for (const PropertyData& d : _propertyDic.entries()) Write(block, d);
    renderer->SetPropertyBlock(block);
    // sortingOrder is stored one higher than the wanted order so that 0 can mean leave it alone: 1
    // sets order 0, 6 sets order 5.
    if (sortingOrder > 0) renderer->SetSortingOrder(sortingOrder - 1);
}

void MatPropertyBlock::ResetOne(engine::Renderer* renderer) {
    if (!renderer) return;
    engine::MaterialPropertyBlock& block = SharedBlock();
    block.Clear();
    renderer->SetPropertyBlock(block);
    // Goes to 0, not to the order the renderer had before.
    if (sortingOrder > 0) renderer->SetSortingOrder(0);
}

void MatPropertyBlock::Reset() {
    engine::Renderer* own = OwnRenderer();
    ResetOne(own);
    if (!gameObject()) return;
    // Every active mesh renderer, whatever the kind and search the component applies to.
    for (engine::MeshRenderer* r : ActiveComponentsBelow<engine::MeshRenderer>(gameObject()))
        if (r != own) ResetOne(r);
}
