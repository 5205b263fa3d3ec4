/*
 * Fills a material from its JSON record and finds its shader when asked. The record is read once,
 * in the constructor; later changes go to the members and not back into the record. A shader set
 * as an object is held and wins, while one set by name is looked up in the registry and cached
 * until the registry's version changes. passCount and renderQueue both go through shader(), so
 * they follow such changes.
 */
#include "engine/content/Material.h"

#include <set>

#include "engine/content/Shader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Writes out only when every element is a number, so a malformed entry is skipped whole. [1, 0, 0]
// read as a colour gives (1, 0, 0, 1).
bool ReadFour(const nlohmann::json& v, float w, Vector4& out) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    float f[4] = {0, 0, 0, w};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        f[i] = v[i].get<float>();
    }
    out = Vector4{f[0], f[1], f[2], f[3]};
    return true;
}
}  // namespace

Material::Material() = default;

Material::Material(nlohmann::json record) : RecordAsset(std::move(record)) { ReadRecord(); }

void Material::ReadRecord() {
    const nlohmann::json& p = properties();
    if (!p.is_object()) return;
    shaderName_ = Text("shader");
    if (auto it = p.find("renderQueue"); it != p.end() && it->is_number_integer()) renderQueue_ = it->get<int>();
    // Visits the entries of one group, turning each name into its property id. A group that is
    // missing or not an object is skipped.
    auto each = [&](const char* key, auto&& fn) {
        auto it = p.find(key);
        if (it == p.end() || !it->is_object()) return;
        for (auto e = it->begin(); e != it->end(); ++e) fn(Id(e.key()), e.value());
    };
    each("floats", [&](int id, const nlohmann::json& v) {
        if (v.is_number()) values_.SetFloat(id, v.get<float>());
    });
    each("ints", [&](int id, const nlohmann::json& v) {
        if (v.is_number_integer()) values_.SetInt(id, v.get<int32_t>());
    });
    each("colors", [&](int id, const nlohmann::json& v) {
        Vector4 c;
        if (ReadFour(v, 1.0f, c)) values_.SetColor(id, Color{c.x, c.y, c.z, c.w});
    });
    each("vectors", [&](int id, const nlohmann::json& v) {
        Vector4 c;
        if (ReadFour(v, 0.0f, c)) values_.SetVector(id, c);
    });
    if (auto it = p.find("keywords"); it != p.end() && it->is_array())
        for (const auto& k : *it)
            if (k.is_string()) keywords_.Enable(k.get<std::string>());
}

std::shared_ptr<Material> Material::Create(std::string shaderName) {
    auto m = std::make_shared<Material>();
    m->shaderName_ = std::move(shaderName);
    return m;
}

std::shared_ptr<Material> Material::Create(const std::shared_ptr<Shader>& shader) {
    auto m = std::make_shared<Material>();
    m->SetShader(shader);
    return m;
}

std::shared_ptr<Material> Material::CreateCopy(const Material& source) {
    // The constructor replays the source's original record, so the source's present state has to
    // be applied after it. Textures and a held shader are shared with the source. The lookup cache
    // is not copied; the new material does its own.
    auto m = std::make_shared<Material>(source.properties());
    m->SetName(source.name());
    m->shaderName_ = source.shaderName_;
    m->heldShader_ = source.heldShader_;
    m->renderQueue_ = source.renderQueue_;
    m->values_.CopyFrom(source.values_);
    m->keywords_ = source.keywords_;
    m->mainTexture = source.mainTexture;
    return m;
}

void Material::SetShaderName(std::string name) {
    shaderName_ = std::move(name);
    // A held shader would still win over the new name in shader(), so it is dropped.
    heldShader_.reset();
    cachedVersion_ = 0;
}

void Material::SetShader(const std::shared_ptr<Shader>& shader) {
    heldShader_ = shader;
    shaderName_ = shader ? shader->name() : std::string();
    // Marks the cached lookup as stale. This relies on registryVersion() not being 0.
    cachedVersion_ = 0;
}

Shader* Material::shader() const {
    if (heldShader_) return heldShader_.get();
    const uint64_t v = Shader::registryVersion();
    // A failed lookup is cached too, so an unknown name is not searched again until the registry
    // changes.
    if (cachedVersion_ == v) return cachedShader_;
    cachedShader_ = Shader::Find(shaderName_);
    // Read again after Find, so that a version change during the lookup does not leave the cache
    // stale at once.
    cachedVersion_ = Shader::registryVersion();
    if (!cachedShader_) {
        // Such a material draws nothing; say so once per name.
        static std::set<std::string> warned;
        if (warned.insert(shaderName_).second)
            Log::Warning("Shader \"" + shaderName_ + "\" is not known: materials using it have no passes");
    }
    return cachedShader_;
}

int Material::passCount() const {
    Shader* s = shader();
    return s ? s->passCount() : 0;
}

int Material::renderQueue() const {
    // Any negative value means unset. With no known shader either, the geometry queue is used.
    if (renderQueue_ >= 0) return renderQueue_;
    Shader* s = shader();
    return s ? s->renderQueue() : Shader::kQueueGeometry;
}

int Material::MainTexId() {
    static const int id = ShaderProperties::PropertyToID("_MainTex");
    return id;
}

// The main texture lives in its public member and not in values_, so setting it by id or through
// the member gives the same result. GetTexture makes the same split.
void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
    if (id == MainTexId()) mainTexture = std::move(t);
    else values_.SetTexture(id, std::move(t));
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    return id == MainTexId() ? mainTexture : values_.GetTexture(id);
}

}  // namespace engine
