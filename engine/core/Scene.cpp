#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// A root keeps its place among the roots where a child keeps its place among its siblings.
size_t& detail::RootSlot::operator()(const GameObject* go) const { return detail::TransformSlot{}(go->transform()); }

void Scene::AddRoot(GameObject* go) {
    if (!roots_.Contains(go)) roots_.Add(go);
}

void Scene::RemoveRoot(GameObject* go) { roots_.Remove(go); }

}  // namespace engine
