/*
 * Turns template text into an inactive object tree and hands it out behind a shared pointer whose
 * last owner destroys it. LoadFile and the installed asset reader both end in Load, which parses
 * the bytes and builds the tree under one holder in a private scene. The holder has to be inactive
 * before anything is built below it, because TemplateReader refuses an active one.
 */
#include "engine/scene/Prototype.h"

#include <fstream>
#include <sstream>

#include "engine/content/AssetReaders.h"
#include "engine/content/AssetTypes.h"
#include "engine/content/ClassIds.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateReader.h"
#include "engine/core/Threads.h"

namespace engine {

namespace {

// Made directly, not through SceneManager::CreateScene, and never deleted, so the pointer that
// HolderScene gives out lasts until the process ends.
Scene& Hidden() {
    static Scene* scene = new Scene("Prototypes", -1);
    return *scene;
}

// One inactive holder for every prototype; made again if something destroyed it.
Transform* Holder() {
    static Ref<GameObject> holder;
    if (!holder) {
        GameObject* go = GameObject::Create("Prototypes");
        go->SetActive(false);
        SceneManager::MoveGameObjectToScene(go, &Hidden());
        holder = go;
    }
    return holder->transform();
}

}  // namespace

Scene* Prototype::HolderScene() { return &Hidden(); }

// True for the root of a prototype only: a child has a parent other than the holder, and the
// holder itself has no parent.
bool Prototype::IsPrototype(const GameObject* go) {
    return go && !go->IsDestroyed() && go->scene() == &Hidden() && go->parentObject() &&
           go->parentObject()->transform() == Holder();
}

std::shared_ptr<GameObject> Prototype::Load(std::string_view bytes, std::string_view defaultName) {
    nlohmann::json doc = TemplateReader::ParseTemplate(bytes);
    GameObject* root = TemplateReader::BuildTemplate(doc, Holder(), defaultName);
    // The deleter keeps a Ref and not the raw pointer, so a prototype that was already destroyed
    // by hand reads as null and is not destroyed twice.
    Ref<GameObject> ref(root);
    // The engine owns the object; the last owner destroys it unless someone did already. An owner let go on another
    // thread (a worker's job holding a template) leaves the destruction to the main thread.
    return std::shared_ptr<GameObject>(root, [ref](GameObject*) {
        if (!MainThreadQueue::IsOrClaimMainThread()) {
            MainThreadQueue::Instance().Post([ref] {
                if (GameObject* g = ref.Get()) Object::DestroyImmediate(g);
            });
            return;
        }
        if (GameObject* g = ref.Get()) Object::DestroyImmediate(g);
    });
}

std::shared_ptr<GameObject> Prototype::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TemplateError("cannot open the object template '" + path + "'");
    std::ostringstream s;
    s << in.rdbuf();
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept. The name then ends at the
    // first dot: "ui/Menu.v2.json" gives "Menu".
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    try {
        return Load(s.str(), name);
    } catch (const TemplateError& e) {
        throw TemplateError(path + ": " + e.what());
    }
}

void Prototype::InstallAssetReader() {
    AssetTypes::Register(std::type_index(typeid(GameObject)), ClassId::GameObject, ClassId::Object);
    AssetReaders::Register(ClassId::GameObject, [](AssetSource& src, std::string& error) -> std::shared_ptr<Object> {
        try {
            return Load(src.bytes, src.name);
        } catch (const TemplateError& e) {
            error = e.what();
            return nullptr;
        }
    });
}

}  // namespace engine
