// Instantiating a 200-object template against building the same tree by hand.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"

using namespace engine;

namespace {

// Both cases produce the same tree of 200 objects, each carrying an Item with an index, a label
// and an owner reference. The client writes the tree as template text, loads it once and times
// Instantiate on the loaded prototype. The baseline times BuildByHand, which creates, parents and
// fills every object itself. TemplateText and BuildByHand must visit the nodes in the same order
// and pick the same owners, or the two trees differ. Tearing a tree down is kept out of the time
// in both.
class Item : public Behaviour {
public:
    int32_t index = 0;
    std::string label;
    Ref<GameObject> owner;
    int awakeSum = 0;
    void Awake() override { awakeSum += index; }
    void OnEnable() override { benchmark::DoNotOptimize(owner.Get()); }
};

constexpr int kGroups = 19;
constexpr int kPerGroup = 9;  // 1 root + 19 groups of (1 + 9) = 191 + 9 extra on the root = 200 objects

// The owner is written as a reference to another node's id, not as a nested object. The extra pair
// of braces around the component makes "components" an array with one object in it.
nlohmann::json ItemNode(const std::string& name, int id, int index, int ownerId) {
    return {{"id", id},
            {"name", name},
            {"transform", {{"position", {float(index), 0, 0}}}},
            {"components",
             {{{"type", "Item"}, {"fields", {{"index", index}, {"label", name}, {"owner", {{"ref", ownerId}}}}}}}}};
}

std::string TemplateText() {
    // Ids start at 1 and indices at 0 and advance together, so id is always index + 1. The first
    // group gets id 2 and its leaves 3 to 11, the second group gets id 12, and the last extra ends
    // at 200.
    int id = 1, index = 0;
    nlohmann::json root = ItemNode("Root", id++, index++, 1);
    root["children"] = nlohmann::json::array();
    for (int g = 0; g < kGroups; ++g) {
        // Kept apart because id moves on with every leaf, while all nine leaves name this group as
        // their owner.
        int groupId = id++;
        nlohmann::json group = ItemNode("Group", groupId, index++, 1);
        group["children"] = nlohmann::json::array();
        for (int i = 0; i < kPerGroup; ++i) group["children"].push_back(ItemNode("Leaf", id++, index++, groupId));
        root["children"].push_back(std::move(group));
    }
    for (int i = 0; i < 9; ++i) root["children"].push_back(ItemNode("Extra", id++, index++, 1));
    return nlohmann::json{{"format", "krel-template"}, {"version", 1}, {"root", root}}.dump();
}

void RegisterItem() {
    // The type name and the three field names must match the strings ItemNode writes. The client
    // registers them before it loads the template.
    RegisterComponentFields<Item>("Item", [](auto& field, auto& c) {
        field("index", c.index);
        field("label", c.label);
        field("owner", c.owner);
    });
}

// index is shared by the whole build: it sets the x position and the Item's index, then moves on
// by one. A null owner makes the object its own owner, as the root is in the template, where it
// refers to id 1.
GameObject* MakeItem(const char* name, Transform* parent, int& index, GameObject* owner) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(Vector3(float(index), 0, 0));
    Item* item = go->AddComponent<Item>();
    // The fields are assigned after AddComponent has returned.
    item->index = index++;
    item->label = name;
    item->owner = owner ? owner : go;
    return go;
}

GameObject* BuildByHand() {
    int index = 0;
    GameObject* root = MakeItem("Root", nullptr, index, nullptr);
    for (int g = 0; g < kGroups; ++g) {
        GameObject* group = MakeItem("Group", root->transform(), index, root);
        for (int i = 0; i < kPerGroup; ++i) MakeItem("Leaf", group->transform(), index, group);
    }
    for (int i = 0; i < 9; ++i) MakeItem("Extra", root->transform(), index, root);
    return root;
}

void instantiate_200_client(benchmark::State& state) {
    ScopedVirtualClock clock;
    FrameLoop::Instance().Reset();
    RegisterItem();
    auto proto = Prototype::Load(TemplateText());
    // Guards the comparison: if the constants change and the tree is no longer 200 objects, the
    // case reports an error instead of a time.
    if (int(proto->Subtree(true).size()) != 200) state.SkipWithError("the template is not 200 objects");
    for (auto _ : state) {
        GameObject* copy = Instantiate(proto.get());
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        FrameLoop::Instance().Step(1.0 / 60);  // lets the loop drop its pending-start entries
        state.ResumeTiming();
    }
    proto.reset();
    FrameLoop::Instance().Reset();
}

void instantiate_200_baseline(benchmark::State& state) {
    ScopedVirtualClock clock;
    FrameLoop::Instance().Reset();
    for (auto _ : state) {
        GameObject* root = BuildByHand();
        benchmark::DoNotOptimize(root);
        // Paused at the same point as in the client case, so only creation is compared.
        state.PauseTiming();
        Object::DestroyImmediate(root);
        FrameLoop::Instance().Step(1.0 / 60);
        state.ResumeTiming();
    }
    FrameLoop::Instance().Reset();
}

}  // namespace

BENCHMARK(instantiate_200_client)->Name("instantiate_200/client");
BENCHMARK(instantiate_200_baseline)->Name("instantiate_200/baseline");

KREL_BENCHMARK_INTERLEAVED_MAIN()
