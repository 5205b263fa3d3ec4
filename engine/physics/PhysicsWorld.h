#pragma once
// The enabled colliders, their world shapes in a bounding-volume tree, and the trigger contacts of the fixed
// steps. Engine use: code asks through Physics and the colliders. Main thread only.
#include <cstdint>
#include <source_location>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/AabbTree.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

class PhysicsWorld {
public:
    static PhysicsWorld& Instance();

    void Register(Collider* c);
    void Unregister(Collider* c);
    void ShapeChanged(Collider* c);
    // Brings every registered collider's shape up to date with its transform.
    void Sync();

    bool hitTriggers = true;

    // Checks a query's input; logs one error line per calling site and frame when it is bad.
    static bool CheckRay(Vector3 origin, Vector3 direction, float maxDistance, const char* what,
                         const std::source_location& where);
    static void LogOnce(std::string_view message, const std::source_location& where);

    // Nearest hit; `direction` is a unit vector.
    bool RayNearest(Vector3 origin, Vector3 direction, float maxDistance, int32_t mask, bool triggers,
                    RaycastHit& hit);
    // Every hit, nearest first, ties in creation order.
    void RayAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t mask, bool triggers,
                std::vector<RaycastHit>& out);

    // One fixed step of trigger contacts: enter, stay and exit.
    void FixedStep();
    enum class TriggerEvent { Enter, Stay, Exit };
    // Hands one contact event to every enabled trigger handler on `self`'s object.
    static void SendTrigger(TriggerEvent event, Collider* self, Collider* other);
    size_t contactCount() const { return contacts_.size(); }

private:
    PhysicsWorld() = default;
    struct Entry {
        Collider* collider = nullptr;  // null: a free slot
        ColliderShape shape;
        Matrix4x4 matrix;
        int32_t proxy = AabbTree::kNull;
        bool hasShape = false;
        bool dirty = true;
        uint64_t order = 0;
        // The rigid body, looked up once per fixed step.
        uint64_t bodyStep = 0;
        bool hasBody = false;
    };
    struct Contact {
        Ref<Collider> a, b;
        uint64_t seen = 0;
    };
    static uint64_t PairKey(uint64_t a, uint64_t b) { return a < b ? (a << 32) ^ b : (b << 32) ^ a; }
    bool Accepts(const Entry& e, int32_t mask, bool triggers) const;
    bool HasBody(Entry& e);
    void Hook();
    void UpdateEntry(Entry& e);

    std::vector<Entry> entries_;
    std::vector<size_t> free_;
    AabbTree tree_{0.1f};
    uint64_t syncedMark_ = 0;
    bool anyDirty_ = false;
    uint64_t step_ = 0;
    uint64_t hookedGeneration_ = UINT64_MAX;
    std::unordered_map<uint64_t, Contact> contacts_;
    std::vector<std::pair<uint32_t, uint32_t>> candidates_;  // scratch: entry slots of one step's pairs
};

}  // namespace engine
