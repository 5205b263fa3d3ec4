// The interface tools over packed sprite sheets: the last sprite request per image wins, button state sprites,
// gray and overlay materials, finders, captures, wide-screen metrics and the SDK component record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/scene/Gestry/Gestry.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "client/ui/BaseWidget/AddGUIOverlayShader.h"
#include "client/ui/RuntimeAtlas/UIImageStaticCtrl.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/UITools.h"
#include "engine/content/ImageDecoder.h"
#include "engine/content/Resources.h"
#include "engine/content/ScreenCapture.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "tests/client/content_loader/LoaderFixture.h"

namespace {

using engine::GameObject;
using engine::Image;

// Matched as a whole string by Tracebacks(), so a changed wording or an added blank in the chunk
// the tools send makes the count drop to zero.
constexpr const char* kTraceback = "Debug.LogError(debug.traceback())";

// Keeps the chunks the tools hand to the Lua host.
class RecordingLua : public LuaManager {
public:
    // Recording in place of running means the chunk needs no Lua state, and a test can count
    // afterwards what would have been executed.
    void DoString(const std::string& cmd) override { chunks.push_back(cmd); }
    std::vector<std::string> chunks;
};

// A hook atlas that only records what is routed to it.
class RecordingAtlas : public UIRuntimeAtlas {
public:
    // The base is not called, so a routed request ends here: the image keeps its sprite and
    // nothing is loaded. A name in routed therefore proves that the hook took the request.
    void SetSprite(Image* img, const std::string& spriteName) override { routed.push_back(spriteName); }
    std::vector<std::string> routed;
};

// Sets the client up for one test at a time. The tools, the overlay shader, the screen, the
// captures and the facade keep static state, so it is reset before and after a test; otherwise a
// pending sprite, a cached offset or a registered manager would carry over into the next one.
class UIToolsTest : public loadertest::LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        engine::RegisterCanvasTypes();
        UITools::ResetForTests();
        AddGUIOverlayShader::ResetForTests();
        engine::Screen::ResetForTests();
        engine::ScreenCapture::ResetForTests();
        // Registered under the name "LuaManager" so that the script chunks the tools send land in
        // this recorder, where Tracebacks() counts them.
        lua = GameObject::Create("GameManager")->AddComponent<RecordingLua>();
        AppFacade::Instance().AddManager("LuaManager", lua);
    }
    // Undoes the set-up from the top down: what this class added goes first, the base fixture
    // last. The resource root is moved off this fixture's folder, so a later test does not read
    // materials written here.
    void TearDown() override {
        UITools::ResetForTests();
        AddGUIOverlayShader::ResetForTests();
        engine::Resources::SetRoot("");
        engine::Screen::ResetForTests();
        engine::ScreenCapture::ResetForTests();
        AppFacade::ResetForTests();
        LoaderFixture::TearDown();
    }
    // The bundle module over the packed sheets "icons" (star, moon) and "faces" (sun, cloud).
    void StartContent() {
        Start();
        loader->LoadAssetDict();
    }
    // Loads a sprite by name to the end (its sheet stays cached).
    engine::Sprite* Preload(const std::string& name) {
        engine::Object* got = nullptr;
        // Kept apart from got because an answer may carry a null object; waiting on got alone
        // could not tell a failed load from one still under way.
        bool called = false;
        loader->LoadSprite(name, [&](engine::Object* o) { got = o; called = true; }, false);
        EXPECT_TRUE(StepUntil([&] { return called; }));
        // Gives null for a null answer as well as for an object that is not a sprite, which is why
        // callers assert on the result before relying on a cached sheet.
        return dynamic_cast<engine::Sprite*>(got);
    }
    // The marker for an image without a sprite keeps the comparisons textual: a failing check
    // prints both names, and a null sprite is not dereferenced.
    static std::string Shown(Image* img) { return img->sprite() ? img->sprite()->name() : std::string("<none>"); }
    size_t Tracebacks() const {
        size_t n = 0;
        // The comparison is a bool and adds 0 or 1, so other chunks the tools may send do not
        // disturb the count.
        for (const auto& c : lua->chunks) n += c == kTraceback;
        return n;
    }
    // Built-in resources in a folder of the test's own.
    void Resource(const std::string& relative, const std::string& text) {
        // May be called several times in one test; the files collect in the same folder and the
        // root stays the same. A later call can therefore supply a material that was missing at
        // first.
        resources.Write(relative, text);
        engine::Resources::SetRoot(resources.str());
    }

    // The component belongs to its GameObject; this is a plain pointer for reading the chunks
    // while the test runs.
    RecordingLua* lua = nullptr;
    // gtest builds a new fixture object for each test, so each one starts with a folder of its own
    // and no materials in it.
    krel::test::TempDir resources{"krel-uitools-res-"};
};

// Makes two requests answer in reverse order. "star" has to wait for its sheet while "sun" is
// cached and answers inside the call, so the older answer arrives when the image already belongs
// to the newer request. A superseded request must neither change the sprite nor run its callback,
// but it still has to lift the hiding.
TEST_F(UIToolsTest, TheLastRequestPerImageWinsWhateverOrderTheAnswersCome) {
    StartContent();
    ASSERT_NE(Preload("sun"), nullptr);  // "faces" answers at once from now on; "icons" is not loaded yet
    auto* img = GameObject::Create("Icon")->AddComponent<Image>();
    int calledA = 0, calledB = 0;
    UITools::SetImageSpriteWithCallback(img, "star", [&] { ++calledA; });
    EXPECT_FALSE(img->enabled()) << "hidden while loading";
    UITools::SetImageSpriteWithCallback(img, "sun", [&] { ++calledB; });
    EXPECT_EQ(Shown(img), "sun");
    EXPECT_EQ(calledB, 1);
    EXPECT_TRUE(img->enabled());
    // A's answer comes last: it only re-enables the image.
    img->SetEnabled(false);
    // The image was disabled by hand just before, so finding it enabled at the end can come only
    // from the late answer. The two extra frames leave room for a delayed delivery; without them
    // the unchanged sprite might just mean that the test looked too early.
    Settle();
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(Shown(img), "sun");
    EXPECT_EQ(calledA, 0);
    EXPECT_TRUE(img->enabled());
}

// Covers the short cut for a sprite that is already shown. Skipping the load is not enough: the
// request must also displace the older one for "star", or that answer would replace the sprite the
// caller asked for last.
TEST_F(UIToolsTest, TheSpriteAlreadyShownCallsBackAtOnceAndOutlivesAnOlderAnswer) {
    StartContent();
    auto tex = std::make_shared<engine::Texture2D>(2, 2);
    // Built by hand so that the image shows a name the loader does not know; the request below can
    // then be answered only by comparing it with the sprite on the image.
    auto ghost = engine::Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f});
    ghost->SetName("ghost");  // in no bundle: loading it would report an unknown sprite
    auto* img = GameObject::Create("Icon")->AddComponent<Image>();
    img->SetSprite(ghost);
    UITools::SetImageSpriteWithCallback(img, "star", nullptr);  // still on its way
    int called = 0;
    UITools::SetImageSpriteWithCallback(img, "ghost", [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(img->enabled());
    // A load of "ghost" would have left a "[LoadSprite]no this sprite" entry here, so the empty
    // list shows that the loader was not asked.
    EXPECT_TRUE(loaderLocator->errors.empty()) << "nothing was loaded for the sprite shown";
    Settle();
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(Shown(img), "ghost") << "the older request's answer must not replace the newer sprite";
}

// Follows the answers that have no sprite to set: one whose pending entry was cleared, and one for
// an unknown name. Both must enable the image again, since the request hid it and nothing else
// would bring it back.
TEST_F(UIToolsTest, AnswersAfterClearingOrWithoutASpriteOnlyEnableTheImage) {
    StartContent();
    auto* img = GameObject::Create("Icon")->AddComponent<Image>();
    UITools::SetImageSpriteWithCallback(img, "star", nullptr);
    // Entries are keyed by the image's instance id and hold the last requested name. at() throws
    // when there is no entry, so a request that was not recorded fails the test here.
    EXPECT_EQ(UITools::PendingSpriteNames().at(img->GetInstanceID()), "star");
    // Clearing forgets the request but does not stop the load. The answer still arrives, finds no
    // entry for the image, and so leaves the sprite alone.
    UITools::ClearCacheSprites();
    Settle();
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(Shown(img), "<none>");
    EXPECT_TRUE(img->enabled());

    UITools::SetImageSpriteWithCallback(img, "nothing", nullptr);
    // No frame is stepped after the request, so an unknown name is reported and answered inside
    // the call itself.
    EXPECT_EQ(loaderLocator->errors.back(), "[LoadSprite]no this sprite:nothing");
    EXPECT_EQ(Shown(img), "<none>");
    EXPECT_TRUE(img->enabled());

    // The loaded sprite and the go/sub-path form.
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    auto* childImg = child->AddComponent<Image>();
    // Root has no Image of its own, so the sprite can reach childImg only by following the
    // sub-path.
    UITools::SetImageSpriteGo(root, "moon", "Child");
    Settle();
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(Shown(childImg), "moon");
    // A sub-path that leads nowhere throws, unlike a null image, which is logged. Callers have to
    // handle the two cases differently.
    EXPECT_THROW(UITools::SetImageSpriteGo(root, "moon", "Missing"), std::invalid_argument);
}

// Separates the tools that report a null argument together with the script stack from those that
// quietly return false, null or an empty path. Script callers meet both kinds, so moving a tool
// from one group to the other changes what they see in the log.
TEST_F(UIToolsTest, NullImagesAndObjectsLogTheErrorAndTheScriptStack) {
    UITools::SetImageSpriteWithCallback(nullptr, "star", nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "ChangeImageSprite error: image is null"));
    // The sprite overload and the name overload each make their own report for a null image; the
    // cast here and the std::string in the next call pick them explicitly.
    EXPECT_FALSE(UITools::SetImageSprite(nullptr, static_cast<engine::Sprite*>(nullptr)));
    UITools::SetImageSprite(nullptr, std::string("star"));
    UITools::SetButtonSpriteState(nullptr, "star", 1);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "SetButtonSpriteState error: button gameobject is null"));
    UITools::SetGrayImageGo(nullptr, true, "");
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "Go为空"));
    // One per reporting call so far: the callback form, the two SetImageSprite overloads, the
    // button state and the gray image of an object.
    EXPECT_EQ(Tracebacks(), 5u);
    EXPECT_FALSE(UITools::SetGrayImageType(nullptr, true));
    EXPECT_FALSE(UITools::SetGrayGraphic(nullptr, true, ""));
    UITools::UseOverlayMat(nullptr);
    EXPECT_EQ(UITools::GetTransPath(static_cast<GameObject*>(nullptr)), "");
    EXPECT_EQ(UITools::GetComponentInChildren(nullptr, "Image"), nullptr);
    // Still five after the quiet group, so none of those calls sent a traceback.
    EXPECT_EQ(Tracebacks(), 5u);
}

// Requests sprites for single button states and checks that an answer writes its own slot and
// leaves the others as they were. The button must use the SpriteSwap transition; with any other
// one the request is refused before a load starts.
TEST_F(UIToolsTest, ButtonStateSpritesFillOneSlotAndNeedSpriteSwap) {
    StartContent();
    auto* go = GameObject::Create("Btn");
    auto* btn = go->AddComponent<engine::Button>();
    btn->SetTransition(engine::Selectable::Transition::SpriteSwap);
    UITools::SetButtonSpriteState(go, "star", int32_t(UITools::ButtonSpriteState::Pressed));
    Settle();
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    ASSERT_NE(btn->spriteState().pressedSprite, nullptr);
    EXPECT_EQ(btn->spriteState().pressedSprite->name(), "star");
    EXPECT_EQ(btn->spriteState().highlightedSprite, nullptr);
    EXPECT_EQ(btn->spriteState().disabledSprite, nullptr);
    EXPECT_EQ(UITools::PendingButtonStates(), 0u) << "answered entries leave";
    // Highlighted and disabled slots; an unknown state number fills none.
    ASSERT_NE(Preload("sun"), nullptr);
    // By the checks below, 0 is the highlighted slot and 2 the disabled one. Both ask for the same
    // sprite on the same button, so the entries must differ by state and not just by button or
    // name.
    UITools::SetButtonSpriteState(go, "sun", 0);
    UITools::SetButtonSpriteState(go, "sun", 2);
    UITools::SetButtonSpriteState(go, "moon", 7);
    Settle();
    EXPECT_EQ(btn->spriteState().highlightedSprite->name(), "sun");
    EXPECT_EQ(btn->spriteState().disabledSprite->name(), "sun");
    // Neither the two other slots nor the unknown state 7 may touch the pressed sprite set
    // earlier.
    EXPECT_EQ(btn->spriteState().pressedSprite->name(), "star");

    auto* tint = GameObject::Create("Tint");
    tint->AddComponent<engine::Button>()->SetTransition(engine::Selectable::Transition::ColorTint);
    // Counted beforehand because "nothing" is an unknown sprite: had the refused request reached
    // the loader, the list would have grown by one.
    const size_t errors = loaderLocator->errors.size();
    UITools::SetButtonSpriteState(tint, "nothing", 1);
    EXPECT_TRUE(Log().Has(engine::LogType::Error,
                          "SetButtonSpriteState error: button component is null or transition error"));
    EXPECT_EQ(loaderLocator->errors.size(), errors) << "nothing is loaded";
    EXPECT_EQ(UITools::PendingButtonStates(), 0u);
}

// Picks the state number so that button id plus state equals the image id: for an image with id
// 100 and a button with id 120 it is -20, and 120 - 20 = 100. If both kinds of request were kept
// under such a sum in one table, "moon" would overwrite the entry for "star" and the image would
// miss its sprite.
TEST_F(UIToolsTest, ButtonStateRequestsNeverCollideWithAnImageRequest) {
    StartContent();
    auto* img = GameObject::Create("Icon")->AddComponent<Image>();
    auto* go = GameObject::Create("Btn");
    auto* btn = go->AddComponent<engine::Button>();
    btn->SetTransition(engine::Selectable::Transition::SpriteSwap);
    UITools::SetImageSpriteWithCallback(img, "star", nullptr);
    // A state number that adds up to the image's id.
    UITools::SetButtonSpriteState(go, "moon", img->GetInstanceID() - btn->GetInstanceID());
    Settle();
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(Shown(img), "star");
}

// Follows a request through the hook atlas in three situations: an atlas that collects, one told
// not to, and a real one before and after Init. When the atlas takes the request, the static
// controller beside the image must turn Dynamic, or hiding the object would still clear the
// sprite.
TEST_F(UIToolsTest, AHookAtlasThatCollectsTakesTheRequestAndTheImageTurnsDynamic) {
    StartContent();
    auto* go = GameObject::Create("Icon");
    auto* img = go->AddComponent<Image>();
    auto* ctrl = go->AddComponent<UIImageStaticCtrl>();
    auto* atlas = GameObject::Create("Atlas")->AddComponent<RecordingAtlas>();
    UITools::SetHookAtlas(atlas);
    UITools::SetImageSprite(img, std::string("star"));
    EXPECT_EQ(atlas->routed, std::vector<std::string>{"star"});
    EXPECT_EQ(ctrl->imageType, UIImageSpriteType::Dynamic);
    // Not collecting: the usual request.
    atlas->isCollectionWhenSetImageSprite = false;
    // The hook is still set; the flag alone sends this request to the loader, so routed stays at
    // one entry and the sprite arrives after the load.
    UITools::SetImageSprite(img, std::string("moon"));
    EXPECT_EQ(atlas->routed.size(), 1u);
    Settle();
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(Shown(img), "moon");
    // An atlas before its Init does nothing; once made, the loaded sprite ends up as its page copy.
    auto* plain = GameObject::Create("Plain")->AddComponent<UIRuntimeAtlas>();
    UITools::SetHookAtlas(plain);
    ASSERT_NE(Preload("sun"), nullptr);
    // "sun" is cached, so the ordinary path would show it at once. "moon" staying on the image
    // proves that the atlas took the request and dropped it for want of Init.
    UITools::SetImageSprite(img, std::string("sun"));
    EXPECT_EQ(Shown(img), "moon");
    plain->Init();
    UITools::SetImageSprite(img, std::string("sun"));
    Settle();
    EXPECT_EQ(Shown(img), "sun");
    // The page copy keeps the name "sun", so the name cannot tell it from the sheet's sprite; the
    // texture can.
    EXPECT_EQ(img->sprite()->texture(), plain->Atlas()->MainTexture().get());
}

// Walks the static controller through show, hide and show again. Hiding gives the sprite up and
// resets hasSet, and that reset lets the next showing request it anew; turning dynamic ends the
// clearing on hide.
TEST_F(UIToolsTest, AStaticSpriteFollowsShowingUntilTheImageTurnsDynamic) {
    StartContent();
    ASSERT_NE(Preload("sun"), nullptr);
    auto* go = GameObject::Create("Icon");
    // Inactive while the components are added, so the controller is first enabled after the
    // default sprite name is in place.
    go->SetActive(false);
    auto* img = go->AddComponent<Image>();
    auto* ctrl = go->AddComponent<UIImageStaticCtrl>();
    ctrl->SetDefaultSpriteName("sun");
    go->SetActive(true);
    EXPECT_EQ(Shown(img), "sun");
    EXPECT_TRUE(ctrl->hasSet);
    go->SetActive(false);
    EXPECT_EQ(Shown(img), "<none>");
    EXPECT_FALSE(ctrl->hasSet);
    go->SetActive(true);
    EXPECT_EQ(Shown(img), "sun") << "shown again, requested again";
    ctrl->SetDynamicSpriteType();
    go->SetActive(false);
    EXPECT_EQ(Shown(img), "sun") << "a dynamic sprite stays while hidden";
    // Done while the object is hidden and the type is Dynamic, so the clearing seen next comes
    // from the destruction and not from a change of visibility.
    engine::Object::DestroyImmediate(ctrl);
    EXPECT_EQ(Shown(img), "<none>") << "destroying clears it whatever the type";
}

// The return value says whether the gray material is now on the graphic, so it is false both for
// switching off and for a material that cannot be loaded. Switching off clears the material,
// whereas a failed load leaves the present one in place.
TEST_F(UIToolsTest, GrayMaterialsOnePerPath) {
    Resource("Material/DefaultGray.mat", R"({"shader":"UI/DefaultGray"})");
    Resource("Material/GrayA.mat", R"({"shader":"UI/GrayA"})");
    Resource("Material/GrayB.mat", R"({"shader":"UI/GrayB"})");
    auto* img = GameObject::Create("Icon")->AddComponent<Image>();
    EXPECT_TRUE(UITools::SetGrayImageType(img, true));
    ASSERT_NE(img->material(), nullptr);
    EXPECT_EQ(img->material()->name(), "DefaultGray");
    EXPECT_FALSE(UITools::SetGrayImageType(img, false));
    EXPECT_EQ(img->material(), nullptr);

    EXPECT_TRUE(UITools::SetGrayImageType(img, true, "Material/GrayA"));
    EXPECT_EQ(img->material()->name(), "GrayA");
    EXPECT_TRUE(UITools::SetGrayImageType(img, true, "Material/GrayB"));
    EXPECT_EQ(img->material()->name(), "GrayB");
    // Going A, B and back to A would expose a cache that holds one material for all paths: it
    // would hand out the wrong name on the second or third call.
    EXPECT_TRUE(UITools::SetGrayImageType(img, true, "Material/GrayA"));
    EXPECT_EQ(img->material()->name(), "GrayA");
    // A missing material: false, the material stays.
    EXPECT_FALSE(UITools::SetGrayImageType(img, true, "Material/Nope"));
    EXPECT_EQ(img->material()->name(), "GrayA");

    // Any graphic of an object or its child; the image form of an object.
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Label");
    child->transform()->SetParent(root->transform());
    auto* raw = child->AddComponent<engine::RawImage>();
    // The child carries a RawImage and no Image, so this works only because the graphic form
    // accepts any graphic; SetGrayImageType takes an Image.
    EXPECT_TRUE(UITools::SetGrayGraphic(root, true, "Label"));
    EXPECT_EQ(raw->material()->name(), "DefaultGray");
    EXPECT_THROW(UITools::SetGrayGraphic(root, true, "Missing"), std::invalid_argument);
    auto* rootImg = root->AddComponent<Image>();
    UITools::SetGrayImageGo(root, true, "");
    EXPECT_EQ(rootImg->material()->name(), "DefaultGray");
}

// Missing materials are told apart: the gray one is reported by the return value alone, the
// overlay one by a log entry. A failed overlay lookup must not be remembered, so that a later call
// can still succeed.
TEST_F(UIToolsTest, MissingDefaultGrayAndOverlayMaterials) {
    Resource("Material/Other.mat", "{}");
    auto* img = GameObject::Create("Icon")->AddComponent<Image>();
    EXPECT_FALSE(UITools::SetGrayImageType(img, true));
    EXPECT_EQ(img->material(), nullptr);
    UITools::UseOverlayMat(img);
    EXPECT_EQ(img->material(), nullptr);
    // Two materials were missing but there is one error, so the gray lookup logs nothing.
    EXPECT_EQ(Log().Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "!!!AddGUIOverlayShader Error: Shader(UI/Overlay) not find!!!"));
    // Tried again once it exists, then kept.
    Resource("Material/MatOverlay.mat", R"({"shader":"UI/Overlay"})");
    UITools::UseOverlayMat(img);
    ASSERT_NE(img->material(), nullptr);
    EXPECT_EQ(img->material()->name(), "MatOverlay");
    // Compares pointers: the image carries the shared overlay material itself, not a copy of it.
    EXPECT_EQ(AddGUIOverlayShader::MatOverlay(), img->material());
}

// Runs the same panel twice, with and without NoChangeGray, to show that the flag spares images
// that carry the gray material and nothing else below the component.
TEST_F(UIToolsTest, TheOverlayComponentCoversTextsAndImagesBelowItButMayKeepGrayOnes) {
    Resource("Material/MatOverlay.mat", R"({"shader":"UI/Overlay"})");
    Resource("Material/DefaultGray.mat", R"({"shader":"UI/DefaultGray"})");
    for (bool keepGray : {false, true}) {
        SCOPED_TRACE(keepGray);
        auto* root = GameObject::Create("Panel");
        // Switched off until the children, the gray material and the flag are in place, because
        // the component works on what it finds once it becomes active.
        root->SetActive(false);
        auto* label = GameObject::Create("Text")->AddComponent<engine::Label>();
        label->transform()->SetParent(root->transform());
        auto* hidden = GameObject::Create("Hidden");
        hidden->transform()->SetParent(root->transform());
        // Off by its own flag, so it remains inactive after the panel is shown; a search limited
        // to active children would miss its graphic.
        hidden->SetActive(false);
        auto* raw = hidden->AddComponent<engine::RawImage>();
        auto* gray = GameObject::Create("Gray")->AddComponent<Image>();
        gray->transform()->SetParent(root->transform());
        ASSERT_TRUE(UITools::SetGrayImageType(gray, true));
        root->AddComponent<AddGUIOverlayShader>()->NoChangeGray = keepGray;
        root->SetActive(true);
        engine::FrameLoop::Instance().StepFrames(1, 0.1);
        EXPECT_EQ(label->material()->name(), "MatOverlay");
        EXPECT_EQ(raw->material()->name(), "MatOverlay") << "inactive ones too";
        EXPECT_EQ(gray->material()->name(), keepGray ? "DefaultGray" : "MatOverlay");
    }
}

// Paths are relative to the given transform and joined by slashes. The third argument of
// GetObjByFindChild also sets the active state of the object it finds, and the tests below use
// that side effect to hide A and show it again.
TEST_F(UIToolsTest, FindingEditingAndPaths) {
    engine::RegisterCanvasTypes();
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    EXPECT_EQ(UITools::GetTransPath(b), "Root/A/B");
    EXPECT_EQ(UITools::GetObjByFindChild(root->transform(), "A/B"), b);
    EXPECT_EQ(UITools::GetObjByFindChild(root->transform(), "A/C"), nullptr);
    // With no parent the name is looked up in the scene itself, so a root object can be found.
    EXPECT_EQ(UITools::GetObjByFindChild(nullptr, "Root"), root);
    EXPECT_EQ(UITools::GetObjByFindChild(root->transform(), "A", false), a);
    EXPECT_FALSE(a->activeSelf());
    // Inactive descendants are skipped.
    b->AddComponent<Image>();
    // B is active by its own flag, but its parent A was switched off above, and that is enough for
    // the search to pass it over.
    EXPECT_EQ(UITools::GetComponentInChildren(root, "Image"), nullptr);
    UITools::GetObjByFindChild(root->transform(), "A", true);
    EXPECT_EQ(UITools::GetComponentInChildren(root, "Image"), b->GetComponent<Image>());
    EXPECT_EQ(UITools::GetComponentByFindChild(root->transform(), "A/B", "Image"), b->GetComponent<Image>());
    EXPECT_EQ(UITools::GetComponentByFindChild(root->transform(), "A/B", "Button"), nullptr);
    UITools::SetImagesColorInChildren(root, 1, 0, 0, 0.5f);
    EXPECT_EQ(b->GetComponent<Image>()->color(), engine::Color(1, 0, 0, 0.5f));

    auto* widget = GameObject::CreateWith<engine::RectTransform>("W");
    // The cast is valid because CreateWith made the object with a RectTransform as its transform.
    auto* rt = static_cast<engine::RectTransform*>(widget->transform());
    UITools::SetRectSize(rt, 120, 40);
    EXPECT_EQ(rt->rect().width, 120);
    EXPECT_EQ(rt->rect().height, 40);
}

// Takes captures from the screen and from a camera, and reads the written file back after both.
// Colours are chosen so that every source shows: red for the cleared screen, one green pixel for
// the position of the rectangle, and blue for the camera rendered on request.
TEST_F(UIToolsTest, CapturesReadTheScreenOrARenderedCameraIntoAnOpaqueTextureAndAPng) {
    krel::test::TempDir data{"krel-uitools-data-"};
    // The data path decides where the screenshot is written and is shared by the whole process, so
    // it is put back at the end.
    const std::string oldData = engine::Application::dataPath();
    engine::Application::SetDataPath(data.str());
    engine::Screen::SetNativeResolution(64, 32);
    auto* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
    // Alpha 0 here and 10 on the green pixel make the 255 read later meaningful: the capture drops
    // the alpha of the screen.
    cam->SetBackgroundColor(engine::Color(1, 0, 0, 0));
    cam->Render();
    engine::ScreenCapture::SetScreenPixel(2, 1, engine::Color32(0, 255, 0, 10));
    // Screen pixel (2, 1) becomes pixel (0, 0) of the capture, and (5, 5) is read from (7, 6). The
    // rectangle ends at column 18 and row 9, well inside the 64 by 32 screen.
    auto tex = UITools::CaptureScreen(engine::Rect(2, 1, 16, 8));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 16);
    EXPECT_EQ(tex->height(), 8);
    EXPECT_EQ(tex->format(), engine::TextureFormat::RGB24);
    EXPECT_FALSE(tex->mipChain());
    EXPECT_EQ(tex->GetPixel(0, 0), engine::Color32(0, 255, 0, 255)) << "the rectangle's corner, opaque";
    EXPECT_EQ(tex->GetPixel(5, 5), engine::Color32(255, 0, 0, 255));
    // Decodes the file anew on each call, so the later check sees what the second capture wrote.
    // Binary mode keeps the PNG bytes free of newline translation.
    auto readBack = [&] {
        std::ifstream in(UITools::ScreenShotPath(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        engine::DecodedImage img;
        std::string error;
        EXPECT_TRUE(engine::ImageDecoder::Decode(bytes.data(), bytes.size(), img, error)) << error;
        return img;
    };
    EXPECT_EQ(UITools::ScreenShotPath(), data.str() + "/ScreenShot.png");
    engine::DecodedImage png = readBack();
    EXPECT_EQ(png.width, 16);
    EXPECT_EQ(png.height, 8);
    // The first four decoded bytes are the green corner pixel, so the file has the same
    // orientation as the texture's GetPixel.
    EXPECT_EQ(std::vector<uint8_t>(png.rgba.begin(), png.rgba.begin() + 4), (std::vector<uint8_t>{0, 255, 0, 255}));

    // A camera rendered into its own target; afterwards it draws to the screen again.
    cam->SetBackgroundColor(engine::Color(0, 0, 1, 1));
    auto* tools = GameObject::Create("Tools")->AddComponent<UITools>();
    auto shot = tools->CaptureScreen(cam, engine::Rect(0, 0, 10, 6));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetPixel(9, 5), engine::Color32(0, 0, 255, 255));
    EXPECT_EQ(cam->targetTexture(), nullptr);
    EXPECT_EQ(engine::ScreenCapture::ActiveTarget(), nullptr);
    png = readBack();
    EXPECT_EQ(png.width, 10) << "the file is replaced";
    // This is the red channel of the first screen pixel; it would be 0 if the blue picture had
    // been drawn to the screen.
    EXPECT_EQ(engine::ScreenCapture::ScreenPixels()[0], 255) << "the screen is left as it was";

    EXPECT_EQ(UITools::CaptureScreen(engine::Rect(0, 0, 0, 5)), nullptr);
    EXPECT_EQ(UITools::CaptureScreen(engine::Rect(0, 0, 1e9f, 5)), nullptr);
    // A NaN width fails every ordered comparison, so a plain test for "zero or less" would let it
    // through; it has to be caught on its own.
    EXPECT_EQ(UITools::CaptureScreen(engine::Rect(0, 0, std::nanf(""), 5)), nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "CaptureScreen: the rectangle is too large"));
    EXPECT_EQ(tools->CaptureScreen(nullptr, engine::Rect(0, 0, 4, 4)), nullptr);
    engine::Application::SetDataPath(oldData);
}

TEST_F(UIToolsTest, WideScreenMetrics) {
    struct Case {
        int w, h;
        float offset;
    };
    // A width 40 pixels beyond twice the height gives 13.5. At 240 beyond, straight proportion
    // would give 81, but the result is 62, which fits an upper bound. At twice the height or less
    // the offset is 0.
    for (Case c : {Case{2400, 1080, 62}, Case{2200, 1080, 13.5f}, Case{2160, 1080, 0}, Case{1920, 1080, 0}}) {
        SCOPED_TRACE(c.w);
        // Needed between cases because a non-zero offset is kept: without it the 2200 case would
        // still read 62 from the one before.
        UITools::ResetForTests();
        engine::Screen::SetNativeResolution(c.w, c.h);
        EXPECT_FLOAT_EQ(UITools::ScreenAdapterOffset(), c.offset);
    }
    // Kept once non-zero.
    UITools::ResetForTests();
    engine::Screen::SetNativeResolution(2200, 1080);
    EXPECT_FLOAT_EQ(UITools::ScreenAdapterOffset(), 13.5f);
    engine::Screen::SetNativeResolution(2400, 1080);
    // The value stems from the first reading, so a change of resolution during play does not move
    // it.
    EXPECT_FLOAT_EQ(UITools::ScreenAdapterOffset(), 13.5f);

    struct CanvasCase {
        int w, h;
        float offset;
        int width;
    };
    // The offset is half of the width beyond 1500, at most 62, and the canvas width loses it on
    // both sides. At 1600 that is 100 / 2 = 50 and 1600 - 2 * 50 = 1500. At 2000 the half would be
    // 250, so 62 is used and 2000 - 124 = 1876 remain. 1624 just reaches the bound.
    for (CanvasCase c : {CanvasCase{1600, 750, 50, 1500}, CanvasCase{2000, 750, 62, 1876},
                         CanvasCase{1500, 750, 0, 1500}, CanvasCase{1624, 750, 62, 1500}}) {
        SCOPED_TRACE(c.w);
        engine::Screen::SetNativeResolution(c.w, c.h);
        // Comes after the new resolution, so the next reading computes both values from it.
        UITools::ResetCanvasCache();
        EXPECT_FLOAT_EQ(UITools::AdapterCanvasOffset(), c.offset);
        EXPECT_EQ(UITools::AdapterCanvasWidth(), c.width);
    }
    // Cached until reset.
    engine::Screen::SetNativeResolution(2000, 750);
    EXPECT_FLOAT_EQ(UITools::AdapterCanvasOffset(), 62);
    EXPECT_EQ(UITools::UILayer(), engine::LayerMask::NameToLayer("UI"));
}

// The record is one text with names split at semicolons and commas. Queries match a whole name
// regardless of case, and a new record replaces the old one.
TEST_F(UIToolsTest, SdkComponentSignsMatchWholeLowerCaseNames) {
    EXPECT_FALSE(UITools::IsAliveSDKComponent("push")) << "before any record";
    UITools::SetSDKComponentSigns("Push;Share,PAY");
    EXPECT_TRUE(Log().Has(engine::LogType::Log, "【sdk聚合组件】 记录已激活组件信息: Push;Share,PAY"));
    struct Case {
        const char* name;
        bool alive;
    };
    // "pus" and "push;share" are both pieces of the record when case is ignored, so a search in
    // the raw text would accept them; comparing split names refuses them.
    for (Case c : {Case{"push", true}, Case{"PUSH", true}, Case{"pay", true}, Case{"share", true}, Case{"pus", false},
                   Case{"push;share", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UITools::IsAliveSDKComponent(c.name), c.alive);
    }
    EXPECT_TRUE(Log().Has(engine::LogType::Log, "【sdk聚合组件】 判断组件是否激活: pus"));
    UITools::SetSDKComponentSigns("");
    EXPECT_TRUE(UITools::IsAliveSDKComponent("pay")) << "an empty text keeps the list";
    UITools::SetSDKComponentSigns("ads");
    EXPECT_FALSE(UITools::IsAliveSDKComponent("pay"));
    EXPECT_TRUE(UITools::IsAliveSDKComponent("ADS"));
}

// The gesture manager is made on demand and then reused, and EnableGestry switches that same
// component on and off.
TEST_F(UIToolsTest, GestureManagerIsFoundOrMadeOnceAndSwitched) {
    Gestry* g = Gestry::instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Gestry::instance(), g);
    UITools::EnableGestry(false);
    EXPECT_FALSE(g->enabled());
    UITools::EnableGestry(true);
    EXPECT_TRUE(g->enabled());
    // Destroyed at once, so that instance() has to look again. It must then pick up the component
    // already placed in the scene and not make a second one.
    engine::Object::DestroyImmediate(g->gameObject());
    auto* placed = GameObject::Create("Placed")->AddComponent<Gestry>();
    EXPECT_EQ(Gestry::instance(), placed);
}

}  // namespace
