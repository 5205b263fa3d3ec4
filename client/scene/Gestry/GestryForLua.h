#pragma once
// Named taps for the scripts: each hands its Lua function the scene object under the finger, seen from a
// camera the script chose.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/scene/Gestry/GYTapRecognizer.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class GestryForLua {
public:
    using ClickCallback = std::function<void(engine::GameObject*)>;

    static engine::Camera* mCam();
    static const std::map<std::string, std::shared_ptr<GYTapRecognizer>>& mTouches();

    // The camera of the scene object `cam` (none when it has no camera).
    static void SetMainCamera(engine::GameObject* cam);
    // Throws for a name already in use; nothing is registered then.
    static void AddClick(const std::string& name, ClickCallback luaFunction);
    static void RemoveClick(const std::string& name);
};
