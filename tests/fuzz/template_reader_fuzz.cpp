// libFuzzer target: object templates and scene files on arbitrary bytes, built, copied, written back and destroyed.
// A refusal is a TemplateError; anything else escaping, a crash or a hang is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateReader.h"
#include "engine/scene/TemplateWriter.h"

using namespace engine;

namespace {

enum class Mode { Off = 0, On = 1 };

// One of every field kind.
class Everything : public Behaviour {
public:
    bool flag = false;
    int32_t count = 0;
    uint32_t mask = 0;
    int64_t big = 0;
    float alpha = 0;
    double precise = 0;
    std::string text;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion q;
    Color color;
    Rect rect;
    Vector2Int i2;
    Vector3Int i3;
    std::vector<int32_t> ints;
    std::vector<float> floats;
    std::vector<std::string> strings;
    Mode mode = Mode::Off;
    Ref<GameObject> target;
    Ref<Everything> peer;
    std::vector<Ref<Transform>> items;
};

bool Setup() {
    Log::SetStderrEnabled(false);
    RegisterComponentFields<Everything>("Everything", [](auto& f, auto& c) {
        f("flag", c.flag);
        f("count", c.count);
        f("mask", c.mask);
        f("big", c.big);
        f("alpha", c.alpha);
        f("precise", c.precise);
        f("text", c.text);
        f("v2", c.v2);
        f("v3", c.v3);
        f("v4", c.v4);
        f("q", c.q);
        f("color", c.color);
        f("rect", c.rect);
        f("i2", c.i2);
        f("i3", c.i3);
        f("ints", c.ints);
        f("floats", c.floats);
        f("strings", c.strings);
        f("mode", c.mode);
        f("target", c.target);
        f("peer", c.peer);
        f("items", c.items);
    });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = Setup();
    (void)ready;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto proto = Prototype::Load(bytes, "Fuzz");
        if (GameObject* copy = Instantiate(proto.get())) {
            TemplateWriter::WriteTemplate(copy).dump();
            Object::DestroyImmediate(copy);
        }
    } catch (const TemplateError&) {
    }
    try {
        nlohmann::json doc = TemplateReader::ParseScene(bytes);
        Scene* scene = SceneManager::CreateScene("Fuzz");
        std::vector<GameObject*> roots = TemplateReader::BuildScene(doc, scene, {});
        TemplateWriter::WriteScene(roots, "Fuzz").dump();
        SceneManager::UnloadSceneImmediate(scene);
    } catch (const TemplateError&) {
    }
    FrameLoop::Instance().Step(0);
    return 0;
}
