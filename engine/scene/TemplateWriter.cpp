/*
 * Turns live object trees into JSON in two passes. Constructing a Writer numbers the objects and
 * components under the roots; its recursive Object method then builds the nodes, passing the
 * Writer itself to FieldWriter as the encoder for references. Because numbering is finished before
 * any node is built, a field can refer to an object that comes later in the document. Both public
 * functions keep this order and wrap the result in the envelope whose constants TemplateReader
 * holds.
 */
#include "engine/scene/TemplateWriter.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateReader.h"

namespace engine {

using nlohmann::json;

namespace {

class Writer final : public ReferenceEncoder {
public:
    explicit Writer(const std::vector<GameObject*>& roots) {
        int64_t next = 1;
        for (GameObject* r : roots)
            for (GameObject* go : r->Subtree(true)) {
                // Ids start at 1 and run on across roots: an object with a transform and one more
                // component takes 1, 2 and 3, and the next object takes 4. The transform has to be
                // among components(), since Object looks its id up with at().
                ids_.emplace(go, next++);
                for (Component* c : go->components()) ids_.emplace(c, next++);
            }
    }

    void Encode(const Object* target, json& out) override {
        // A destroyed target becomes null without a warning, and this test must stay ahead of the
        // name() call below.
        if (!target || target->IsDestroyed()) {
            out = nullptr;
            return;
        }
        auto it = ids_.find(target);
        if (it == ids_.end()) {
            Log::Warning("TemplateWriter: a reference to '" + target->name() +
                         "' outside the written objects is written as null");
            out = nullptr;
            return;
        }
        out = json{{"ref", it->second}};
    }

    // Recurses once per level of children. An exception at any depth abandons the whole document,
    // so no partial tree is returned.
    json Object(const GameObject* go) {
        const ComponentRegistry& registry = ComponentRegistry::Instance();
        json node = json::object();
        node["id"] = ids_.at(go);
        node["name"] = go->name();
        node["active"] = go->activeSelf();
        node["layer"] = go->layer();
        node["tag"] = go->tag();

        const Transform* t = go->transform();
        const ComponentType* kind = registry.Find(*t);
        if (!kind || !kind->isTransform)
            throw TemplateError("object '" + go->name() + "': the transform kind " + typeid(*t).name() +
                                " is not registered");
        json tr = json::object();
        tr["type"] = kind->name;
        tr["id"] = ids_.at(t);
        Vector3 p = t->localPosition(), s = t->localScale();
        Quaternion r = t->localRotation();
        tr["position"] = json::array({p.x, p.y, p.z});
        tr["rotation"] = json::array({r.x, r.y, r.z, r.w});
        tr["scale"] = json::array({s.x, s.y, s.z});
        if (kind->write) {
            json fields = json::object();
            // The kind's write callback fills `fields` through this writer, so the object is moved
            // into the node only afterwards.
            FieldWriter w(fields, *this);
            kind->write(*t, w);
            tr["fields"] = std::move(fields);
        }
        node["transform"] = std::move(tr);

        json comps = json::array();
        for (const Component* c : go->components()) {
            // The transform already has its own node; without this skip, the isTransform test
            // below would throw for it.
            if (c == t) continue;
            const ComponentType* type = registry.Find(*c);
            if (!type || type->isTransform)
                throw TemplateError("object '" + go->name() + "': the component type " + typeid(*c).name() +
                                    " is not registered");
            json cn = json::object();
            cn["type"] = type->name;
            cn["id"] = ids_.at(c);
            if (auto* b = dynamic_cast<const Behaviour*>(c)) cn["enabled"] = b->enabled();
            if (type->write) {
                json fields = json::object();
                FieldWriter w(fields, *this);
                type->write(*c, w);
                cn["fields"] = std::move(fields);
            }
            comps.push_back(std::move(cn));
        }
        // An empty list is left out, as are empty children; the reader's format treats both keys
        // as optional.
        if (!comps.empty()) node["components"] = std::move(comps);

        json children = json::array();
        for (const Transform* ct : t->children()) children.push_back(Object(ct->gameObject()));
        if (!children.empty()) node["children"] = std::move(children);
        return node;
    }

private:
    // Filled by the constructor and only read afterwards, so ids hold for one document.
    std::unordered_map<const engine::Object*, int64_t> ids_;
};

}  // namespace

json TemplateWriter::WriteTemplate(const GameObject* root) {
    if (!root || root->IsDestroyed()) throw TemplateError("TemplateWriter: the object is null or destroyed");
    std::vector<GameObject*> roots{const_cast<GameObject*>(root)};
    Writer w(roots);
    json doc = json::object();
    doc["format"] = TemplateReader::kTemplateFormat;
    doc["version"] = TemplateReader::kVersion;
    doc["root"] = w.Object(root);
    return doc;
}

json TemplateWriter::WriteScene(const std::vector<GameObject*>& roots, std::string_view name) {
    // All roots are checked first because the Writer constructor dereferences each one.
    for (GameObject* r : roots)
        if (!r || r->IsDestroyed()) throw TemplateError("TemplateWriter: a scene root is null or destroyed");
    Writer w(roots);
    json doc = json::object();
    doc["format"] = TemplateReader::kSceneFormat;
    doc["version"] = TemplateReader::kVersion;
    if (!name.empty()) doc["name"] = name;
    json list = json::array();
    for (GameObject* r : roots) list.push_back(w.Object(r));
    doc["roots"] = std::move(list);
    return doc;
}

}  // namespace engine
