/*
 * Turns the stored bytes of an asset into an engine object, choosing the decoder by class id. A
 * single registry, filled with the built-in readers on first use, holds one reader per id;
 * Register adds or replaces one, and Read looks one up and runs it. Most built-in readers parse
 * the bytes as a JSON record first, while others take the bytes raw. Failures come back as null
 * with a text in `error`, including exceptions thrown by a reader.
 */
#include "engine/content/AssetReaders.h"

#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/content/AnimationClip.h"
#include "engine/content/AnimatorOverrideController.h"
#include "engine/content/AudioClip.h"
#include "engine/content/AudioMixer.h"
#include "engine/content/Avatar.h"
#include "engine/content/AvatarMask.h"
#include "engine/content/ShaderVariantCollection.h"
#include "engine/content/CustomRenderTexture.h"
#include "engine/content/Font.h"
#include "engine/content/Material.h"
#include "engine/content/Mesh.h"
#include "engine/content/RichTextAssets.h"
#include "engine/content/ObjectTemplate.h"
#include "engine/content/SceneAsset.h"
#include "engine/content/Shader.h"
#include "engine/content/Skybox.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextAsset.h"
#include "engine/content/VideoClip.h"

namespace engine {

namespace {

bool ParseRecord(const std::string& bytes, nlohmann::json& out, std::string& error) {
    // An asset stored without bytes is treated as the empty record {}, so the reader's own
    // defaults and checks decide what becomes of it.
    if (bytes.empty()) {
        out = nlohmann::json::object();
        return true;
    }
    out = nlohmann::json::parse(bytes, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = "record is not a JSON object";
        return false;
    }
    return true;
}

// For types built straight from their record. Nothing is checked here beyond its being a JSON
// object; a constructor can refuse it by throwing, which Read turns into an error.
template <class T>
AssetReader RecordReader() {
    return [](AssetSource& s, std::string& error) -> std::shared_ptr<Object> {
        nlohmann::json j;
        if (!ParseRecord(s.bytes, j, error)) return nullptr;
        return std::make_shared<T>(std::move(j));
    };
}

// Records with a shape of their own: a bad one is a load error saying what is wrong.
template <class T>
AssetReader ParsedReader() {
    return [](AssetSource& s, std::string& error) -> std::shared_ptr<Object> {
        nlohmann::json j;
        if (!ParseRecord(s.bytes, j, error)) return nullptr;
        // Unlike RecordReader, Parse receives `error` and can explain a refusal itself.
        return T::Parse(std::move(j), error);
    };
}
// Only the size is taken from the record; other keys are ignored.
template <class T>
AssetReader RenderTextureReader() {
    return [](AssetSource& s, std::string& error) -> std::shared_ptr<Object> {
        nlohmann::json j;
        if (!ParseRecord(s.bytes, j, error)) return nullptr;
        // A missing dimension becomes 0 and is refused below, so an empty record fails too. A
        // dimension of a non-numeric type makes value() throw, which Read catches.
        int w = j.value("width", 0), h = j.value("height", 0);
        // Both limits are per side: 16384 is accepted, 16385 is not.
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
            error = "render texture size out of range";
            return nullptr;
        }
        return std::make_shared<T>(w, h);
    };
}

// A sprite has no pixels of its own: it needs the texture it is cut from, obtained through
// loadParent, and shares ownership of it.
std::shared_ptr<Object> ReadSprite(AssetSource& s, std::string& error) {
    nlohmann::json j;
    if (!ParseRecord(s.bytes, j, error)) return nullptr;
    // The cast passes null through, so a missing loader, a failed parent load and a parent that is
    // not a Texture2D all end in the same error.
    auto texture = std::dynamic_pointer_cast<Texture2D>(s.loadParent ? s.loadParent() : nullptr);
    if (!texture) {
        error = "sprite has no texture";
        return nullptr;
    }
    // Without a "rect" the sprite covers the whole texture: {0, 0, 256, 128} for one of 256 by
    // 128. The size has to be read before the texture is moved into Create.
    Rect rect{0, 0, float(texture->width()), float(texture->height())};
    Vector2 pivot(0.5f, 0.5f);
    auto r = j.find("rect");
    if (r != j.end()) {
        // A malformed rect fails the load, whereas a malformed pivot or pixelsPerUnit below is
        // ignored and leaves its default.
        if (!r->is_array() || r->size() != 4 || !(*r)[0].is_number() || !(*r)[1].is_number() ||
            !(*r)[2].is_number() || !(*r)[3].is_number()) {
            error = "sprite rect must be [x, y, width, height]";
            return nullptr;
        }
        rect = {(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>()};
    }
    auto p = j.find("pivot");
    if (p != j.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
        pivot = Vector2((*p)[0].get<float>(), (*p)[1].get<float>());
    float ppu = j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number() ? j["pixelsPerUnit"].get<float>() : 100.0f;
    return Sprite::Create(std::move(texture), rect, pivot, ppu);
}

// The mutex guards `readers` once the registry is built. The constructor needs no lock, since the
// static in Reg() is initialised by one thread while others wait.
struct Registry {
    std::mutex mutex;
    std::unordered_map<int, AssetReader> readers;
    Registry() {
        readers[ClassId::TextAsset] = [](AssetSource& s, std::string&) -> std::shared_ptr<Object> {
            // The bytes are moved out, here and in the next two readers, so a source cannot be
            // read a second time.
            return std::make_shared<TextAsset>(std::move(s.bytes));
        };
        readers[ClassId::GameObject] = [](AssetSource& s, std::string&) -> std::shared_ptr<Object> {
            return std::make_shared<ObjectTemplate>(std::move(s.bytes));
        };
        readers[ClassId::SceneAsset] = [](AssetSource& s, std::string&) -> std::shared_ptr<Object> {
            return std::make_shared<SceneAsset>(std::move(s.bytes));
        };
        // The bytes are an encoded image, not a record; empty bytes go to the decoder like any
        // others.
        readers[ClassId::Texture2D] = [](AssetSource& s, std::string& error) -> std::shared_ptr<Object> {
            DecodedImage img;
            if (!ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(s.bytes.data()), s.bytes.size(), img, error))
                return nullptr;
            return std::make_shared<Texture2D>(std::move(img));
        };
        readers[ClassId::Sprite] = ReadSprite;
        readers[ClassId::RenderTexture] = RenderTextureReader<RenderTexture>();
        readers[ClassId::CustomRenderTexture] = RenderTextureReader<CustomRenderTexture>();
        readers[ClassId::Material] = RecordReader<Material>();
        readers[ClassId::Shader] = RecordReader<Shader>();
        readers[ClassId::Skybox] = RecordReader<Skybox>();
        readers[ClassId::Mesh] = RecordReader<Mesh>();
        readers[ClassId::AnimationClip] = ParsedReader<AnimationClip>();
        readers[ClassId::AudioClip] = RecordReader<AudioClip>();
        readers[ClassId::VideoClip] = RecordReader<VideoClip>();
        // Written out instead of using ParsedReader because Font::Parse also wants the asset's
        // name.
        readers[ClassId::Font] = [](AssetSource& s, std::string& error) -> std::shared_ptr<Object> {
            nlohmann::json j;
            if (!ParseRecord(s.bytes, j, error)) return nullptr;
            return Font::Parse(s.name, std::move(j), error);
        };
        // The three rich text types get the raw bytes, so ParseRecord and its rule for empty bytes
        // do not apply here.
        readers[ClassId::RichSpriteAsset] = [](AssetSource& s, std::string& e) { return ReadRichSpriteAsset(s.bytes, e); };
        readers[ClassId::RichFontAsset] = [](AssetSource& s, std::string& e) { return ReadRichFontAsset(s.bytes, e); };
        readers[ClassId::RichColorGradient] = [](AssetSource& s, std::string& e) {
            return ReadRichColorGradient(s.bytes, e);
        };
        readers[ClassId::Avatar] = RecordReader<Avatar>();
        readers[ClassId::AvatarMask] = RecordReader<AvatarMask>();
        readers[ClassId::AudioMixer] = RecordReader<AudioMixer>();
        readers[ClassId::ShaderVariantCollection] = RecordReader<ShaderVariantCollection>();
        readers[ClassId::RuntimeAnimatorController] = ParsedReader<RuntimeAnimatorController>();
        readers[ClassId::AnimatorOverrideController] = RecordReader<AnimatorOverrideController>();
    }
};

// Built on the first call, so Register also works from static initialisers in other source files.
Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

// The last registration for an id wins, built-in readers included. A Read already under way
// finishes with the reader it copied.
void AssetReaders::Register(int classId, AssetReader reader) {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    Reg().readers[classId] = std::move(reader);
}

std::shared_ptr<Object> AssetReaders::Read(AssetSource& source, std::string& error) {
    // The reader is copied under the lock and run after its release. ReadSprite loads its parent
    // while running, and if that load comes back into Read, a lock still held would deadlock, as
    // std::mutex is not recursive.
    AssetReader reader;
    {
        std::lock_guard<std::mutex> lock(Reg().mutex);
        auto it = Reg().readers.find(source.classId);
        if (it == Reg().readers.end()) {
            error = "no reader for class id " + std::to_string(source.classId);
            return nullptr;
        }
        reader = it->second;
    }
    std::shared_ptr<Object> obj;
    // JSON type errors and failed allocations in a reader end here, as a failed load with the
    // exception's text.
    try {
        obj = reader(source, error);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    // A name set by the reader is kept; the source's name only fills an empty one.
    if (obj && obj->name().empty()) obj->SetName(source.name);
    return obj;
}

}  // namespace engine
