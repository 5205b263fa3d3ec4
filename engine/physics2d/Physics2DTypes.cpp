/*
 * Ties the 2D collider types to their serialized field names and registers them by type name. Box
 * and circle describe their fields once through a generic visitor, after the shared base fields,
 * while the polygon spells out reading and writing by hand.
 */
#include "engine/physics2d/Physics2DTypes.h"

#include <nlohmann/json.hpp>

#include "engine/physics2d/Collider2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/TemplateError.h"

namespace engine {

template <class F, class C>
void DeclareCollider2DFields(F& field, C& c) {
    field("offset", c.offset_);
    field("isTrigger", c.isTrigger_);
}
template <class F, class C>
void DeclareBoxCollider2DFields(F& field, C& c) {
    DeclareCollider2DFields(field, c);
    field("size", c.size_);
}
template <class F, class C>
void DeclareCircleCollider2DFields(F& field, C& c) {
    DeclareCollider2DFields(field, c);
    field("radius", c.radius_);
}

// Paths are lists of [x, y] lists, a form the field reader has no overload for.
struct PolygonCollider2DFields {
    static void Read(PolygonCollider2D& c, const FieldReader& f) {
        // Starts from the current values, so a field that Read leaves alone keeps what the
        // collider had.
        Vector2 offset = c.offset();
        bool trigger = c.isTrigger();
        f.Read("offset", offset);
        f.Read("isTrigger", trigger);
        c.SetOffset(offset);
        c.SetIsTrigger(trigger);
        const nlohmann::json* raw = f.Raw("paths");
        // Without a paths value the collider keeps its present paths; offset and isTrigger are
        // already applied.
        if (!raw || raw->is_null()) return;
        auto bad = [] { throw TemplateError("PolygonCollider2D: field \"paths\" is not a list of point lists"); };
        if (!raw->is_array()) bad();
        std::vector<std::vector<Vector2>> paths;
        for (const auto& path : *raw) {
            if (!path.is_array()) bad();
            std::vector<Vector2> pts;
            for (const auto& p : path) {
                float xy[2];
                if (!detail::ReadFloatList(p, 2, xy)) bad();
                pts.emplace_back(xy[0], xy[1]);
            }
            paths.push_back(std::move(pts));
        }
        // Replaced only once the whole list has parsed, so a malformed point throws with the old
        // paths intact.
        c.paths_ = std::move(paths);
    }
    static void Write(const PolygonCollider2D& c, FieldWriter& f) {
        f.Write("offset", c.offset());
        f.Write("isTrigger", c.isTrigger());
        nlohmann::json paths = nlohmann::json::array();
        for (const auto& path : c.paths_) {
            nlohmann::json pts = nlohmann::json::array();
            // The braces build a two-element array because the first value is a number. A single
            // triangle is written as [[[0,0],[1,0],[0,1]]].
            for (Vector2 p : path) pts.push_back({p.x, p.y});
            paths.push_back(std::move(pts));
        }
        f.Raw("paths") = std::move(paths);
    }
};

void RegisterPhysics2DTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a nested call, such as from a collider's constructor,
    // returns at once.
    done = true;
    RegisterComponentFields<BoxCollider2D>("BoxCollider2D", [](auto& f, auto& c) { DeclareBoxCollider2DFields(f, c); });
    RegisterComponentFields<CircleCollider2D>("CircleCollider2D",
                                              [](auto& f, auto& c) { DeclareCircleCollider2DFields(f, c); });
    RegisterComponent<PolygonCollider2D>("PolygonCollider2D", FieldReadFn<PolygonCollider2D>(&PolygonCollider2DFields::Read),
                                         FieldWriteFn<PolygonCollider2D>(&PolygonCollider2DFields::Write));
}

// Registers during static initialization, ahead of the call in the Collider2D constructor when
// this runs first; whichever comes later does nothing.
const bool kPhysics2DTypesRegistered = (RegisterPhysics2DTypes(), true);

}  // namespace engine
