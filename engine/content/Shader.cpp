/*
 * Keeps one process-wide table from name to raw shader pointer, filled by content records that
 * carry a name and by shaders built through Create. The name must be set before Register runs,
 * because the table is keyed on it, and the destructor takes the entry out again. The table owns
 * nothing, so a pointer from Find lasts only while someone holds the shader. The version counter
 * moves with each table change, so a cached lookup can tell it is stale.
 */
#include "engine/content/Shader.h"

#include <unordered_map>

#include "engine/content/ShaderProperties.h"

namespace engine {

namespace {
struct ShaderRegistry {
    std::unordered_map<std::string, Shader*> byName;
    uint64_t version = 1;
};
// Never destroyed: shaders held by statics unregister at exit.
ShaderRegistry& Reg() {
    static ShaderRegistry* r = new ShaderRegistry;
    return *r;
}
}  // namespace

Shader::Shader() = default;

Shader::Shader(nlohmann::json record) : RecordAsset(std::move(record)) {
    const nlohmann::json& p = properties();
    if (!p.is_object()) return;
    queue_ = int(Number("queue", kQueueGeometry));
    if (auto it = p.find("passes"); it != p.end() && it->is_array()) {
        for (const auto& pass : *it) {
            // A pass of any other shape still takes a slot with an empty tag, so later passes keep
            // their position: ["A", 5, "B"] puts B at index 2.
            if (pass.is_string()) AddPass(pass.get<std::string>());
            else if (pass.is_object() && pass.contains("tag") && pass["tag"].is_string())
                AddPass(pass["tag"].get<std::string>());
            else AddPass({});
        }
    }
    std::string name = Text("name");
    if (!name.empty()) {
        SetName(std::move(name));
        Register();
    }
}

Shader::~Shader() {
    if (!registered_) return;
    auto& r = Reg();
    auto it = r.byName.find(name());
    // A later shader may have taken the name over; the pointer check keeps this one from erasing
    // its successor's entry.
    if (it != r.byName.end() && it->second == this) {
        r.byName.erase(it);
        ++r.version;
    }
}

void Shader::Register() {
    auto& r = Reg();
    r.byName[name()] = this;
    registered_ = true;
    ++r.version;
}

void Shader::AddPass(std::string tag) {
    ShaderPass p;
    p.index = int(passes_.size());
    // The id has to be computed before the tag is moved from.
    p.tagId = TagToID(tag);
    p.tag = std::move(tag);
    passes_.push_back(std::move(p));
}

std::shared_ptr<Shader> Shader::Create(std::string name, std::vector<std::string> passTags, int queue) {
    auto s = std::make_shared<Shader>();
    s->SetName(std::move(name));
    s->queue_ = queue;
    for (auto& t : passTags) s->AddPass(std::move(t));
    s->Register();
    return s;
}

Shader* Shader::Find(std::string_view name) {
    // The engine's own are there whenever anyone looks.
    static const bool builtins = (BuiltinBlit(), BuiltinCoreBlit(), BuiltinSampling(), true);
    (void)builtins;
    auto& r = Reg();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::BuiltinBlit() {
    static std::shared_ptr<Shader> s = Create(kBlitName, {""});
    return s;
}
std::shared_ptr<Shader> Shader::BuiltinCoreBlit() {
    static std::shared_ptr<Shader> s = Create(kCoreBlitName, {"", ""});
    return s;
}
std::shared_ptr<Shader> Shader::BuiltinSampling() {
    static std::shared_ptr<Shader> s = Create(kSamplingName, {""});
    return s;
}

uint64_t Shader::registryVersion() { return Reg().version; }

// Without this shortcut the empty string would be interned like any other name and get an id of
// its own, so untagged passes would not have id 0.
int Shader::TagToID(std::string_view tag) { return tag.empty() ? 0 : ShaderProperties::PropertyToID(tag); }

}  // namespace engine
