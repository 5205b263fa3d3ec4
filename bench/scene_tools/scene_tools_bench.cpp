// Refreshing a property block over a 200-renderer model against a hand loop doing the same writes.
#include <benchmark/benchmark.h>

#include "bench/support/InterleavedMain.h"

#include <string>
#include <vector>

#include "client/scene/Rendering/Utilities/MatPropertyBlock.h"
#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Renderers.h"

using namespace engine;

namespace {

// The two constants set the width of the tree below the root. Both benchmarks build their world
// through Model, so a change here alters the load of the client and the baseline alike.
constexpr int kGroups = 19;
constexpr int kPerGroup = 9;  // 1 root + 19 groups + 19 * 9 leaves = 200 renderers

MeshRenderer* AddRenderer(GameObject* go, const std::shared_ptr<Material>& mat) {
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(mat);
    return r;
}

// Builds a three-level tree of root, groups and leaves, with a renderer on every object and one
// material shared by them all. Leaf names repeat from group to group, so a leaf is told apart by
// its path and not by its name.
GameObject* Model() {
    auto mat = Material::Create("Bench/Lit");
    GameObject* root = GameObject::Create("Model");
    AddRenderer(root, mat);
    for (int g = 0; g < kGroups; ++g) {
        GameObject* group = GameObject::Create("Group" + std::to_string(g));
        group->transform()->SetParent(root->transform(), false);
        AddRenderer(group, mat);
        for (int i = 0; i < kPerGroup; ++i) {
            GameObject* leaf = GameObject::Create("Leaf" + std::to_string(i));
            leaf->transform()->SetParent(group->transform(), false);
            AddRenderer(leaf, mat);
        }
    }
    return root;
}

// Ten list entries and ten script entries, of every kind.
std::vector<PropertyData> Entries(const char* prefix) {
    std::vector<PropertyData> out;
    for (int i = 0; i < 10; ++i) {
        PropertyData d;
        d.key = std::string(prefix) + std::to_string(i);
        // The kinds repeat every four entries, so ten entries hold three colours, three floats,
        // two vectors and two ints. With the prefix "_List", i = 5 gives 5 % 4 = 1, a float of
        // 1.25 under the key "_List5".
        switch (i % 4) {
            case 0: d.type = PropertyType::Color; d.col_value = Color(0.1f * float(i), 0.5f, 1, 1); break;
            case 1: d.type = PropertyType::Float; d.f_value = 0.25f * float(i); break;
            case 2: d.type = PropertyType::Vector4; d.v4_value = Vector4(float(i), 1, 0, 0); break;
            default: d.type = PropertyType::Int; d.i_value = i; break;
        }
        out.push_back(std::move(d));
    }
    return out;
}

// Copies the one value field that the entry's type selects. A type outside these four writes
// nothing; Entries makes no such type, so each entry of the two lists is one write here.
void Write(MaterialPropertyBlock& block, const PropertyData& d) {
    switch (d.type) {
        case PropertyType::Color: block.SetColor(d.key, d.col_value); break;
        case PropertyType::Float: block.SetFloat(d.key, d.f_value); break;
        case PropertyType::Int: block.SetInt(d.key, d.i_value); break;
        case PropertyType::Vector4: block.SetVector(d.key, d.v4_value); break;
        default: break;
    }
}

// Members are built in order before the constructor body and destroyed after the destructor body,
// so both resets run while the virtual clock and the log capture are in place. The two prefixes
// differ, which gives twenty distinct keys.
struct World {
    ScopedVirtualClock clock;
    ScopedLogCapture log;
    GameObject* model = nullptr;
    std::vector<PropertyData> list = Entries("_List");
    std::vector<PropertyData> dict = Entries("_Dic");
    World() {
        FrameLoop::Instance().Reset();
        model = Model();
    }
    ~World() { FrameLoop::Instance().Reset(); }
};

void property_block_refresh_200_client(benchmark::State& state) {
    World w;
    // The model stays inactive until the flag, the list and the script entries are all set, so the
    // component is activated with its full set of twenty properties.
    w.model->SetActive(false);
    auto* b = w.model->AddComponent<MatPropertyBlock>();
    b->isInChildren = true;
    b->PropertyLst = w.list;
    for (const PropertyData& d : w.dict) {
        switch (d.type) {
            case PropertyType::Color: b->SetProperty(d.key, d.col_value); break;
            case PropertyType::Float: b->SetProperty(d.key, d.f_value); break;
            case PropertyType::Int: b->SetProperty(d.key, d.i_value); break;
            // Entries leaves only Vector4 for this branch. A fifth kind added there would be sent
            // as its v4_value here but dropped by Write, and the two sides would no longer match.
            default: b->SetProperty(d.key, d.v4_value); break;
        }
    }
    w.model->SetActive(true);
    for (auto _ : state) b->RefreshProperty();
    benchmark::DoNotOptimize(w.model->GetComponent<MeshRenderer>()->propertyBlock());
}

void property_block_refresh_200_baseline(benchmark::State& state) {
    World w;
    MaterialPropertyBlock block;
    for (auto _ : state) {
        // Clearing is a full pass of its own over the renderers before any value is written, so
        // each iteration searches the children twice and sets a block on every renderer twice.
        for (MeshRenderer* r : w.model->GetComponentsInChildren<MeshRenderer>(false)) {
            block.Clear();
            r->SetPropertyBlock(block);
        }
        for (MeshRenderer* r : w.model->GetComponentsInChildren<MeshRenderer>(false)) {
            // The block is not cleared between renderers in this pass. Each one writes the same
            // twenty keys over the previous values, so the block never holds more than those
            // twenty.
            for (const PropertyData& d : w.list) Write(block, d);
            for (const PropertyData& d : w.dict) Write(block, d);
            r->SetPropertyBlock(block);
        }
    }
    benchmark::DoNotOptimize(w.model->GetComponent<MeshRenderer>()->propertyBlock());
}

}  // namespace

BENCHMARK(property_block_refresh_200_client)->Name("property_block_refresh_200/client");
BENCHMARK(property_block_refresh_200_baseline)->Name("property_block_refresh_200/baseline");

KREL_BENCHMARK_INTERLEAVED_MAIN()
