/*
 * Takes object templates from JSON text to a hidden prototype, from there to live copies through
 * Instantiate, and back to JSON through the writer. The same path is also entered from a file on
 * disk and from an asset bundle. Component callbacks are collected in the list behind Calls(),
 * which the tests clear between phases so that each comparison covers one phase. Warnings are
 * looked up in the fixture's log, while refused templates surface as TemplateError. Ownership is
 * checked with Ref, which turns false once its object is destroyed.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateReader.h"
#include "engine/scene/TemplateWriter.h"

using namespace engine;
using namespace scene_test;
using Strings = std::vector<std::string>;

namespace {

// Adds a temporary directory for template files and archives to the scene fixture, and cleans up
// loaded bundles.
class TemplatesTest : public SceneFixture {
protected:
    // Bundles go first, while the scene fixture still stands: unloading with true also destroys
    // the prototypes they loaded.
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        SceneFixture::TearDown();
    }
    // Counts the prototypes now alive under the holder. The load makes sure a holder exists, and
    // its result is dropped at the end of that statement, so it does not add to the count.
    static int HolderChildren() {
        Prototype::Load(R"({"format":"krel-template","version":1,"root":{}})");  // makes the holder
        return Prototype::HolderScene()->GetRootGameObjects().front()->transform()->childCount();
    }
    TempDir dir;
};

// Puts a root object into a valid envelope. The text is pasted in unchecked, so a test can break
// just the root and know that the format and version are not the cause.
std::string Wrap(const std::string& root) { return R"({"format":"krel-template","version":1,"root":)" + root + "}"; }

// Compares per axis with a tolerance, because Euler angles and world positions are computed values
// that carry rounding.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TemplatesTest, PanelFileLoadsAsHiddenPrototypeAndCopiesWithRemappedReferences) {
    std::string path = dir.Write("UI/LoginPanel.prefab.json", kPanelTemplate);
    std::shared_ptr<GameObject> proto = Prototype::LoadFile(path);
    ASSERT_TRUE(proto);
    // The prototype sleeps outside every scene.
    EXPECT_TRUE(Calls().empty());
    // A prototype is recognised as such, yet neither the search by name nor the search by type may
    // return it.
    EXPECT_TRUE(Prototype::IsPrototype(proto.get()));
    EXPECT_EQ(GameObject::Find("LoginPanel"), nullptr);
    EXPECT_TRUE(GameObject::FindObjectsOfType<PanelView>(true).empty());

    GameObject* copy = Instantiate(proto.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "LoginPanel(Clone)");
    EXPECT_EQ(copy->scene(), SceneManager::GetActiveScene());
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->tag(), "Panel");
    ExpectNear(copy->transform()->localPosition(), Vector3(1, 2, 3));
    ExpectNear(copy->transform()->localEulerAngles(), Vector3(0, 90, 0));
    ExpectNear(copy->transform()->localScale(), Vector3(2, 2, 2));
    ASSERT_EQ(copy->transform()->childCount(), 2);
    GameObject* ok = copy->transform()->GetChild(0)->gameObject();
    GameObject* hint = copy->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(ok->name(), "OkButton");
    EXPECT_EQ(hint->name(), "Hint");
    EXPECT_FALSE(hint->activeSelf());
    ExpectNear(ok->transform()->localPosition(), Vector3(0, -1, 0));
    ASSERT_EQ(hint->transform()->childCount(), 1);
    EXPECT_EQ(hint->transform()->GetChild(0)->gameObject()->name(), "HintText");

    auto* panel = copy->GetComponent<PanelView>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title, "Login");
    EXPECT_EQ(panel->count, 3);
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
    EXPECT_EQ(panel->tint, Color(1, 0, 0, 1));
    ExpectNear(panel->offset, Vector3(0, -4.5f, 0));
    EXPECT_EQ(panel->flags, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(panel->kind, PanelKind::Popup);
    EXPECT_TRUE(panel->awokeWithTitle);
    // Internal references point into the copy, not into the prototype.
    EXPECT_EQ(panel->target.Get(), ok);
    EXPECT_EQ(panel->button.Get(), ok->GetComponent<ButtonLike>());
    ASSERT_EQ(panel->items.size(), 3u);
    EXPECT_EQ(panel->items[0].Get(), ok->transform());
    // A null entry keeps its place in the list, so the entries after it do not shift.
    EXPECT_EQ(panel->items[1].Get(), nullptr);
    EXPECT_EQ(panel->items[2].Get(), hint->transform());
    // The panel refers to the button and the button back to the panel. Such a cycle means that no
    // order of creation lets each reference find its target already made.
    EXPECT_EQ(ok->GetComponent<ButtonLike>()->owner.Get(), panel);
    EXPECT_EQ(ok->GetComponent<ButtonLike>()->label, "OK");
    EXPECT_FALSE(hint->GetComponent<Recorder>()->enabled());

    // Creation callbacks ran in tree order before Instantiate returned; the inactive branch sleeps.
    EXPECT_EQ(Calls(), (Strings{"root:Awake", "root:OnEnable", "ok:Awake", "ok:OnEnable"}));
    Calls().clear();
    Step();
    // Start waits for the next frame, and the sleeping hint branch gets none.
    EXPECT_EQ(Calls(), (Strings{"root:Start", "ok:Start"}));
    Calls().clear();
    hint->SetActive(true);
    // SetActive runs the callbacks before it returns, parent before child. The Recorder on the
    // hint is disabled, so it gets Awake but no OnEnable, while the one on the text below it gets
    // both.
    EXPECT_EQ(Calls(), (Strings{"hint:Awake", "hintText:Awake", "hintText:OnEnable"}));

    // A second copy is independent of the first.
    GameObject* second = Instantiate(proto.get());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetComponent<PanelView>()->target.Get(), ok);
    EXPECT_EQ(second->GetComponent<PanelView>()->target.Get(), second->transform()->GetChild(0)->gameObject());

    // The prototype goes with its last owner; its copies stay.
    Ref<GameObject> protoRef(proto.get());
    proto.reset();
    EXPECT_FALSE(protoRef);
    EXPECT_TRUE(Ref<GameObject>(copy));
}

TEST_F(TemplatesTest, WrittenTemplateReadsBackToTheSameDocument) {
    auto proto = Prototype::Load(kPanelTemplate);
    nlohmann::json first = TemplateWriter::WriteTemplate(proto.get());
    auto again = Prototype::Load(first.dump());
    nlohmann::json second = TemplateWriter::WriteTemplate(again.get());
    // Two written forms are compared, not a written form with the source text, so number spelling
    // or key order in the source cannot cause a difference.
    EXPECT_EQ(first, second);
    // The written form names components by type and references by id.
    const auto& comps = first["root"]["components"];
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[1]["type"], "PanelView");
    // The id is read from the document because the test has no say in which numbers the writer
    // gives out.
    int64_t okId = first["root"]["children"][0]["id"].get<int64_t>();
    EXPECT_EQ(comps[1]["fields"]["target"], (nlohmann::json{{"ref", okId}}));

    // A scene object with a reference outside the written tree: written as null, with a warning.
    GameObject* outside = GameObject::Create("Outside");
    GameObject* go = GameObject::Create("Holder");
    go->AddComponent<PanelView>()->target = outside;
    nlohmann::json doc = TemplateWriter::WriteTemplate(go);
    // The panel is the first entry even though the object has a transform: transforms are written
    // under their own key, not in the component list.
    EXPECT_TRUE(doc["root"]["components"][0]["fields"]["target"].is_null());
    EXPECT_TRUE(log->HasPart("outside the written objects"));
    // An unregistered component cannot be written.
    go->AddComponent<Unregistered>();
    EXPECT_THROW(TemplateWriter::WriteTemplate(go), TemplateError);
}

TEST_F(TemplatesTest, InstantiatesSceneObjectsWithPlacementAndOutsideReferences) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* original = GameObject::Create("Unit");
    original->transform()->SetLocalPosition(Vector3(5, 0, 0));
    original->transform()->SetLocalScale(Vector3(3, 3, 3));
    GameObject* child = GameObject::Create("Weapon");
    child->transform()->SetParent(original->transform(), false);
    child->transform()->SetLocalPosition(Vector3(0, 1, 0));
    auto* panel = original->AddComponent<PanelView>();
    panel->title = "unit";
    panel->target = outside;  // outside the copied tree: kept
    // The counterpart to `target`: this reference lies inside the copied tree, so it must move to
    // the copied child.
    panel->items = {Ref<Transform>(child->transform())};
    original->AddComponent<Unregistered>();

    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalPosition(Vector3(0, 10, 0));

    // Local placement under a parent.
    GameObject* local = Instantiate(original, parent->transform(), false);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->parentObject(), parent);
    ExpectNear(local->transform()->localPosition(), Vector3(5, 0, 0));
    ExpectNear(local->transform()->position(), Vector3(5, 10, 0));
    ExpectNear(local->transform()->localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(local->GetComponent<PanelView>()->target.Get(), outside);
    EXPECT_EQ(local->GetComponent<PanelView>()->items[0].Get(), local->transform()->GetChild(0));
    EXPECT_EQ(local->GetComponent<Unregistered>(), nullptr);
    EXPECT_TRUE(log->HasPart("is not registered; the copy goes without it"));

    // World placement kept.
    GameObject* world = Instantiate(original, parent->transform(), true);
    ExpectNear(world->transform()->position(), Vector3(5, 0, 0));
    // Explicit world position and rotation.
    GameObject* placed = Instantiate(original, Vector3(1, 1, 1), Quaternion::Euler(0, 0, 90), parent->transform());
    ExpectNear(placed->transform()->position(), Vector3(1, 1, 1));
    ExpectNear(placed->transform()->eulerAngles(), Vector3(0, 0, 90));
    // No parent: a root of the active scene at the original's world placement.
    GameObject* root = Instantiate(child);
    EXPECT_EQ(root->parentObject(), nullptr);
    EXPECT_EQ(root->name(), "Weapon(Clone)");
    ExpectNear(root->transform()->position(), Vector3(5, 3, 0));  // under a parent scaled 3

    // The component form answers the copy's matching component; copies of copies append again.
    PanelView* panelCopy = Instantiate(local->GetComponent<PanelView>());
    ASSERT_NE(panelCopy, nullptr);
    EXPECT_EQ(panelCopy->gameObject()->name(), "Unit(Clone)(Clone)");
    EXPECT_EQ(panelCopy->title, "unit");
    Transform* tCopy = Instantiate(child->transform());
    ASSERT_NE(tCopy, nullptr);
    EXPECT_EQ(tCopy->gameObject()->name(), "Weapon(Clone)");

    // The cast gives the null pointer a type, which a bare nullptr lacks, so that the GameObject
    // form is chosen.
    EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_TRUE(log->HasPart("the object to copy is null"));
}

TEST_F(TemplatesTest, InactiveOriginalGivesSleepingCopy) {
    GameObject* original = GameObject::Create("Sleeper");
    original->SetActive(false);
    // Added while the object is inactive, so the original records no callbacks and an empty list
    // speaks for both objects.
    original->AddComponent<Recorder>()->label = "sleeper";
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(Calls().empty());
    copy->SetActive(true);
    EXPECT_EQ(Calls(), (Strings{"sleeper:Awake", "sleeper:OnEnable"}));

    // A copy under an inactive parent also waits for it.
    Calls().clear();
    // The original must be active here, or the copy would sleep because of its own flag and not
    // because of the parent. Waking it records its own callbacks, so the list is cleared once
    // more.
    original->SetActive(true);
    Calls().clear();
    GameObject* parent = GameObject::Create("Closed");
    parent->SetActive(false);
    GameObject* under = Instantiate(original, parent->transform());
    // The copy's own flag stays true. It is the closed parent that holds back Awake and OnEnable.
    EXPECT_TRUE(under->activeSelf());
    EXPECT_TRUE(Calls().empty());
    parent->SetActive(true);
    EXPECT_EQ(Calls(), (Strings{"sleeper:Awake", "sleeper:OnEnable"}));
}

// A derived transform, as interface layers bring theirs.
class PanelTransform : public Transform {
public:
    Vector2 size;
    // A reference held by the transform itself, which must be remapped on copying just as a
    // component's references are.
    Ref<Transform> anchor;
};

TEST_F(TemplatesTest, RegisteredTransformKindsAreReadCopiedAndWritten) {
    // The reading and writing functions must use the same field names, or a written transform
    // would not read back.
    RegisterTransformKind<PanelTransform>(
        "PanelTransform",
        [](PanelTransform& t, const FieldReader& f) {
            f.Read("size", t.size);
            f.Read("anchor", t.anchor);
        },
        [](const PanelTransform& t, FieldWriter& f) {
            f.Write("size", t.size);
            f.Write("anchor", t.anchor);
        });
    // Id 1 belongs to the root's transform, not to the root object, so the child's anchor names a
    // transform directly.
    auto proto = Prototype::Load(Wrap(R"({"name": "Box",
        "transform": {"type": "PanelTransform", "id": 1, "position": [0, 5, 0], "fields": {"size": [100, 50]}},
        "children": [{"transform": {"type": "PanelTransform", "fields": {"anchor": {"ref": 1}}}}]})"));
    auto* t = dynamic_cast<PanelTransform*>(proto->transform());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, Vector2(100, 50));
    ExpectNear(t->localPosition(), Vector3(0, 5, 0));

    GameObject* copy = Instantiate(proto.get());
    auto* ct = dynamic_cast<PanelTransform*>(copy->transform());
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->size, Vector2(100, 50));
    auto* child = dynamic_cast<PanelTransform*>(ct->GetChild(0));
    ASSERT_NE(child, nullptr);
    // The anchor must lead to the copied root's transform. The prototype's transform would have
    // the right type and values too, so the pointers are compared.
    EXPECT_EQ(child->anchor.Get(), ct);

    nlohmann::json doc = TemplateWriter::WriteTemplate(copy);
    EXPECT_EQ(doc["root"]["transform"]["type"], "PanelTransform");
    // Two plain numbers in braces make a JSON array, whereas the nested pair used for a reference
    // makes an object.
    EXPECT_EQ(doc["root"]["transform"]["fields"]["size"], (nlohmann::json{100.0, 50.0}));
}

// One refused document: the label goes into the failure trace, and the message has to occur
// somewhere within the error text.
struct BadTemplate {
    const char* label;
    std::string text;
    const char* message;  // part of the error
};

// Builds a root with `depth` levels of single children below it. Depth 0 gives {"name":"n"} and
// depth 1 gives {"name":"n","children":[{"name":"n"}]}, so there are depth + 1 objects in all.
std::string NestedObjects(int depth) {
    std::string s = R"({"name":"n")";
    for (int i = 0; i < depth; ++i) s += R"(,"children":[{"name":"n")";
    for (int i = 0; i < depth; ++i) s += "}]";
    return s + "}";
}

TEST_F(TemplatesTest, BadTemplatesAreRefusedWithClearErrorsAndLeaveNothingBehind) {
    // The numbers sit just past their types: 3000000000 is above the 32-bit limit of 2147483647,
    // and 1e39 is above the largest float, about 3.4e38, though it fits a double. Nested objects
    // use two JSON levels apiece, so 101 of them stay well below 512 and meet the object limit
    // first. The run of brackets is also unterminated, so its expected message shows that the
    // depth check comes before the missing ends are noticed.
    const std::vector<BadTemplate> cases = {
        {"not json", "{\"format\": \"krel-template\", ", "not valid JSON"},
        {"truncated", std::string(kPanelTemplate).substr(0, 300), "not valid JSON"},
        {"foreign", R"({"format":"krel-scene","version":1,"roots":[]})", "not an object template"},
        {"no format", R"({"version":1,"root":{}})", "not an object template"},
        {"array", "[1,2,3]", "not a JSON object"},
        {"version", R"({"format":"krel-template","version":2,"root":{}})", "unsupported object template version"},
        {"no root", R"({"format":"krel-template","version":1})", "no \"root\""},
        {"unknown type", Wrap(R"({"name":"A","children":[{"name":"B","components":[{"type":"NoSuchThing"}]}]})"),
         "object 'A/B': unknown component type 'NoSuchThing'"},
        {"unknown transform", Wrap(R"({"transform":{"type":"Bent"}})"), "unknown transform kind 'Bent'"},
        {"component as transform", Wrap(R"({"transform":{"type":"PanelView"}})"), "unknown transform kind"},
        {"transform as component", Wrap(R"({"components":[{"type":"Transform"}]})"), "is a transform kind"},
        {"field kind", Wrap(R"({"components":[{"type":"PanelView","fields":{"count":"three"}}]})"),
         "component 'PanelView': field 'count': expected a 32-bit integer"},
        {"int range", Wrap(R"({"components":[{"type":"PanelView","fields":{"count":3000000000}}]})"),
         "field 'count'"},
        {"float range", Wrap(R"({"components":[{"type":"PanelView","fields":{"alpha":1e39}}]})"), "fits a float"},
        {"vector size", Wrap(R"({"components":[{"type":"PanelView","fields":{"offset":[1,2]}}]})"),
         "expected [x, y, z]"},
        {"dangling ref", Wrap(R"({"components":[{"type":"PanelView","fields":{"target":{"ref":99}}}]})"),
         "no object or component has the id 99"},
        {"ref kind", Wrap(R"({"id":1,"components":[{"type":"PanelView","fields":{"button":{"ref":1}}}]})"),
         "field 'button': the reference names"},
        {"ref form", Wrap(R"({"components":[{"type":"PanelView","fields":{"target":"OkButton"}}]})"),
         "expected null or {\"ref\": <id>}"},
        {"duplicate id", Wrap(R"({"id":4,"children":[{"id":4}]})"), "the id 4 is used twice"},
        {"bad id", Wrap(R"({"id":0})"), "\"id\" must be an integer of 1 or more"},
        {"layer", Wrap(R"({"layer":40})"), "\"layer\" must be an integer from 0 to 31"},
        {"children kind", Wrap(R"({"children":{}})"), "\"children\" must be a list"},
        {"name kind", Wrap(R"({"name":7})"), "\"name\" must be a string"},
        {"rotation", Wrap(R"({"transform":{"rotation":[0,0,1]}})"), "\"rotation\" must be [x, y, z, w]"},
        {"deep objects", Wrap(NestedObjects(TemplateReader::kMaxObjectDepth + 1)), "nested more than 100 deep"},
        {"deep json", std::string(100000, '['), "nested more than 512 levels"},
    };
    // Taken before the bad loads, so that a partly built tree left under the holder would show as
    // a higher count afterwards.
    int before = HolderChildren();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            Prototype::Load(c.text);
            // Reached when the load does not throw. An exception of another type is not caught
            // here and fails the test.
            ADD_FAILURE() << "loaded";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(HolderChildren(), before);
    EXPECT_TRUE(Calls().empty());
    // The deepest allowed nesting still loads.
    EXPECT_NO_THROW(Prototype::Load(Wrap(NestedObjects(TemplateReader::kMaxObjectDepth))));
}

TEST_F(TemplatesTest, BundlesLoadTemplatesAsPrototypes) {
    // Comes before the bundle is asked for anything, as it is what lets GameObject entries be read
    // as templates.
    Prototype::InstallAssetReader();
    BundleArchiveWriter w("ui_login.quorl3d");
    w.Add("LoginPanel", ClassId::GameObject, std::string_view(kPanelTemplate));
    // The root carries no name of its own, so the prototype takes the name of its bundle entry, as
    // checked below.
    w.Add("Nameless", ClassId::GameObject, std::string_view(Wrap("{}")));
    w.Add("Broken", ClassId::GameObject, std::string_view(Wrap(R"({"components":[{"type":"Nope"}]})")));
    std::string error;
    std::string path = dir.str() + "/ui_login.quorl3d";
    ASSERT_TRUE(w.WriteFile(path, error)) << error;
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr);

    auto* proto = bundle->LoadAsset<GameObject>("LoginPanel");
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(Prototype::IsPrototype(proto));
    // The same pointer comes back, so callers share one prototype. It is a plain pointer because
    // the bundle is the owner.
    EXPECT_EQ(bundle->LoadAsset<GameObject>("LoginPanel"), proto);  // decoded once
    EXPECT_EQ(bundle->LoadAsset<GameObject>("Nameless")->name(), "Nameless");
    GameObject* copy = Instantiate(proto);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<PanelView>()->title, "Login");

    // Through a bundle a bad template gives null and a logged error, not an exception, and the
    // other entries stay usable.
    EXPECT_EQ(bundle->LoadAsset<GameObject>("Broken"), nullptr);
    EXPECT_TRUE(log->HasPart("unknown component type 'Nope'"));

    Ref<GameObject> protoRef(proto);
    // Unloading with true destroys the prototype at once, while copies made from it live on in the
    // scene.
    bundle->Unload(true);
    EXPECT_FALSE(protoRef);
    EXPECT_TRUE(Ref<GameObject>(copy));
}

}  // namespace
