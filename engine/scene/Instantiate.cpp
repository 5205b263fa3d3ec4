/*
 * Copies an object with its whole subtree and returns the copied root, or null after logging why
 * not. Each call uses one Cloner, which numbers the originals, creates the copied objects, then
 * their components, and only then fills in fields. The Cloner also acts as encoder, resolver and
 * copier for those fields, so a reference inside the tree is redirected to the copy and one
 * outside keeps its target. The copied root stays inactive until all of this is done.
 */
#include "engine/scene/Instantiate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldBag.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/TemplateError.h"

namespace engine {

using nlohmann::json;

namespace {

// Remaps references while fields pass from an original to its copy: a reference inside the copied tree is written
// as its slot (>= 0), one outside it as -1 - its index among the outside objects.
class Cloner final : public ReferenceEncoder, public ReferenceResolver, public FieldCopier {
public:
    // Set before Clone to ask for the copy of one component of the root object; the answer is left
    // in wantedCopy.
    const Component* wanted = nullptr;
    Ref<Component> wantedCopy;

    // The original must be neither null nor destroyed, which Usable checks first. When position is
    // given, rotation must be too. Exceptions from building the copy are logged and become a null
    // result. The tables are filled and never reset, so a Cloner serves one call.
    GameObject* Clone(const GameObject* original, Transform* parent, bool worldPositionStays, const Vector3* position,
                      const Quaternion* rotation) {
        // The order matters: entry 0 is taken as the root, and a parent must come before its
        // children because the first loop looks up the parent's copy.
        std::vector<GameObject*> tree = original->Subtree(true);
        // Slots: each object, then its components (its transform first). One flat list: no list per object.
        std::vector<size_t> objectSlot(tree.size() + 1);
        slots_.reserve(tree.size() * 3);
        for (size_t i = 0; i < tree.size(); ++i) {
            objectSlot[i] = slots_.size();
            slots_.push_back(tree[i]);
            tree[i]->ForEachComponent([this](Component* c) { slots_.push_back(c); });
        }
        // The extra last entry lets compCount work for the last object too. For a root with a
        // transform and two components and a child with only a transform, objectSlot is {0, 4, 6}:
        // the root has 4 - 0 - 1 = 3 components and the child 6 - 4 - 1 = 1.
        objectSlot[tree.size()] = slots_.size();
        // The components of object i, its transform first.
        auto compCount = [&](size_t i) { return objectSlot[i + 1] - objectSlot[i] - 1; };
        auto compAt = [&](size_t i, size_t k) { return static_cast<Component*>(slots_[objectSlot[i] + 1 + k]); };
        // Address to slot: an open-addressed table (sorting the addresses cost more than the copying).
        size_t cap = 16;
        while (cap < slots_.size() + slots_.size() / 2) cap <<= 1;
        // The table is at least one and a half times as long as the slot list, so free entries
        // remain and a failed search comes to an end. Six slots need 9 and get 16; a hundred need
        // 150 and get 256.
        index_.assign(cap, {nullptr, -1});
        // Leaves just enough top bits to index the table: a length of 16 gives a shift of 60, so
        // Hash returns 0 to 15.
        shift_ = 64 - std::countr_zero(cap);
        for (size_t i = 0; i < slots_.size(); ++i) {
            size_t h = Hash(slots_[i]);
            while (index_[h].first && index_[h].first != slots_[i]) h = (h + 1) & (cap - 1);
            if (!index_[h].first) index_[h] = {slots_[i], int64_t(i)};  // an object listed twice keeps its first slot
        }
        // Runs parallel to slots_. An entry still null at the end belongs to a component that
        // could not be copied, and references to it become null.
        copies_.assign(slots_.size(), nullptr);
        pairs_.reserve(slots_.size() - tree.size());

        const ComponentRegistry& registry = ComponentRegistry::Instance();
        Ref<GameObject> root;
        try {
            for (size_t i = 0; i < tree.size(); ++i) {
                const GameObject* o = tree[i];
                const Transform* ot = o->transform();
                // The class is looked up by its real type, since a transform may be of a derived
                // kind.
                const ComponentType* kind = FindType(registry, *ot);
                if (!kind || !kind->isTransform) {
                    Log::Error(std::string("Instantiate: the transform kind ") + typeid(*ot).name() +
                                   " is not registered; the copy has a plain transform",
                               o);
                    kind = nullptr;
                }
                GameObject* c = GameObject::Create(i == 0 ? o->name() + "(Clone)" : o->name(),
                                                   kind ? kind->createTransform() : nullptr);
                Transform* ct = c->transform();
                if (i == 0) {
                    // Recorded before the calls below, so the handler can destroy the partial copy
                    // if one of them throws.
                    root = c;
                    // Keeps the copy inactive while it has missing components or unset fields.
                    // Children get their own flag only once they hang under this root.
                    c->SetActive(false);
                    Place(o, c, parent, worldPositionStays, position, rotation);
                } else {
                    const GameObject* op = o->parentObject();
                    // The parent's copy already exists because parents come first. Nothing is kept
                    // from the child's world pose; the next line sets the local values.
                    ct->SetParent(static_cast<GameObject*>(copies_[size_t(SlotOf(op))])->transform(), false);
                    ct->CopyLocalValues(*ot);
                    c->SetActive(o->activeSelf());
                }
                c->SetLayer(o->layer());
                c->SetTag(o->tag());
                copies_[objectSlot[i]] = c;
                copies_[objectSlot[i] + 1] = ct;
                // Local values are already set; the transform joins the field pass only if its
                // kind has a way to copy further fields.
                if (kind && (kind->copy || (kind->read && kind->write))) pairs_.push_back({ot, ct, kind});
            }
            // Components first, fields after: a field may name any component of the copy.
            for (size_t i = 0; i < tree.size(); ++i) {
                GameObject* c = static_cast<GameObject*>(copies_[objectSlot[i]]);
                for (size_t k = 0; k < compCount(i); ++k) {
                    Component* oc = compAt(i, k);
                    // The transform was made together with its object, and its copy is already in
                    // the table.
                    if (oc == tree[i]->transform()) continue;
                    Component* cc = nullptr;
                    const ComponentType* type = FindType(registry, *oc);
                    if (type && type->create) {
                        cc = type->create(c);
                    } else {
                        // Clearing the type sends the component down the CloneInto path and tells
                        // the field pass to skip copy, write and read for it, even if the class is
                        // registered without a create function.
                        type = nullptr;
                        cc = oc->CloneInto(c);
                        if (!cc)
                            Log::Error(std::string("Instantiate: the component type ") + typeid(*oc).name() +
                                           " is not registered; the copy goes without it",
                                       oc);
                    }
                    // A failed copy is stored as null but gets no pair, so the field pass never
                    // sees it.
                    copies_[objectSlot[i] + 1 + k] = cc;
                    if (cc) pairs_.push_back({oc, cc, type});
                }
            }
            FieldBag bag;
            // By now copies_ is complete, so two components that refer to each other both find
            // their copies.
            for (const Pair& p : pairs_) {
                if (p.type && p.type->copy) {
                    p.type->copy(*p.original, *p.copy, *this);  // declared fields: member by member
                } else if (p.type && p.type->read && p.type->write) {
                    // Asset indexes and keys belong to one component, so the bag is emptied for
                    // each. The list of outside objects is not, and its numbers stay valid
                    // throughout.
                    bag.Clear();
                    FieldWriter writer(&bag, *this);
                    p.type->write(*p.original, writer);
                    // The reader uses the same Cloner as the writer, which lets it decode the
                    // numbers Encode produced.
                    FieldReader reader(&bag, *this);
                    p.type->read(*p.copy, reader);
                }
                // The enabled flag is handled apart from the fields. A registered type knows
                // whether it is a behaviour; for one copied by CloneInto only a dynamic cast can
                // tell.
                if (p.type ? p.type->isBehaviour : dynamic_cast<const Behaviour*>(p.original) != nullptr) {
                    auto* ob = static_cast<const Behaviour*>(p.original);
                    auto* cb = p.copy->objectKind() == ObjectKind::Behaviour ? static_cast<Behaviour*>(p.copy) : nullptr;
                    if (cb && cb->enabled() != ob->enabled())
                        cb->SetEnabled(ob->enabled());
                }
                if (p.original == wanted) wantedCopy = p.copy;
            }
            // The root's transform is always in slot 1, and it may have no pair, so the loop can
            // miss it.
            if (wanted && wanted == original->transform()) wantedCopy = static_cast<Component*>(copies_[1]);
        } catch (...) {
            // Children hang below the root, so destroying it takes the partial tree along.
            if (GameObject* g = root.Get()) Object::DestroyImmediate(g);
            Log::Exception(std::current_exception(), original);
            return nullptr;
        }
        GameObject* out = root.Get();
        // Activation comes last, after fields and enabled flags are set. The reference is read
        // again afterwards, so a copy destroyed during activation is returned as null.
        if (out) out->SetActive(original->activeSelf());
        return root.Get();
    }

    // Turns a reference into a number that Resolve can undo. A target in slot 3 is written as 3;
    // the first outside target is written as -1 and the second as -2. Outside targets are not
    // looked up for repeats, so each reference adds an entry.
    void Encode(const Object* target, json& out) override {
        if (!target || target->IsDestroyed()) {
            out = nullptr;
            return;
        }
        if (int64_t slot = SlotOf(target); slot >= 0) {
            out = slot;
            return;
        }
        outside_.emplace_back(const_cast<Object*>(target));
        out = -int64_t(outside_.size());
    }

    // The direct route for types with a copy function: the same rules as Encode followed by
    // Resolve, without the numbers in between.
    Object* Map(const Object* target) const override {
        if (!target || target->IsDestroyed()) return nullptr;
        if (int64_t slot = SlotOf(target); slot >= 0) return copies_[size_t(slot)];
        return const_cast<Object*>(target);
    }

    Object* Resolve(const json& v) const override {
        if (v.is_null()) return nullptr;
        if (!v.is_number_integer()) throw TemplateError("a copied reference is malformed");
        int64_t i = v.get<int64_t>();
        if (i >= 0) {
            if (size_t(i) >= copies_.size()) throw TemplateError("a copied reference is out of range");
            return copies_[size_t(i)];
        }
        // Undoes Encode: -2 gives -1 + 2 = 1, the second outside object.
        size_t k = size_t(-1 - i);
        if (k >= outside_.size()) throw TemplateError("a copied reference is out of range");
        return outside_[k].Get();
    }

private:
    // The multiplication spreads differences between addresses into the high bits, and the shift
    // keeps only as many as the table length needs.
    size_t Hash(const Object* o) const {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(o)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    int64_t SlotOf(const Object* o) const {
        // The empty test must come before Hash: until Clone sets up the table, shift_ is 64, and
        // shifting a 64-bit value that far is undefined.
        if (!o || index_.empty()) return -1;
        const size_t mask = index_.size() - 1;
        // Walks on from the hashed place, wrapping at the end, just as the insertion did. Meeting
        // a free entry proves the address was never added.
        for (size_t h = Hash(o);; h = (h + 1) & mask) {
            if (index_[h].first == o) return index_[h].second;
            if (!index_[h].first) return -1;
        }
    }
    // The last kind looked up, by class: copies repeat the same few classes.
    const ComponentType* FindType(const ComponentRegistry& registry, const Object& o) {
        const std::type_info* info = &typeid(o);
        for (auto& m : typeMemo_)
            if (m.first == info) return m.second;
        const ComponentType* t = registry.Find(*info);
        // Null results are remembered too, so an unregistered class is not searched for again
        // while it stays here. The four places are reused in turn: a fifth class replaces the
        // first.
        typeMemo_[memoNext_] = {info, t};
        memoNext_ = (memoNext_ + 1) % typeMemo_.size();
        return t;
    }

    // The parent is set first because world poses are turned into local ones relative to it.
    // Suppose the original has local x 2 and world x 5, and the new parent sits at x 10, unrotated
    // and unscaled: keeping the world position gives local x -5, otherwise local x stays 2 and the
    // copy lands at 12.
    static void Place(const GameObject* o, GameObject* c, Transform* parent, bool worldPositionStays,
                      const Vector3* position, const Quaternion* rotation) {
        const Transform* ot = o->transform();
        Transform* ct = c->transform();
        if (parent) ct->SetParent(parent, false);
        ct->SetLocalScale(ot->localScale());
        // An explicit pose takes priority over worldPositionStays and is in world space, even
        // under a parent.
        if (position) {
            ct->SetPositionAndRotation(*position, *rotation);
        } else if (parent && !worldPositionStays) {
            ct->SetLocalPosition(ot->localPosition());
            ct->SetLocalRotation(ot->localRotation());
        } else {
            ct->SetPositionAndRotation(ot->position(), ot->rotation());
        }
    }

    struct Pair {
        const Component* original;
        Component* copy;
        const ComponentType* type;  // null: copied by CloneInto
    };
    std::vector<Pair> pairs_;
    std::vector<Object*> slots_;
    std::vector<Object*> copies_;
    std::vector<std::pair<const Object*, int64_t>> index_;  // hashed by address; a power of two long
    int shift_ = 64;
    std::array<std::pair<const std::type_info*, const ComponentType*>, 4> typeMemo_{};
    size_t memoNext_ = 0;
    // Held as Ref, so an outside object destroyed during the copy resolves to null instead of a
    // dangling pointer.
    std::vector<Ref<Object>> outside_;
};

bool Usable(const Object* original) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return false;
    }
    if (original->IsDestroyed()) {
        Log::Error("Instantiate: the object to copy has been destroyed");
        return false;
    }
    return true;
}

}  // namespace

// Without a parent the copy takes the original's world pose, whatever worldPositionStays says.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!Usable(original)) return nullptr;
    return Cloner().Clone(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!Usable(original)) return nullptr;
    // The addresses are of this function's own parameters, which live until Clone returns. The
    // false has no effect, since the explicit pose is tested first.
    return Cloner().Clone(original, parent, false, &position, &rotation);
}

namespace detail {
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays,
                                const Vector3* position, const Quaternion* rotation) {
    if (!Usable(original)) return nullptr;
    // The object is what gets copied, so a component without one gives Clone nothing to start
    // from.
    if (!original->gameObject()) {
        Log::Error("Instantiate: the component to copy has no object");
        return nullptr;
    }
    Cloner cloner;
    cloner.wanted = original;
    // A transform is taken from the copied object directly, so this path does not need wantedCopy.
    if (original == original->gameObject()->transform()) {
        GameObject* go = cloner.Clone(original->gameObject(), parent, worldPositionStays, position, rotation);
        return go ? go->transform() : nullptr;
    }
    GameObject* go = cloner.Clone(original->gameObject(), parent, worldPositionStays, position, rotation);
    if (!go) return nullptr;
    // Null when the component itself could not be copied, or when its copy was destroyed during
    // activation.
    return cloner.wantedCopy.Get();
}
}  // namespace detail

}  // namespace engine
