/*
 * Keeps a tree of collider boxes in step with the transforms, answers ray queries from it and
 * works out trigger contacts once per fixed step. Registering or changing a collider only marks
 * its entry dirty; Sync, run at the start of each ray query and fixed step, rebuilds the shapes
 * and boxes. The tree narrows the candidates, then the shape math decides. An entry's slot number
 * is also its id in the tree, so an entry keeps its slot while registered. In a step, handlers run
 * after all contacts are worked out, because they may register, unregister or destroy colliders.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformChanges.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeMath.h"

namespace engine {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Checks every field whatever the shape's kind, so a NaN in a field that the kind does not use
// rejects the shape too.
bool Finite(const ColliderShape& s) {
    return Finite(s.center) && Finite(s.halfExtents) && std::isfinite(s.radius) && Finite(s.p0) && Finite(s.p1) &&
           std::isfinite(s.rotation.x) && std::isfinite(s.rotation.y) && std::isfinite(s.rotation.z) &&
           std::isfinite(s.rotation.w);
}
AabbTree::Box ToBox(const Bounds& b) { return {b.min(), b.max()}; }
}  // namespace

PhysicsWorld& PhysicsWorld::Instance() {
    // Never destroyed: colliders of objects that outlive statics still unregister.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

void PhysicsWorld::Hook() {
    FrameLoop& loop = FrameLoop::Instance();
    // Registration calls this each time, but the step hook is added once per loop generation; a
    // second hook would run every fixed step twice.
    if (hookedGeneration_ == loop.resetGeneration()) return;
    hookedGeneration_ = loop.resetGeneration();
    // A reset dropped every hook and every object: what is left of contacts is stale.
    contacts_.clear();
    loop.onFixedUpdate.Add([] { PhysicsWorld::Instance().FixedStep(); });
}

void PhysicsWorld::Register(Collider* c) {
    // SIZE_MAX marks a collider that is not registered, which makes a repeated call harmless. A
    // freed slot is reused before the array grows. No shape is computed here: the dirty entry gets
    // its shape and tree box at the next Sync.
    if (c->worldSlot_ != SIZE_MAX) return;
    Hook();
    size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = entries_.size();
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    e = Entry{};
    e.collider = c;
    e.order = c->order_;
    e.dirty = true;
    c->worldSlot_ = slot;
    anyDirty_ = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    size_t slot = c->worldSlot_;
    if (slot == SIZE_MAX) return;
    Entry& e = entries_[slot];
    // The box must leave the tree before the entry is reset, since the reset forgets the proxy and
    // a reused slot would then answer for the old box.
    if (e.proxy != AabbTree::kNull) tree_.Remove(e.proxy);
    e = Entry{};
    free_.push_back(slot);
    c->worldSlot_ = SIZE_MAX;
    // Its contacts end now, so that no stay or enter is left hanging.
    std::vector<Contact> ended;
    // The contacts are moved out of the map before any handler runs: a handler may unregister
    // another collider, which erases from this same map and could invalidate the iterator. Erasing
    // first also makes FixedStep drop this pair's pending enter and stay events.
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        Collider* a = it->second.a.Raw();
        Collider* b = it->second.b.Raw();
        // Pointers only: a collider's contacts leave before it does, so none here is stale.
        if (a == c || b == c) {
            ended.push_back(std::move(it->second));
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    for (Contact& k : ended) {
        Collider* a = k.a.Get();
        Collider* b = k.b.Get();
        if (a && b) {
            SendTrigger(TriggerEvent::Exit, a, b);
            // The first handler may have destroyed either collider, so both are looked up again.
            if (k.a.Get() && k.b.Get()) SendTrigger(TriggerEvent::Exit, b, a);
        }
    }
}

void PhysicsWorld::ShapeChanged(Collider* c) {
    if (c->worldSlot_ == SIZE_MAX) return;
    entries_[c->worldSlot_].dirty = true;
    anyDirty_ = true;
}

// Recomputes the shape and its box in the tree. A collider with no shape or a non-finite one
// leaves the tree but stays registered, and comes back once a later update yields a usable shape.
void PhysicsWorld::UpdateEntry(Entry& e) {
    ColliderShape s;
    bool ok = e.collider->GetWorldShape(s) && Finite(s);
    e.hasShape = ok;
    if (!ok) {
        if (e.proxy != AabbTree::kNull) {
            tree_.Remove(e.proxy);
            e.proxy = AabbTree::kNull;
        }
        return;
    }
    e.shape = s;
    AabbTree::Box box = ToBox(shape_math::ShapeBounds(s));
    // The id is the slot, found by pointer distance, so `e` must be an element of `entries_` and
    // not a copy.
    if (e.proxy == AabbTree::kNull) e.proxy = tree_.Insert(box, int32_t(&e - entries_.data()));
    else tree_.Move(e.proxy, box);
}

void PhysicsWorld::Sync() {
    // Read before the walk: if a transform changes the mark during it, the stored value differs
    // from the current one and the next Sync walks again.
    uint64_t mark = detail::LastTransformChangeMark();
    if (!anyDirty_ && mark == syncedMark_) return;
    for (Entry& e : entries_) {
        if (!e.collider) continue;
        const Matrix4x4& m = e.collider->transform()->localToWorldMatrix();
        // A moved transform somewhere makes the walk visit all entries, but only those whose own
        // matrix bits changed are recomputed. A difference in bits alone, such as 0 against -0,
        // costs one needless update.
        if (!e.dirty && std::memcmp(&m, &e.matrix, sizeof(Matrix4x4)) == 0) continue;
        e.matrix = m;
        e.dirty = false;
        UpdateEntry(e);
    }
    syncedMark_ = mark;
    anyDirty_ = false;
}

void PhysicsWorld::LogOnce(std::string_view message, const std::source_location& where) {
    // One line per calling site and frame: a query in a per-frame callback does not flood the log.
    static std::unordered_map<std::string, int64_t> last;
    // The column keeps two queries on one line apart. The message is not part of the key, so a
    // second, different fault from the same site in the same frame is not logged.
    std::string key = std::string(where.file_name()) + ":" + std::to_string(where.line()) + ":" +
                      std::to_string(where.column());
    int64_t frame = Time::frameCount();
    auto it = last.find(key);
    if (it != last.end() && it->second == frame) return;
    last[key] = frame;
    Log::Error(std::string(message) + " (" + where.file_name() + ":" + std::to_string(where.line()) + ")");
}

bool PhysicsWorld::CheckRay(Vector3 origin, Vector3 direction, float maxDistance, const char* what,
                            const std::source_location& where) {
    const char* fault = nullptr;
    // The first fault found is the one reported. The zero test is on the squared length, so
    // directions shorter than about 1e-12 count as zero. An infinite distance passes, as the
    // default kInfinity requires; NaN needs its own test because `NaN < 0` is false.
    if (!Finite(origin)) fault = "the origin is not finite";
    else if (!Finite(direction)) fault = "the direction is not finite";
    else if (direction.sqrMagnitude() < 1e-24f) fault = "the direction is zero";
    else if (std::isnan(maxDistance)) fault = "the distance is not a number";
    else if (maxDistance < 0) fault = "the distance is negative";
    if (!fault) return true;
    LogOnce(std::string(what) + ": " + fault + ", no hit", where);
    return false;
}

bool PhysicsWorld::Accepts(const Entry& e, int32_t mask, bool triggers) const {
    if (!e.hasShape) return false;
    const Collider* c = e.collider;
    if (!triggers && c->isTrigger()) return false;
    int layer = c->gameObject()->layer();
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. A mask of 32 accepts layer 5 alone, as 1 << 5 is 32.
    return layer >= 0 && layer < 32 && (uint32_t(mask) & (1u << layer)) != 0;
}

namespace {
// A zero component becomes a signed infinity under IEEE arithmetic.
Vector3 Inverse(Vector3 d) { return {1.0f / d.x, 1.0f / d.y, 1.0f / d.z}; }
}  // namespace

bool PhysicsWorld::RayNearest(Vector3 origin, Vector3 direction, float maxDistance, int32_t mask, bool triggers,
                              RaycastHit& hit) {
    Sync();
    float best = maxDistance;
    const Entry* bestEntry = nullptr;
    Vector3 bestNormal;
    // Each accepted hit lowers `best`, which is also the limit for the next shape test. `hit` is
    // left untouched when nothing is found.
    tree_.Ray(origin, Inverse(direction), best, [&](int32_t id) {
        const Entry& e = entries_[size_t(id)];
        if (!Accepts(e, mask, triggers)) return;
        float t;
        Vector3 n;
        if (!shape_math::RayShape(origin, direction, best, e.shape, t, n)) return;
        // An equal distance goes to the older collider, so the result does not depend on the
        // tree's visiting order. With order 4 hit at 6, order 2 at 6 replaces it and order 9 at 6
        // does not. The first hit needs no comparison, so one exactly at maxDistance counts.
        if (bestEntry && (t > best || (t == best && e.order > bestEntry->order))) return;
        best = t;
        bestEntry = &e;
        bestNormal = n;
    });
    if (!bestEntry) return false;
    hit.collider = bestEntry->collider;
    hit.distance = best;
    hit.point = origin + direction * best;
    hit.normal = bestNormal;
    return true;
}

void PhysicsWorld::RayAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t mask, bool triggers,
                          std::vector<RaycastHit>& out) {
    Sync();
    out.clear();
    float limit = maxDistance;
    tree_.Ray(origin, Inverse(direction), limit, [&](int32_t id) {
        const Entry& e = entries_[size_t(id)];
        if (!Accepts(e, mask, triggers)) return;
        float t;
        Vector3 n;
        // Tests against the full distance, since farther hits are wanted as well.
        if (!shape_math::RayShape(origin, direction, maxDistance, e.shape, t, n)) return;
        out.push_back(RaycastHit{e.collider, origin + direction * t, n, t});
    });
    auto before = [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->order_ < b.collider->order_;
    };
    // A ray crosses few colliders: an insertion sort (stable, like the merge sort) needs no scratch buffer.
    if (out.size() <= 64) {
        for (size_t i = 1; i < out.size(); ++i)
            for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
        return;
    }
    std::stable_sort(out.begin(), out.end(), before);
}

bool PhysicsWorld::HasBody(Entry& e) {
    // `step_` is raised before the first lookup, so a new entry's 0 never matches and its body is
    // looked up on first use.
    if (e.bodyStep != step_) {
        e.bodyStep = step_;
        e.hasBody = e.collider->attachedRigidbody() != nullptr;
    }
    return e.hasBody;
}

void PhysicsWorld::FixedStep() {
    Sync();
    ++step_;
    candidates_.clear();
    // Gathers pairs by box alone, with the trigger first. For triggers of order 3 and 7, the pair
    // is kept when 3 is the one asking and skipped when 7 is.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& t = entries_[i];
        if (!t.collider || !t.hasShape || !t.collider->isTrigger()) continue;
        tree_.Query(ToBox(shape_math::ShapeBounds(t.shape)), [&](int32_t id) {
            if (size_t(id) == i) return;
            const Entry& o = entries_[size_t(id)];
            // Two triggers meet once, from the older one.
            if (o.collider->isTrigger() && o.order < t.order) return;
            candidates_.emplace_back(uint32_t(i), uint32_t(id));
        });
    }
    struct Event {
        TriggerEvent kind;
        Ref<Collider> a, b;
        uint64_t key;
    };
    std::vector<Event> events;
    for (auto [i, j] : candidates_) {
        Entry& a = entries_[i];
        Entry& b = entries_[j];
        // A contact needs a rigid body on at least one side.
        if (!HasBody(a) && !HasBody(b)) continue;
        if (!shape_math::Overlap(a.shape, b.shape)) continue;
        uint64_t key = PairKey(a.order, b.order);
        // A new key means enter, a known one stay, and the stamp shows that the pair was met in
        // this step. A pair overlapping in steps 5 and 6 but not in 7 gives enter, stay, and then
        // exit, because its stamp is still 6.
        auto [it, fresh] = contacts_.try_emplace(key);
        it->second.seen = step_;
        if (fresh) {
            it->second.a = a.collider;
            it->second.b = b.collider;
        }
        events.push_back(Event{fresh ? TriggerEvent::Enter : TriggerEvent::Stay, it->second.a, it->second.b, key});
    }
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->second.seen != step_) {
            events.push_back(Event{TriggerEvent::Exit, it->second.a, it->second.b, it->first});
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    // Handlers may disable, destroy or move anything: each event checks that its contact still stands.
    for (Event& ev : events) {
        // An exit's contact has already left the map, so only enter and stay are checked against
        // it. The checks repeat between the two calls because the first side's handlers may end
        // the contact or destroy a collider.
        if (ev.kind != TriggerEvent::Exit && !contacts_.contains(ev.key)) continue;
        if (!ev.a.Get() || !ev.b.Get()) continue;
        SendTrigger(ev.kind, ev.a.Get(), ev.b.Get());
        if (ev.kind != TriggerEvent::Exit && !contacts_.contains(ev.key)) continue;
        if (!ev.a.Get() || !ev.b.Get()) continue;
        SendTrigger(ev.kind, ev.b.Get(), ev.a.Get());
    }
}

void PhysicsWorld::SendTrigger(TriggerEvent event, Collider* self, Collider* other) {
    GameObject* go = self->gameObject();
    // An object on its way out hears nothing more; the other side still hears the exit.
    if (!go || go->destroying()) return;
    Ref<Collider> otherRef(other);
    // The handlers as they stand now; each is checked again before its call.
    Ref<Behaviour> local[8];
    std::vector<Ref<Behaviour>> more;
    size_t count = 0;
    // Handlers are collected before any is called, so one that adds or removes components cannot
    // disturb the walk. The first eight need no heap storage; the ninth, k = 8, is `more[0]`.
    go->ForEachComponent([&](Component* c) {
        if (c->objectKind() != ObjectKind::Behaviour) return;
        auto* b = static_cast<Behaviour*>(c);
        if (!dynamic_cast<TriggerHandler*>(b)) return;
        if (count < 8) local[count] = b;
        else more.emplace_back(b);
        ++count;
    });
    for (size_t k = 0; k < count; ++k) {
        Behaviour* b = k < 8 ? local[k].Get() : more[k - 8].Get();
        // An earlier handler may have destroyed or disabled this one, or destroyed the other
        // collider, which ends the delivery.
        if (!b || !b->isActiveAndEnabled()) continue;
        Collider* o = otherRef.Get();
        if (!o) return;
        auto* h = dynamic_cast<TriggerHandler*>(b);
        FrameLoop::Guarded(b, [&] {
            switch (event) {
                case TriggerEvent::Enter: h->OnTriggerEnter(o); break;
                case TriggerEvent::Stay: h->OnTriggerStay(o); break;
                case TriggerEvent::Exit: h->OnTriggerExit(o); break;
            }
        });
    }
}

}  // namespace engine
