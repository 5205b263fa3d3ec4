/*
 * Blends volume settings into per-camera stacks. Settings types are registered with a factory, and
 * VolumeManager::Make builds and names the instances that profiles and stacks own. Volumes list
 * themselves while they exist, and Update walks that list to choose a source for each stack
 * parameter. The type list and the volume list are shared by the whole process and use no locking.
 */
#include "engine/render/Volume.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct VolumeType {
    std::string name;
    std::type_index type;
    std::function<VolumeComponent*()> make;
};
// Both lists are created on first use and never freed, so types can register during static
// initialization and volumes can still remove themselves at exit.
std::vector<VolumeType>& Types() {
    static std::vector<VolumeType>* t = new std::vector<VolumeType>;
    return *t;
}
std::vector<Volume*>& Volumes() {
    static std::vector<Volume*>* v = new std::vector<Volume*>;
    return *v;
}
}  // namespace

VolumeParameterBase* VolumeComponent::Find(std::string_view name) const {
    for (auto& [n, p] : params_)
        if (n == name) return p;
    return nullptr;
}

// Lets the header's Add template reach VolumeManager, which is declared only after VolumeProfile.
VolumeComponent* VolumeProfile::MakeNamed(std::type_index type) { return VolumeManager::Make(type); }

VolumeComponent* VolumeProfile::Get(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

VolumeComponent* VolumeProfile::Add(std::string_view typeName) {
    // Settings already present are answered instead of duplicated, so reading a second record into
    // a profile changes the existing ones.
    if (VolumeComponent* c = Get(typeName)) return c;
    std::unique_ptr<VolumeComponent> made(VolumeManager::Make(typeName));
    if (!made) return nullptr;
    components_.push_back(std::move(made));
    return components_.back().get();
}

void VolumeProfile::Read(const nlohmann::json& record) {
    if (!record.is_object()) return;
    for (auto it = record.begin(); it != record.end(); ++it) {
        // The settings are added before their value is checked, so a known type whose value is not
        // an object still joins the profile with its defaults.
        VolumeComponent* c = Add(it.key());
        if (!c) {
            Log::Warning("Volume profile: unknown settings type \"" + it.key() + "\"");
            continue;
        }
        if (!it->is_object()) continue;
        for (auto p = it->begin(); p != it->end(); ++p) {
            // This key is reserved for the component's own switch and is never looked up as a
            // parameter; a value that is not boolean is ignored without a warning.
            if (p.key() == "active") {
                if (p->is_boolean()) c->active = p->get<bool>();
                continue;
            }
            VolumeParameterBase* param = c->Find(p.key());
            if (!param || !param->Read(*p))
                Log::Warning("Volume profile: bad parameter \"" + p.key() + "\" of \"" + it.key() + "\"");
        }
    }
}

// Appending keeps the list in construction order, which Update relies on to settle equal
// priorities.
Volume::Volume() { Volumes().push_back(this); }
Volume::~Volume() { std::erase(Volumes(), this); }
const std::vector<Volume*>& Volume::All() { return Volumes(); }

VolumeProfile* Volume::profile() {
    if (!sharedProfile) sharedProfile = std::make_shared<VolumeProfile>();
    return sharedProfile.get();
}

VolumeComponent* VolumeStack::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

void VolumeManager::RegisterType(std::string name, std::type_index type, std::function<VolumeComponent*()> make) {
    for (auto& t : Types())
        if (t.name == name) {
            // Replacing the entry in place keeps its position, and so the order of components in
            // stacks created later.
            t.type = type;
            t.make = std::move(make);
            return;
        }
    Types().push_back({std::move(name), type, std::move(make)});
}

// The caller owns the result. The factory does not know the registered name, so it is stamped
// here; lookups by name in profiles and stacks depend on it.
VolumeComponent* VolumeManager::Make(std::string_view name) {
    for (auto& t : Types())
        if (t.name == name) {
            VolumeComponent* c = t.make();
            c->typeName_ = t.name;
            return c;
        }
    return nullptr;
}

VolumeComponent* VolumeManager::Make(std::type_index type) {
    for (auto& t : Types())
        if (t.type == type) {
            VolumeComponent* c = t.make();
            c->typeName_ = t.name;
            return c;
        }
    return nullptr;
}

std::vector<std::string> VolumeManager::typeNames() {
    std::vector<std::string> out;
    for (auto& t : Types()) out.push_back(t.name);
    return out;
}

std::unique_ptr<VolumeStack> VolumeManager::CreateStack() {
    auto stack = std::make_unique<VolumeStack>();
    for (auto& t : Types()) stack->components_.emplace_back(Make(std::string_view(t.name)));
    return stack;
}

void VolumeManager::Update(VolumeStack& stack) {
    // Types registered after the stack was made join it.
    for (auto& t : Types())
        if (!stack.GetComponent(t.name)) stack.components_.emplace_back(Make(std::string_view(t.name)));
    std::vector<Volume*> active;
    for (Volume* v : Volumes())
        if (v->isGlobal && v->weight > 0 && v->sharedProfile && v->isActiveAndEnabled()) active.push_back(v);
    // Highest priority comes first, and the stable sort keeps construction order among equals: A,
    // B, C with priorities 0, 5, 5 become B, C, A.
    std::stable_sort(active.begin(), active.end(), [](Volume* a, Volume* b) { return a->priority > b->priority; });
    for (auto& c : stack.components_) {
        // Fresh defaults are built on each update, so a parameter that no volume overrides any
        // longer returns to its default instead of keeping the last blended value.
        std::unique_ptr<VolumeComponent> defaults(Make(std::string_view(c->typeName())));
        if (!defaults) continue;
        for (size_t i = 0; i < c->params_.size(); ++i) {
            VolumeParameterBase* out = c->params_[i].second;
            // One index must mean the same parameter in the stack's copy, the defaults and the
            // profile's copy, which holds while a type adds its parameters in a fixed order.
            const VolumeParameterBase* from = defaults->params_[i].second;
            for (Volume* v : active) {
                VolumeComponent* vc = v->sharedProfile->Get(c->typeName());
                if (!vc || !vc->active || i >= vc->params_.size()) continue;
                if (vc->params_[i].second->overrideState) {
                    // The first override found wins, parameter by parameter. If a priority 10
                    // volume leaves a radius alone and a priority 5 volume overrides it with 3,
                    // the stack gets 3.
                    from = vc->params_[i].second;
                    break;
                }
            }
            out->CopyValue(*from);
            // CopyValue carries only the value, so the flag is copied separately; it tells readers
            // of the stack whether a volume supplied the value.
            out->overrideState = from->overrideState;
        }
    }
}

}  // namespace engine
