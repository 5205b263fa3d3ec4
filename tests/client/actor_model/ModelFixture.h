/*
 * Builds a world in which tests load content the way packaged content is loaded: templates are
 * written as JSON sources, packed into named bundles, and only then read back by the code under
 * test. A test derives from the fixture and moves everything forward by stepping the loop, with
 * Frames for a fixed number of steps or Until for a condition. The classes under test keep static
 * state that outlives a single test, so Forget clears it on the way in and on the way out. Run
 * lets a test look at the same state from the script side.
 */
#pragma once
// Dolls, bubbles and scene dolls over real bundles: two small character models, the render-camera template and
// the three bubble templates packed as content, the built-in materials, a started Lua host and the camera module.
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "client/actor/Actor/ActorComponents.h"
#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Bubble/BubbleInfo.h"
#include "client/actor/Model/DollControl.h"
#include "client/actor/Model/ModelComponents.h"
#include "client/actor/Model/RTCameraCtrl.h"
#include "client/actor/Model/ShowCharacterModel.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/MapScene/MapSceneComponents.h"
#include "client/startup/Client/ProjectLayers.h"
#include "client/ui/BaseWidget/AddGUIOverlayShader.h"
#include "client/ui/UIManager.h"
#include "client/ui/UITools.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasTypes.h"
#include "tests/client/script/LuaClientFixture.h"

namespace krel::test {

class ModelFixture : public LuaClientFixture {
protected:
    // The order carries the setup: layers and component types are registered before any template
    // that names them is loaded, the sources are written before PackScripts packs them, and the
    // built-in resources are in place before the script host starts.
    void SetUp() override {
        LuaClientFixture::SetUp();
        KrelGame::ProjectLayers::Apply();
        engine::RegisterCanvasTypes();
        RegisterActorComponents();
        RegisterModelComponents();
        RegisterMapSceneComponents();
        // Clears statics that an earlier test in the same process may have left, so this test
        // doesn't depend on which tests ran before it.
        Forget();
        WriteModel("m01");
        WriteModel("m02");
        // The one model without a RootBuff node, which makes the head mark fall back to Name_01.
        WriteModel("m03", false);
        sources.Write("rtcamera/RTCamera.prefab", R"({"format": "krel-template", "version": 1, "root": {"id": 1,
            "name": "RTCamera", "components": [{"type": "Camera", "id": 2}]}})");
        WriteBubbles();
        // Each bundle takes a whole folder, so the folder names here must match the path prefixes
        // given to sources.Write. A template written outside these folders is not packed.
        PackScripts({{"Main.lua", "function Main() end"}}, nlohmann::json::parse(R"({"bundles": [
            {"name": "m01", "assets": [{"folder": "models/m01"}]},
            {"name": "m02", "assets": [{"folder": "models/m02"}]},
            {"name": "m03", "assets": [{"folder": "models/m03"}]},
            {"name": "rtcamera", "assets": [{"folder": "rtcamera"}]},
            {"name": "bubbles", "assets": [{"folder": "bubbles"}]}]})"));
        // The built-in materials and interface canvas, as the deployment has them.
        const std::filesystem::path res = std::filesystem::path(engine::Application::streamingAssetsPath()) / "Resources";
        // copy_file doesn't create directories, so the target folder has to exist first.
        // create_directories accepts one that is already there.
        std::filesystem::create_directories(res / "Material");
        // overwrite_existing lets the copy run again over files from an earlier test, where
        // copy_file would otherwise report an error. It also brings back a material that a test
        // has deleted.
        for (const char* m : {"UI_NoAlpha", "GameTownTitleGray", "DefaultGray", "MatOverlay"})
            std::filesystem::copy_file(SourceDir() + "/sample/packaged/Resources/Material/" + m + ".mat",
                                       res / "Material" / (std::string(m) + ".mat"),
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(res / "GameBase");
        std::filesystem::copy_file(SourceDir() + "/sample/packaged/Resources/GameBase/UICanvas.prefab",
                                   res / "GameBase/UICanvas.prefab", std::filesystem::copy_options::overwrite_existing);
        MakeLuaManager()->InitStart();
        ASSERT_TRUE(manager->HasState());
        // The render camera is loaded synchronously: content preloads it, as the scripts do at start.
        bool preloaded = false;
        // The callback writes to a local by reference, so the wait below has to end before SetUp
        // returns.
        KrelGame::Resource::ResourceModule::LoadPrefabAsync("RTCamera", [&](engine::Object*) { preloaded = true; }, true);
        ASSERT_TRUE(Until([&] { return preloaded; }));
        Frames(2);
    }
    // The error log is printed only for a failed test, which keeps passing runs quiet. Forget runs
    // before the base TearDown, and the layer names applied in SetUp are dropped last.
    void TearDown() override {
        if (::testing::Test::HasFailure())
            for (const std::string& m : (*log).Messages(engine::LogType::Error)) std::cerr << "log: " << m << "\n";
        // The time scale is global, so a test that changed it would otherwise alter the timing of
        // the next one.
        engine::Time::SetTimeScale(1);
        Forget();
        LuaClientFixture::TearDown();
        engine::LayerMask::ResetLayers();
    }
    // Static state survives the fixture object, so each class listed here needs its own reset. A
    // newly tested class with static members belongs in this list too, or its state leaks from
    // test to test.
    static void Forget() {
        ShowCharacterModel::ResetForTests();
        RTCameraCtrl::ResetForTests();
        DollControl::ResetForTests();
        BubbleInfo::ResetForTests();
        UITools::ResetForTests();
        AddGUIOverlayShader::ResetForTests();
        UIManager::ResetForTests();
        CameraModule::ResetForTests();
    }

    // A model with a hidden shadow, a box collider switched off and the head-mark nodes the tests ask for.
    void WriteModel(const std::string& name, bool rootBuff = true) {
        // The shadow and the collider start switched off on purpose: a test that later finds them
        // on knows that the code switched them on, not the template.
        std::string children = R"({"id": 9, "name": "Body"}, {"id": 10, "name": "Shadow", "active": false},
            {"id": 11, "name": "Name_01"},
            {"id": 13, "name": "Hit", "components": [{"type": "BoxCollider", "id": 14, "enabled": false}]})";
        // The optional child brings its own leading comma, so the array stays valid JSON with or
        // without it. WriteModel("m03", false) writes models/m03/m03.prefab with four children,
        // ids 9, 10, 11 and 13.
        if (rootBuff) children += R"(, {"id": 12, "name": "RootBuff"})";
        sources.Write("models/" + name + "/" + name + ".prefab",
                      R"({"format": "krel-template", "version": 1, "root": {"id": 1, "name": ")" + name +
                          R"(", "children": [)" + children + "]}}");
    }
    // Yields one JSON member without a comma, so the caller adds the separators. Rect(2) gives
    // "transform": {"type": "RectTransform", "id": 2}. The id must differ from the others in the
    // same template.
    static std::string Rect(int id) { return R"("transform": {"type": "RectTransform", "id": )" + std::to_string(id) + "}"; }
    void WriteBubbles() {
        // The text stops inside the quotes of the root's name, so each template goes on with its
        // own name and the closing quote.
        const std::string head = R"({"format": "krel-template", "version": 1, "root": {"id": 1, "name": ")";
        sources.Write("bubbles/UI_BubbleWord_Item.prefab",
                      head + R"(UI_BubbleWord_Item", )" + Rect(2) + R"(, "children": [{"id": 3, "name": "Node_Bubble", )" +
                          Rect(4) + R"(, "children": [{"id": 5, "name": "Image_BG", )" + Rect(6) +
                          R"(, "components": [{"type": "Image", "id": 7}], "children": [{"id": 8, "name": "Text_Word", )" +
                          Rect(9) + R"(, "components": [{"type": "RichLabel", "id": 10}]}]}]}]}})");
        sources.Write("bubbles/UI_BubblePlayerName_Item.prefab",
                      head + R"(UI_BubblePlayerName_Item", )" + Rect(2) +
                          R"(, "children": [{"id": 3, "name": "Node_Bubble", )" + Rect(4) +
                          R"(, "children": [{"id": 5, "name": "Text_UserName", )" + Rect(6) +
                          R"(, "components": [{"type": "RichLabel", "id": 7}]}]}]}})");
        // Outline and Shadow get different colours, red and blue, so a test can tell which effect
        // a stored colour was read from. The node names are the paths that the tests look up.
        sources.Write("bubbles/UI_BubbleInfo_Item.prefab",
                      head + R"(UI_BubbleInfo_Item", )" + Rect(2) + R"(, "children": [{"id": 3, "name": "Node_Bubble", )" +
                          Rect(4) + R"(, "children": [{"id": 5, "name": "Image_BubbleBG", )" + Rect(6) +
                          R"(, "components": [{"type": "Image", "id": 7}], "children": [
                          {"id": 8, "name": "Text_Title", )" + Rect(9) + R"(, "components": [{"type": "RichLabel", "id": 10},
                              {"type": "Outline", "id": 11, "fields": {"effectColor": [1, 0, 0, 1]}},
                              {"type": "Shadow", "id": 12, "fields": {"effectColor": [0, 0, 1, 1]}}]},
                          {"id": 13, "name": "Text_Message", )" + Rect(14) + R"(, "components": [{"type": "RichLabel", "id": 15}]},
                          {"id": 16, "name": "Image_Gray", )" + Rect(17) + R"(, "components": [{"type": "Image", "id": 18}]},
                          {"id": 19, "name": "RedMark", )" + Rect(20) + R"(}]}]}]}})");
    }

    // dt is the time of one step in seconds: Frames(5) moves the clock by half a second.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) loop().Step(dt);
    }
    // The wait is bounded, so a condition that never comes true ends in false instead of hanging.
    // Callers have to check the result.
    bool Until(const std::function<bool()>& done) { return loop().StepUntil(done, 20); }
    // Only the first result is returned, so a chunk that reports several values joins them with
    // "..". A chunk that returns nothing gives "(no result)", which shows up plainly in a failed
    // comparison.
    std::string Run(const std::string& chunk) {
        auto r = manager->Lua()->DoStringResults(chunk);
        return r.empty() ? "(no result)" : r[0].ToString();
    }
    // Null until the camera module has an instance, so tests that need the camera assert on it
    // first.
    engine::Camera* Cam() { return CameraModule::Instance() ? CameraModule::Instance()->GetCamera() : nullptr; }
};

}  // namespace krel::test
