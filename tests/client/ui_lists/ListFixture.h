/*
 * Builds the scene that the list tests share and ties the Lua state's life to it. Setup runs the
 * base fixture first, then adds the event system and canvas, registers the components and binds a
 * started Lua state. Tests then either build objects in code or pass JSON made by the string
 * helpers to LoadPanel, and they read script results through Eval and Num. Teardown runs almost in
 * reverse, with the Lua state last.
 */
#pragma once
// A canvas with an event system, the list templates registered and a Lua
// state with the script binding, for the scroll lists.
#include <memory>
#include <string>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/KrelPrefabPool.h"
#include "client/script/Lua/LuaBinder.h"
#include "client/ui/UIManager.h"
#include "engine/lua/LuaState.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/ui/UiFixture.h"

namespace krel::test {

inline std::string Template(const std::string& root) {
    return R"({"format":"krel-template","version":1,"root":)" + root + "}";
}

// A rectangle object of a template: `fields` are its rect transform's.
inline std::string RectObject(const std::string& name, int id, const std::string& fields,
                              const std::string& rest = "") {
    // `rest` follows the transform as further members and brings its own keys but no leading
    // comma. With empty `fields` and `rest` the object still closes properly, its fields being an
    // empty pair of braces.
    return R"({"name":")" + name + R"(","transform":{"type":"RectTransform","id":)" + std::to_string(id) +
           R"(,"fields":{)" + fields + "}}" + (rest.empty() ? "" : "," + rest) + "}";
}

class ListFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A threshold of zero lets the smallest touch movement begin a drag, so tests can start
        // one with half a pixel.
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>()->SetPixelDragThreshold(0);
        canvas = MakeCanvas("C");
        RegisterUIComponents();
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        LuaBinder::Bind(*lua);
    }
    void TearDown() override {
        KrelGame::Resource::KrelPrefabPool::Clear();
        KrelGame::Resource::ResourceModule::ResetForTests();
        // A leftover stack entry means that some binding pushed a value without popping it. The
        // check needs the state alive, so it comes before the reset.
        EXPECT_EQ(lua->StackTop(), 0) << "the Lua stack is not balanced";
        UiFixture::TearDown();
        // The state outlives the scene, so components destroyed by the base teardown can still
        // give back their script references.
        lua.reset();
    }
    // Loads a panel template and places a copy on the canvas.
    engine::GameObject* LoadPanel(const std::string& json) {
        // The member keeps the loaded template alive until the next load or the fixture's end.
        proto = engine::Prototype::Load(json);
        engine::GameObject* go = engine::Instantiate(proto.get(), canvas->transform(), false);
        engine::Canvas::ForceUpdateCanvases();
        return go;
    }
    bool Eval(const std::string& chunk) {
        // The chunk must be an expression, since "return " is put before it. No result counts as
        // false.
        auto r = lua->DoStringResults("return " + chunk);
        return !r.empty() && r[0].ToBool();
    }
    double Num(const std::string& chunk) {
        auto r = lua->DoStringResults("return " + chunk);
        // Gives -1 when nothing comes back, which a test expecting a count of 0 will notice.
        return r.empty() ? -1 : r[0].ToNumber();
    }

    static constexpr double kFrame = 1.0 / 60;
    engine::Canvas* canvas = nullptr;
    std::shared_ptr<engine::GameObject> proto;
    std::unique_ptr<engine::lua::LuaState> lua;
};

}  // namespace krel::test
