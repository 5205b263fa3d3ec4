/*
 * Gives the scene tests components that log or store what the engine does to them, JSON documents
 * that use those components, and a fixture that ties both together. The fixture registers the
 * components by name, so a document can create them, fill their fields and resolve references by
 * id. Recorders then append to one shared call log, which tests compare with an expected order.
 * The log is global state: the fixture clears it on both sides of a test, and a test that cares
 * about one phase only clears it again itself.
 */
#pragma once
#include "tests/support/TempDir.h"
// Components, a temporary folder and the sample documents shared by the scene tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "engine/content/AsyncOperation.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace scene_test {

using namespace engine;

// Every creation-side callback, in the order the engine made them.
inline std::vector<std::string>& Calls() {
    // A local static of an inline function is one object for the whole program, so recorders and
    // tests see the same list whichever source file they are in.
    static std::vector<std::string> calls;
    return calls;
}

class Recorder : public Behaviour {
public:
    // Part of each logged entry, so it must be read before Awake: the template's "root" gives
    // "root:Awake", while a late read would give ":Awake".
    std::string label;
    void Awake() override { Calls().push_back(label + ":Awake"); }
    void OnEnable() override { Calls().push_back(label + ":OnEnable"); }
    void Start() override { Calls().push_back(label + ":Start"); }
    void OnDestroy() override { Calls().push_back(label + ":OnDestroy"); }
};

// The values are not consecutive, so a document's number must be taken as the value and not as a
// position: "kind": 2 means Popup.
enum class PanelKind { Normal = 0, Popup = 2 };

// PanelView and ButtonLike refer to each other, so one of them has to be declared ahead.
class ButtonLike;

class PanelView : public Behaviour {
public:
    std::string title;
    int32_t count = 0;
    float alpha = 1.0f;
    Color tint;
    Vector3 offset;
    std::vector<int32_t> flags;
    PanelKind kind = PanelKind::Normal;
    Ref<GameObject> target;
    Ref<ButtonLike> button;
    // Entries may be null. The panel template lists ref 11, null and ref 21, which makes a list of
    // three with an empty middle.
    std::vector<Ref<Transform>> items;
    bool awokeWithTitle = false;  // fields are in place before Awake
    void Awake() override { awokeWithTitle = !title.empty(); }
};

class ButtonLike : public Component {
public:
    std::string label;
    Ref<PanelView> owner;
};

// Not registered: copies go without it.
class Unregistered : public Component {};

// Must run before a document naming these types is read; SceneFixture does so for each test.
inline void RegisterTestComponents() {
    RegisterComponent<Recorder>(
        "Recorder", [](Recorder& c, const FieldReader& f) { f.Read("label", c.label); },
        [](const Recorder& c, FieldWriter& f) { f.Write("label", c.label); });
    // Declared once: read, written and copied member by member from one list.
    RegisterComponentFields<PanelView>("PanelView", [](auto& field, auto& c) {
        // The string is the key in the document's "fields" object, so renaming one means changing
        // the templates as well.
        field("title", c.title);
        field("count", c.count);
        field("alpha", c.alpha);
        field("tint", c.tint);
        field("offset", c.offset);
        field("flags", c.flags);
        field("kind", c.kind);
        field("target", c.target);
        field("button", c.button);
        field("items", c.items);
    });
    // Uses separate read and write functions, unlike PanelView. A field added here has to go into
    // both, under the same key.
    RegisterComponent<ButtonLike>(
        "ButtonLike",
        [](ButtonLike& c, const FieldReader& f) {
            f.Read("label", c.label);
            f.Read("owner", c.owner);
        },
        [](const ButtonLike& c, FieldWriter& f) {
            f.Write("label", c.label);
            f.Write("owner", c.owner);
        });
}

// A panel: a root with a PanelView whose fields name objects and components inside it, and two children.
inline const char* kPanelTemplate = R"({
  "format": "krel-template", "version": 1,
  "root": {
    "id": 1, "name": "LoginPanel", "layer": 5, "tag": "Panel",
    "transform": {"id": 2, "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
    "components": [
      {"type": "Recorder", "fields": {"label": "root"}},
      {"type": "PanelView", "id": 3, "fields": {
        "title": "Login", "count": 3, "alpha": 0.5, "tint": [1, 0, 0, 1], "offset": [0, -4.5, 0],
        "flags": [1, 2, 3], "kind": 2, "target": {"ref": 10}, "button": {"ref": 12},
        "items": [{"ref": 11}, null, {"ref": 21}]}}
    ],
    "children": [
      {"id": 10, "name": "OkButton", "transform": {"id": 11, "position": [0, -1, 0]},
       "components": [
         {"type": "Recorder", "fields": {"label": "ok"}},
         {"type": "ButtonLike", "id": 12, "fields": {"label": "OK", "owner": {"ref": 3}}}
       ]},
      {"id": 20, "name": "Hint", "active": false, "transform": {"id": 21},
       "components": [{"type": "Recorder", "enabled": false, "fields": {"label": "hint"}}],
       "children": [{"name": "HintText", "components": [{"type": "Recorder", "fields": {"label": "hintText"}}]}]}
    ]
  }
})";

// The canvas in the first root targets id 3, a root that appears later in the document, so ids
// have to be resolved across the whole scene and not root by root.
inline const char* kLoginScene = R"({
  "format": "krel-scene", "version": 1, "name": "Scenes_Login",
  "roots": [
    {"id": 1, "name": "LoginRoot", "components": [{"type": "Recorder", "fields": {"label": "loginRoot"}}],
     "children": [{"id": 2, "name": "Canvas", "components": [
        {"type": "PanelView", "fields": {"title": "Canvas", "target": {"ref": 3}}}]}]},
    {"id": 3, "name": "Camera", "components": [{"type": "Recorder", "fields": {"label": "camera"}}]}
  ]
})";

// A scratch folder for one test.
class TempDir : public krel::test::TempDir {
public:
    TempDir() : krel::test::TempDir("krel-scene-") {}
};

class SceneFixture : public krel::test::EngineFixture {
protected:
    // Registration needs the engine set up. Clearing the log last drops whatever an earlier test
    // left in it.
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterTestComponents();
        Calls().clear();
    }
    void TearDown() override {
        // Pending operations are dropped before the engine goes down. The log is cleared after
        // that, so OnDestroy entries made during the teardown do not reach the next test.
        AsyncOperation::ResetForTests();
        EngineFixture::TearDown();
        Calls().clear();
    }
};

}  // namespace scene_test
