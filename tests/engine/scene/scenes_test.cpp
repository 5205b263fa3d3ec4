/*
 * Checks how scenes are loaded, replaced, added and unloaded, from packaged files and from
 * bundles. The fixture writes two scene files and collects load and unload events in one list,
 * while the recorder components log their callbacks in another. Comparing both lists with exact
 * sequences fixes the order of the steps as well as the result. Asynchronous work advances only
 * when a test calls Step, so progress can be checked frame by frame. Tests clear both lists after
 * their preparation, so that only the operation in question is left in them.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/SceneLoader.h"

using namespace engine;
using namespace scene_test;
using Strings = std::vector<std::string>;

namespace {

// Has no "name" of its own; the loaded scene is still called "First", after its file.
const char* kFirstScene = R"({
  "format": "krel-scene", "version": 1,
  "roots": [
    {"name": "Controller", "components": [{"type": "Recorder", "fields": {"label": "controller"}}]},
    {"name": "Temp", "components": [{"type": "Recorder", "fields": {"label": "temp"}}]}
  ]
})";

class ScenesTest : public SceneFixture {
protected:
    // The files must be written under Scenes/ with the .scene.json ending, and the streaming path
    // set, before a scene can be found by its bare name.
    void SetUp() override {
        SceneFixture::SetUp();
        dir.Write("Scenes/First.scene.json", kFirstScene);
        dir.Write("Scenes/Scenes_Login.scene.json", kLoginScene);
        Application::SetStreamingAssetsPath(dir.str());
        // Both handlers add to the same list, so the order between an unload and the load that
        // caused it stays visible.
        loadedHandle = SceneManager::sceneLoaded().Add([this](Scene* s, LoadSceneMode m) {
            events.push_back("loaded " + s->name() + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
        unloadedHandle =
            SceneManager::sceneUnloaded().Add([this](Scene* s) { events.push_back("unloaded " + s->name()); });
    }
    // Bundles go before the engine does, and the path set in SetUp is reset at the end so that
    // later tests do not look into a deleted folder.
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        SceneFixture::TearDown();
        Application::ResetForTests();
    }
    static std::vector<std::string> LoadedNames() {
        std::vector<std::string> out;
        for (Scene* s : SceneManager::loadedScenes()) out.push_back(s->name());
        return out;
    }

    TempDir dir;
    std::vector<std::string> events;
    EventHandle loadedHandle = 0, unloadedHandle = 0;
};

// The first scene has two roots with opposite fates: the controller is made persistent and has to
// survive, while the other one has to be destroyed with its scene.
TEST_F(ScenesTest, SingleLoadOverFramesReplacesScenesAndKeepsPersistentObjects) {
    Scene* first = SceneLoader::LoadScene("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    EXPECT_EQ(LoadedNames(), Strings{"First"});
    ASSERT_EQ(first->rootCount(), 2);
    GameObject* controller = first->GetRootGameObjects()[0];
    Ref<GameObject> temp(first->GetRootGameObjects()[1]);
    DontDestroyOnLoad(controller);
    // Lets callbacks still due for the first scene run, then drops them, so both lists start empty
    // for the replacement.
    Step();
    Calls().clear();
    events.clear();

    auto op = SceneLoader::LoadSceneAsync("Scenes_Login", LoadSceneMode::Single);
    ASSERT_TRUE(op);
    int completed = 0;
    op->OnCompleted([&](AsyncOperation*) { ++completed; });
    // The value before the first step is recorded too, which is the 0.0 at the head of the
    // expected list.
    std::vector<float> progress{op->progress()};
    // The limit of 10 keeps a load that does not finish from hanging the test. In practice three
    // steps are taken: progress goes from 0 to 0.3, then 0.9, then 1.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        EXPECT_EQ(LoadedNames(), Strings{"First"});  // nothing changes before activation
        Step();
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.3f, 0.9f, 1.0f}));
    EXPECT_EQ(completed, 1);

    Scene* login = op->scene();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->name(), "Scenes_Login");
    EXPECT_EQ(SceneManager::GetActiveScene(), login);
    EXPECT_EQ(LoadedNames(), Strings{"Scenes_Login"});
    EXPECT_FALSE(temp);
    // Wrapped in a Ref so that a destroyed controller fails here instead of being read through a
    // dangling pointer on the next line.
    ASSERT_TRUE(Ref<GameObject>(controller));
    EXPECT_EQ(controller->scene()->name(), "DontDestroyOnLoad");
    // The old scene went before the new objects woke; the load was announced last.
    EXPECT_EQ(Calls(), (Strings{"temp:OnDestroy", "loginRoot:Awake", "loginRoot:OnEnable", "camera:Awake",
                                "camera:OnEnable"}));
    EXPECT_EQ(events, (Strings{"unloaded First", "loaded Scenes_Login single"}));

    auto roots = login->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "LoginRoot");
    EXPECT_EQ(roots[1]->name(), "Camera");
    // A reference between roots of one scene file.
    auto* canvas = roots[0]->transform()->GetChild(0)->GetComponent<PanelView>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->target.Get(), roots[1]);
    EXPECT_EQ(GameObject::Find("LoginRoot/Canvas"), canvas->gameObject());
}

TEST_F(ScenesTest, AdditiveLoadWaitsForActivationAndUnloadsAsAnOperation) {
    Scene* first = SceneLoader::LoadScene("First");
    ASSERT_NE(first, nullptr);
    events.clear();
    auto op = SceneLoader::LoadSceneAsync("Scenes_Login", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Holds the load at the point just before its objects are created. Six steps are twice what a
    // free load needs, yet progress stays at 0.9 and the scene is not listed.
    op->SetAllowSceneActivation(false);
    Step(0.125, 6);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(SceneManager::GetSceneByName("Scenes_Login"), nullptr);
    op->SetAllowSceneActivation(true);
    // Everything else is already done, so a single step after the release completes the load.
    Step();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(LoadedNames(), (Strings{"First", "Scenes_Login"}));
    EXPECT_EQ(SceneManager::GetActiveScene(), first);  // additive loads leave the active scene
    EXPECT_EQ(events, Strings{"loaded Scenes_Login additive"});

    events.clear();
    // The unload is only requested here: the scene stays listed and its event is not sent until
    // the next step.
    auto unload = SceneLoader::UnloadSceneAsync("Scenes_Login");
    ASSERT_TRUE(unload);
    EXPECT_FALSE(unload->isDone());
    EXPECT_EQ(LoadedNames(), (Strings{"First", "Scenes_Login"}));
    Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(LoadedNames(), Strings{"First"});
    EXPECT_EQ(events, Strings{"unloaded Scenes_Login"});
    EXPECT_EQ(GameObject::Find("Camera"), nullptr);

    // Refusals: not loaded, the persistent scene, the last scene.
    EXPECT_FALSE(SceneLoader::UnloadSceneAsync("Scenes_Login"));
    // Uses the overload that takes a scene, as the persistent one is refused whatever its name.
    EXPECT_FALSE(SceneLoader::UnloadSceneAsync(SceneManager::persistentScene()));
    EXPECT_FALSE(SceneLoader::UnloadSceneAsync("First"));
    EXPECT_TRUE(log->HasPart("is the last loaded scene"));
    EXPECT_EQ(LoadedNames(), Strings{"First"});
}

TEST_F(ScenesTest, MissingCorruptAndForeignScenesChangeNothing) {
    Scene* first = SceneLoader::LoadScene("First");
    ASSERT_NE(first, nullptr);
    // The first 120 characters end in the middle of the document, so the file exists but cannot be
    // parsed.
    dir.Write("Scenes/Broken.scene.json", std::string(kLoginScene).substr(0, 120));
    dir.Write("Scenes/Foreign.scene.json", R"({"format":"krel-template","version":1,"root":{}})");
    // The first root is fine and the second names an unknown component, so the failure comes after
    // "A" could already have been built. The last check of the test looks for it.
    dir.Write("Scenes/BadType.scene.json",
              R"({"format":"krel-scene","version":1,"roots":[{"name":"A"},{"components":[{"type":"Nope"}]}]})");
    dir.Write("Outside.scene.json", kLoginScene);  // reachable only by a path in the name
    Step();
    Calls().clear();
    events.clear();

    struct Case {
        const char* name;
        const char* message;
    };
    // The first three names find no file at all; the other three find one and fail on its content,
    // each with its own message.
    for (const Case& c : {Case{"Nowhere", "cannot be loaded"}, Case{"../Outside", "cannot be loaded"},
                          Case{"", "cannot be loaded"}, Case{"Broken", "not valid JSON"},
                          Case{"Foreign", "not a scene"}, Case{"BadType", "unknown component type 'Nope'"}}) {
        // Names the failing case in the output, since all six share the same two checks.
        SCOPED_TRACE(c.name);
        log->Clear();
        EXPECT_EQ(SceneLoader::LoadScene(c.name), nullptr);
        EXPECT_TRUE(log->HasPart(c.message));
    }
    EXPECT_FALSE(SceneLoader::CanLoadScene("../Outside"));
    EXPECT_EQ(SceneLoader::PackagedScenePath("../Outside"), "");

    // Asynchronous: an unknown scene gives no operation; a corrupt one completes without a scene.
    EXPECT_FALSE(SceneLoader::LoadSceneAsync("Nowhere"));
    // The file is there, so an operation is handed out, and the damage only shows once it is read.
    // Callers must therefore check scene() as well as isDone().
    auto op = SceneLoader::LoadSceneAsync("Broken");
    ASSERT_TRUE(op);
    Step(0.125, 4);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->scene(), nullptr);

    EXPECT_EQ(LoadedNames(), Strings{"First"});
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    EXPECT_EQ(first->rootCount(), 2);
    EXPECT_TRUE(Calls().empty()) << testing::PrintToString(Calls());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(GameObject::Find("A"), nullptr);  // the half-built scene went away
}

// "First" exists both as a packaged file and in the bundle with different roots, so the name of
// the root that appears tells which source was used.
TEST_F(ScenesTest, LoadedSceneBundlesComeBeforePackagedFiles) {
    BundleArchiveWriter w("scenes_town.quorl3d");
    // Marks the archive as one that holds scenes, as opposed to ordinary assets.
    w.SetHoldsScenes(true);
    w.Add("Scenes/Town.scene", ClassId::SceneAsset,
          std::string_view(R"({"format":"krel-scene","version":1,"roots":[{"name":"TownRoot"}]})"));
    w.Add("First", ClassId::SceneAsset,
          std::string_view(R"({"format":"krel-scene","version":1,"roots":[{"name":"FromBundle"}]})"));
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir.str() + "/scenes_town.quorl3d", error)) << error;
    // Asked before the bundle is loaded, to show that it is the bundle that makes the scene
    // available.
    EXPECT_FALSE(SceneLoader::CanLoadScene("Town"));
    AssetBundle* bundle = AssetBundle::LoadFromFile(dir.str() + "/scenes_town.quorl3d");
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(SceneLoader::CanLoadScene("Town"));
    // Being loadable and being in the build are separate answers: a scene that comes from a bundle
    // is only the former.
    EXPECT_FALSE(SceneLoader::IsSceneInBuild("Town"));

    Scene* town = SceneLoader::LoadScene("Town");
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->name(), "Town");
    // The path is the archive name, a colon and the full asset name, while the scene's own name is
    // just "Town".
    EXPECT_EQ(town->path(), "scenes_town.quorl3d:Scenes/Town.scene");
    EXPECT_NE(GameObject::Find("TownRoot"), nullptr);
    Scene* first = SceneLoader::LoadScene("First", LoadSceneMode::Additive);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(GameObject::Find("FromBundle"), nullptr);

    // Once the bundle is closed its scenes can no longer be found by name, even though Town was
    // loaded from it before.
    bundle->Unload(false);
    EXPECT_FALSE(SceneLoader::CanLoadScene("Town"));
}

}  // namespace
