#pragma once
// Creates and closes the client's panels: at most one live panel per path
// (a template name of the content bundles or a built-in resource path), each
// a separately sorted canvas with its own raycaster and Lua binding. The state
// is static, shared by every component of this type. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "client/script/Framework/Core/Manager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/ui/Camera.h"

namespace Tovrel {

class PanelManager : public Manager {
public:
    using Callback = std::function<void(engine::GameObject*)>;

    // The component on the persistent "_PanelManager" object (on `root` when given), made on first use.
    static PanelManager* GetInst(engine::GameObject* root = nullptr);
    // Destroys every recorded panel and forgets them; releases no template use.
    static void Clear();

    // The transform of the object tagged "GUIRoot" (the interface root is made on first use).
    static engine::Transform* Parent();
    static engine::Camera* UICamera();

    // All of these work on the shared static state, so any instance (or none) serves.
    // Script form: from the content bundles; calls func(self, panel) once made.
    static void CreatePanel(const std::string& path, const engine::lua::LuaFunction& func, const engine::lua::LuaTable& self);
    // Native form: from the built-in resources (`isLocal`) or the content bundles.
    static void CreatePanel(const std::string& path, Callback callback, bool isLocal);
    static void LoadPrefab(const std::string& path, Callback callback, bool isLocal);
    // The panel made from `prefab`, or null when refused (duplicate path, no template).
    static engine::GameObject* InstantiateObject(engine::GameObject* prefab, const std::string& path, const Callback& callback);
    static engine::GameObject* InstantiateObject(engine::GameObject* prefab, const std::string& path,
                                                 const engine::lua::LuaFunction& func,
                                                 const engine::lua::LuaTable& self);
    static void ClosePanelUI(engine::GameObject* panel) { ClosePanelUI(panel, false); }
    static void ClosePanelUI(engine::GameObject* panel, bool isLocal);

    // The last segment of a path, every ".quorl3d" removed.
    static std::string FullABNameToShortABName(const std::string& path);

    // The live panel of a path, and the path of a live panel ("" when none).
    static engine::GameObject* FindPanel(const std::string& path);
    static std::string PathOf(engine::GameObject* panel);
    static size_t PanelCount() { return m_PanelNameToObject.size(); }

    // Tests: forget the instance and the cached root.
    static void ResetForTests();

private:
    static bool IsRecorded(const std::string& path);
    static void Record(const std::string& path, engine::GameObject* panel);
    static void ReleaseDuplicateUse(const std::string& path, bool isLocal);

    static inline engine::Ref<PanelManager> m_instance;
    static inline engine::Ref<engine::Transform> parent;
    // Path -> live panel, and live panel (by instance id) -> path: the same pairs.
    static inline std::unordered_map<std::string, engine::Ref<engine::GameObject>> m_PanelNameToObject;
    static inline std::unordered_map<int32_t, std::string> m_PanelObjectToName;
};

}  // namespace Tovrel
