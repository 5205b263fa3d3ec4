#pragma once
// A scene: a named set of root objects. Scenes are created and unloaded
// through SceneManager; an unloaded scene stays readable (isLoaded false).
#include <string>
#include <vector>

#include "engine/core/SlotList.h"

namespace engine {

class GameObject;
namespace detail {
struct RootSlot {
    size_t& operator()(const GameObject* go) const;
};
}  // namespace detail

class Scene {
public:
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    bool IsValid() const { return loaded_; }
    const std::string& path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const { return roots_.Items(); }

    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);

    std::string name_;
    std::string path_;
    int handle_;
    bool loaded_ = true;
    detail::SlotList<GameObject, detail::RootSlot> roots_;
};

}  // namespace engine
