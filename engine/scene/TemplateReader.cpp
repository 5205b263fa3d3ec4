/*
 * Parses template and scene documents and builds live object trees from them. ParseEnvelope checks
 * size, nesting, format and version before a document is accepted. Builder then works in two
 * passes: the first creates all objects and components and records their ids, the second reads the
 * component fields, so a reference may point forward or into another root. Until Keep or Activate
 * is called the Builder owns the roots and destroys them when an error unwinds it. Scene roots
 * stay inactive until both passes are over.
 */
#include "engine/scene/TemplateReader.h"

#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/TemplateError.h"

namespace engine {

using nlohmann::json;

namespace {

// The parser itself is not recursive, but the trees we walk are; refuse absurd nesting before parsing.
void CheckNesting(std::string_view bytes) {
    // Counts brackets outside strings only, and objects and lists alike: {"a":[{}]} reaches a
    // depth of 3.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it are still text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > TemplateReader::kMaxJsonDepth)
                throw TemplateError("the document is nested more than " +
                                    std::to_string(TemplateReader::kMaxJsonDepth) + " levels deep");
        } else if (c == ']' || c == '}') {
            // Surplus closing brackets may take the depth below zero; that is left for the parser
            // to reject.
            --depth;
        }
    }
}

// The order matters: size and nesting are checked on the raw bytes, so an oversized or too deep
// document is refused before any tree is allocated for it.
json ParseEnvelope(std::string_view bytes, std::string_view format, const char* what) {
    if (bytes.size() > TemplateReader::kMaxBytes)
        throw TemplateError(std::string("the ") + what + " is larger than 64 MiB");
    CheckNesting(bytes);
    json doc;
    try {
        doc = json::parse(bytes.begin(), bytes.end());
    } catch (const json::exception& e) {
        throw TemplateError(std::string("the ") + what + " is not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw TemplateError(std::string("the ") + what + " is not a JSON object");
    auto f = doc.find("format");
    if (f == doc.end() || !f->is_string() || f->get_ref<const std::string&>() != format)
        throw TemplateError(std::string("not ") + (what[0] == 'o' ? "an " : "a ") + what + " (format is not \"" +
                            std::string(format) + "\")");
    auto v = doc.find("version");
    // Only a JSON integer passes, so a version written as 1.0 or "1" is refused whatever kVersion
    // is.
    if (v == doc.end() || !v->is_number_integer() || v->get<int64_t>() != TemplateReader::kVersion)
        throw TemplateError(std::string("unsupported ") + what + " version (this reader reads version " +
                            std::to_string(TemplateReader::kVersion) + ")");
    return doc;
}

// Holds the state of one build. Call Root for each root, then ReadFields once, then Activate or
// Keep. With a holder the roots go below it; without one they are treated as scene roots.
class Builder final : public ReferenceResolver {
public:
    Builder(Scene* scene, Transform* holder) : scene_(scene), holder_(holder) {}

    // Cleans up after a build that threw: destroying the roots takes their children along. A root
    // that is already gone reads as null through its Ref.
    ~Builder() override {
        if (!done_)
            for (auto& r : roots_)
                if (GameObject* g = r.Get()) Object::DestroyImmediate(g);
    }

    GameObject* Root(const json& node, std::string_view defaultName) {
        return Object(node, nullptr, 0, defaultName);
    }

    // Runs after all roots exist, because Resolve can only find ids that were recorded while the
    // objects were made. Whatever a reader throws leaves here as a TemplateError that names the
    // object and component.
    void ReadFields() {
        for (auto& p : pending_) {
            FieldReader reader(p.fields, *this, {});
            try {
                p.type->read(*p.component, reader);
            } catch (const TemplateError& e) {
                Fail(p.component->gameObject(), "component '" + p.type->name + "': " + e.what());
            } catch (const std::exception& e) {
                Fail(p.component->gameObject(), "component '" + p.type->name + "': " + e.what());
            } catch (...) {
                Fail(p.component->gameObject(), "component '" + p.type->name + "': its field reader failed");
            }
        }
    }

    void Activate() {
        // Set before the first callback can run, so an exception during wake-up no longer makes
        // the destructor tear down the tree.
        done_ = true;
        // Each Ref is read just before use, since the callbacks of an earlier root may destroy a
        // later one.
        for (size_t i = 0; i < roots_.size(); ++i)
            if (GameObject* g = roots_[i].Get()) g->SetActive(rootActive_[i]);
    }
    void Keep() { done_ = true; }

    // Leaves out roots destroyed in the meantime, so the result can be shorter than the document's
    // list.
    std::vector<GameObject*> roots() const {
        std::vector<GameObject*> out;
        for (auto& r : roots_)
            if (r) out.push_back(r.Get());
        return out;
    }

    engine::Object* Resolve(const json& v) const override {
        if (v.is_null()) return nullptr;
        if (v.is_object()) {
            auto r = v.find("ref");
            // "ref" must be the only member: {"ref": 7} resolves, while {"ref": 7, "x": 1} falls
            // through to the error below.
            if (r != v.end() && r->is_number_integer() && v.size() == 1) {
                auto it = ids_.find(r->get<int64_t>());
                if (it == ids_.end())
                    throw TemplateError("no object or component has the id " + std::to_string(r->get<int64_t>()));
                return it->second;
            }
        }
        throw TemplateError("expected null or {\"ref\": <id>}");
    }

private:
    // `fields` points into the JSON document and is null when the component has none, so the
    // document must stay alive and unchanged until ReadFields is done.
    struct Pending {
        Component* component;
        const ComponentType* type;
        const json* fields;
    };

    // The path from the document's root, for messages.
    std::string PathOf(const GameObject* go) const {
        std::string path;
        // The walk ends below the holder, which keeps the holder's name out of messages. For Title
        // under Panel the path grows from "Title" to "Panel/Title".
        const GameObject* stop = holder_ ? holder_->gameObject() : nullptr;
        for (const GameObject* g = go; g && g != stop; g = g->parentObject())
            path = path.empty() ? g->name() : g->name() + "/" + path;
        return path;
    }

    [[noreturn]] void Fail(const GameObject* at, const std::string& message) const {
        if (!at) throw TemplateError(message);
        throw TemplateError("object '" + PathOf(at) + "': " + message);
    }

    // Null means that the key is absent. A key with the value null still gives a pointer, so
    // "layer": null is reported as a wrong kind and not taken as missing.
    static const json* Member(const json& node, const char* key) {
        auto it = node.find(key);
        return it == node.end() ? nullptr : &*it;
    }

    // Objects, transforms and components share one set of ids for the whole document, so a
    // component may not reuse the id of its object. The id is optional; without it nothing can
    // refer to the target.
    void Id(const json& node, engine::Object* target, const GameObject* at) {
        const json* id = Member(node, "id");
        if (!id) return;
        if (!id->is_number_integer() || id->get<int64_t>() < 1) Fail(at, "\"id\" must be an integer of 1 or more");
        if (!ids_.emplace(id->get<int64_t>(), target).second)
            Fail(at, "the id " + std::to_string(id->get<int64_t>()) + " is used twice");
    }

    static bool Floats(const json* v, size_t n, float* out) { return detail::ReadFloatList(*v, n, out); }

    // Builds one object and then its subtree, depth first: transform, components, children.
    // Pending field reads are queued in that same order.
    GameObject* Object(const json& node, Transform* parent, int depth, std::string_view defaultName) {
        // Errors found before the object exists are reported at its parent; from Id(node, go, go)
        // on they name the object itself.
        const GameObject* at = parent ? parent->gameObject() : nullptr;
        if (!node.is_object()) Fail(at, "an object must be a JSON object");
        // A root has depth 0, so kMaxObjectDepth levels of children are still accepted below it.
        if (depth > TemplateReader::kMaxObjectDepth)
            Fail(at, "objects are nested more than " + std::to_string(TemplateReader::kMaxObjectDepth) + " deep");
        // Counts across all roots of the document, not per root.
        if (++count_ > TemplateReader::kMaxObjects)
            throw TemplateError("more than " + std::to_string(TemplateReader::kMaxObjects) + " objects");

        // The object's own "name" wins, then defaultName, then "GameObject". Children get no
        // default from their parent, and an explicit empty name is kept.
        std::string name = defaultName.empty() ? "GameObject" : std::string(defaultName);
        if (const json* n = Member(node, "name")) {
            if (!n->is_string()) Fail(at, "\"name\" must be a string");
            name = n->get<std::string>();
        }
        bool active = true;
        if (const json* a = Member(node, "active")) {
            if (!a->is_boolean()) Fail(at, "\"active\" of '" + name + "' must be true or false");
            active = a->get<bool>();
        }
        const json* tr = Member(node, "transform");
        if (tr && !tr->is_object()) Fail(at, "\"transform\" of '" + name + "' must be an object");
        // The plain Transform is used unless the document names another registered transform kind.
        const ComponentType* kind = ComponentRegistry::Instance().Find(std::type_index(typeid(Transform)));
        if (tr) {
            if (const json* t = Member(*tr, "type")) {
                if (!t->is_string()) Fail(at, "the transform type of '" + name + "' must be a string");
                kind = ComponentRegistry::Instance().Find(t->get_ref<const std::string&>());
                if (!kind || !kind->isTransform)
                    Fail(at, "unknown transform kind '" + t->get<std::string>() + "' on '" + name + "'");
            }
        }

        // The transform is made first because GameObject::Create takes it over. If that fails
        // there is no object yet, so the parent is named.
        std::unique_ptr<Transform> made;
        try {
            made = kind->createTransform();
        } catch (const std::exception& e) {
            Fail(parent ? parent->gameObject() : nullptr, "transform '" + kind->name + "': " + e.what());
        } catch (...) {
            Fail(parent ? parent->gameObject() : nullptr, "transform '" + kind->name + "' could not be made");
        }
        GameObject* go = GameObject::Create(name, std::move(made));
        if (parent) {
            // Parented before the active flag is set and before components are added, so a child
            // already sits below an inactive ancestor when its components are created.
            go->transform()->SetParent(parent, false);
            go->SetActive(active);
        } else if (holder_) {
            // Recorded before anything later can throw, so that the destructor finds the root.
            roots_.emplace_back(go);
            rootActive_.push_back(active);
            go->transform()->SetParent(holder_, false);
            go->SetActive(active);
        } else {
            // Scene roots wake up together once the whole scene is built.
            roots_.emplace_back(go);
            // The document's flag is only remembered here; Activate applies it at the end.
            rootActive_.push_back(active);
            go->SetActive(false);
            if (scene_ && go->scene() != scene_) SceneManager::MoveGameObjectToScene(go, scene_);
        }
        // The object's own id; the transform takes a separate one from its "transform" member
        // further down.
        Id(node, go, go);

        if (const json* l = Member(node, "layer")) {
            if (!l->is_number_integer() || l->get<int64_t>() < 0 || l->get<int64_t>() > 31)
                Fail(go, "\"layer\" must be an integer from 0 to 31");
            go->SetLayer(int(l->get<int64_t>()));
        }
        if (const json* t = Member(node, "tag")) {
            if (!t->is_string()) Fail(go, "\"tag\" must be a string");
            go->SetTag(t->get<std::string>());
        }

        if (tr) {
            Transform* t = go->transform();
            float f[4];
            if (const json* p = Member(*tr, "position")) {
                if (!Floats(p, 3, f)) Fail(go, "transform \"position\" must be [x, y, z]");
                t->SetLocalPosition(Vector3(f[0], f[1], f[2]));
            }
            // "rotation" wins when both are given, and "euler" is then not even checked.
            if (const json* r = Member(*tr, "rotation")) {
                if (!Floats(r, 4, f)) Fail(go, "transform \"rotation\" must be [x, y, z, w]");
                t->SetLocalRotation(Quaternion(f[0], f[1], f[2], f[3]));
            } else if (const json* e = Member(*tr, "euler")) {
                if (!Floats(e, 3, f)) Fail(go, "transform \"euler\" must be [x, y, z]");
                t->SetLocalEulerAngles(Vector3(f[0], f[1], f[2]));
            }
            if (const json* s = Member(*tr, "scale")) {
                if (!Floats(s, 3, f)) Fail(go, "transform \"scale\" must be [x, y, z]");
                t->SetLocalScale(Vector3(f[0], f[1], f[2]));
            }
            Id(*tr, t, go);
            const json* fields = Member(*tr, "fields");
            if (fields && !fields->is_object()) Fail(go, "transform \"fields\" must be an object");
            // Queued even when "fields" is missing, so the reader still runs with null. A kind
            // without a reader ignores its fields.
            if (kind->read) pending_.push_back({t, kind, fields});
        }

        if (const json* comps = Member(node, "components")) {
            if (!comps->is_array()) Fail(go, "\"components\" must be a list");
            for (const json& cn : *comps) {
                if (!cn.is_object()) Fail(go, "a component must be a JSON object");
                const json* tn = Member(cn, "type");
                if (!tn || !tn->is_string()) Fail(go, "a component needs a \"type\" string");
                const std::string& typeName = tn->get_ref<const std::string&>();
                const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
                if (!type) Fail(go, "unknown component type '" + typeName + "'");
                if (type->isTransform) Fail(go, "'" + typeName + "' is a transform kind, not a component");
                Component* c = nullptr;
                try {
                    c = type->create(go);
                } catch (const TemplateError&) {
                    throw;
                } catch (const std::exception& e) {
                    Fail(go, "component '" + typeName + "': " + e.what());
                } catch (...) {
                    Fail(go, "component '" + typeName + "' could not be made");
                }
                if (!c) Fail(go, "a component of type '" + typeName + "' could not be added");
                Id(cn, c, go);
                if (const json* en = Member(cn, "enabled")) {
                    if (!en->is_boolean()) Fail(go, "\"enabled\" of '" + typeName + "' must be true or false");
                    // Set while the object is asleep. On a component that is not a Behaviour the
                    // value is checked but has no effect.
                    if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(en->get<bool>());
                }
                const json* fields = Member(cn, "fields");
                if (fields && !fields->is_object()) Fail(go, "\"fields\" of '" + typeName + "' must be an object");
                if (type->read) pending_.push_back({c, type, fields});
            }
        }

        if (const json* children = Member(node, "children")) {
            if (!children->is_array()) Fail(go, "\"children\" must be a list");
            // The empty default name makes an unnamed child a "GameObject".
            for (const json& child : *children) Object(child, go->transform(), depth + 1, {});
        }
        return go;
    }

    Scene* scene_;
    Transform* holder_;
    std::vector<Ref<GameObject>> roots_;
    // Runs parallel to roots_: entry i is the active flag that the document gives root i. The two
    // must grow together.
    std::vector<bool> rootActive_;
    std::unordered_map<int64_t, engine::Object*> ids_;
    std::vector<Pending> pending_;
    size_t count_ = 0;
    bool done_ = false;
};

}  // namespace

json TemplateReader::ParseTemplate(std::string_view bytes) {
    json doc = ParseEnvelope(bytes, kTemplateFormat, "object template");
    auto root = doc.find("root");
    if (root == doc.end() || !root->is_object()) throw TemplateError("the object template has no \"root\" object");
    return doc;
}

json TemplateReader::ParseScene(std::string_view bytes) {
    json doc = ParseEnvelope(bytes, kSceneFormat, "scene");
    auto roots = doc.find("roots");
    if (roots == doc.end() || !roots->is_array()) throw TemplateError("the scene has no \"roots\" list");
    return doc;
}

GameObject* TemplateReader::BuildTemplate(const json& document, Transform* holder, std::string_view defaultName) {
    auto root = document.find("root");
    // Checked again because the document is passed in separately and need not come from
    // ParseTemplate.
    if (root == document.end() || !root->is_object()) throw TemplateError("the object template has no \"root\" object");
    // Below an active holder the new components could wake up before their fields are read.
    if (holder && holder->gameObject()->activeInHierarchy())
        throw TemplateError("templates are built under an inactive holder");
    Builder b(nullptr, holder);
    GameObject* go = b.Root(*root, defaultName);
    b.ReadFields();
    // Last, since a throw from either pass must still destroy the half-built tree. Unlike Activate
    // it wakes nothing.
    b.Keep();
    return go;
}

std::vector<GameObject*> TemplateReader::BuildScene(
    const json& document, Scene* scene, const std::function<void(const std::vector<GameObject*>&)>& beforeActivation) {
    auto roots = document.find("roots");
    if (roots == document.end() || !roots->is_array()) throw TemplateError("the scene has no \"roots\" list");
    Builder b(scene, nullptr);
    // All roots are built before any field is read, so components of one root can refer to objects
    // in another.
    for (const json& r : *roots) b.Root(r, {});
    b.ReadFields();
    // Runs while the roots are still asleep and still owned by the Builder: if the callback
    // throws, they are destroyed.
    if (beforeActivation) beforeActivation(b.roots());
    b.Activate();
    // Collected anew, because wake-up callbacks may have destroyed roots that the callback was
    // given.
    return b.roots();
}

}  // namespace engine
