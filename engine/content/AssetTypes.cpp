/*
 * Maps C++ asset types to class ids and answers whether one class id derives from another. A
 * single table, built on first use and guarded by one mutex, serves lookups and registration
 * alike. Type lookups compare the exact `type_index`, while derivation checks climb from id to
 * base id. The mutex is not recursive, so code that holds it must work on the table directly and
 * not call back into `AssetTypes`.
 */
#include "engine/content/AssetTypes.h"

#include <mutex>

#include "engine/content/AnimationClip.h"
#include "engine/content/AnimatorOverrideController.h"
#include "engine/content/AudioClip.h"
#include "engine/content/AudioMixer.h"
#include "engine/content/Avatar.h"
#include "engine/content/AvatarMask.h"
#include "engine/content/ShaderVariantCollection.h"
#include "engine/content/Cubemap.h"
#include "engine/content/CustomRenderTexture.h"
#include "engine/content/Font.h"
#include "engine/content/Material.h"
#include "engine/content/Mesh.h"
#include "engine/content/RichTextAssets.h"
#include "engine/content/ObjectTemplate.h"
#include "engine/content/SceneAsset.h"
#include "engine/content/Shader.h"
#include "engine/content/Skybox.h"
#include "engine/content/SparseTexture.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextAsset.h"
#include "engine/content/Texture3D.h"
#include "engine/content/VideoClip.h"
#include "engine/content/WebCamTexture.h"

namespace engine {

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

// Searches run from the front and the first match wins. `Asset` and `Object` share id 0 and both
// end the chain with -1, so it does not matter which of the two a search by id meets first.
std::vector<AssetTypeInfo>& Table() {
    static std::vector<AssetTypeInfo> table = {
        {typeid(ObjectTemplate), ClassId::GameObject, ClassId::Object},
        {typeid(Material), ClassId::Material, ClassId::Object},
        {typeid(Mesh), ClassId::Mesh, ClassId::Object},
        {typeid(Shader), ClassId::Shader, ClassId::Object},
        {typeid(Sprite), ClassId::Sprite, ClassId::Object},
        {typeid(CustomRenderTexture), ClassId::CustomRenderTexture, ClassId::RenderTexture},
        {typeid(RenderTexture), ClassId::RenderTexture, ClassId::Texture},
        {typeid(Texture2D), ClassId::Texture2D, ClassId::Texture},
        {typeid(Texture3D), ClassId::Texture3D, ClassId::Texture},
        {typeid(Cubemap), ClassId::Cubemap, ClassId::Texture},
        {typeid(WebCamTexture), ClassId::WebCamTexture, ClassId::Texture},
        {typeid(SparseTexture), ClassId::SparseTexture, ClassId::Texture},
        {typeid(Texture), ClassId::Texture, ClassId::Object},
        {typeid(AnimationClip), ClassId::AnimationClip, ClassId::Object},
        {typeid(AudioClip), ClassId::AudioClip, ClassId::Object},
        {typeid(AnimatorOverrideController), ClassId::AnimatorOverrideController, ClassId::RuntimeAnimatorController},
        {typeid(RuntimeAnimatorController), ClassId::RuntimeAnimatorController, ClassId::Object},
        {typeid(Skybox), ClassId::Skybox, ClassId::Object},
        {typeid(TextAsset), ClassId::TextAsset, ClassId::Object},
        {typeid(Font), ClassId::Font, ClassId::Object},
        {typeid(RichSpriteAsset), ClassId::RichSpriteAsset, ClassId::Object},
        {typeid(RichFontAsset), ClassId::RichFontAsset, ClassId::Object},
        {typeid(RichColorGradient), ClassId::RichColorGradient, ClassId::Object},
        {typeid(Avatar), ClassId::Avatar, ClassId::Object},
        {typeid(AudioMixer), ClassId::AudioMixer, ClassId::Object},
        {typeid(AvatarMask), ClassId::AvatarMask, ClassId::Object},
        {typeid(ShaderVariantCollection), ClassId::ShaderVariantCollection, ClassId::Object},
        {typeid(VideoClip), ClassId::VideoClip, ClassId::Object},
        {typeid(SceneAsset), ClassId::SceneAsset, ClassId::Object},
        {typeid(Asset), ClassId::Object, -1},
        {typeid(Object), ClassId::Object, -1},
    };
    return table;
}

// Takes the table as a parameter because the caller already holds the lock. An id without a row
// counts as a direct child of `Object`, so unregistered classes still pass a filter for id 0.
int BaseOf(const std::vector<AssetTypeInfo>& table, int classId) {
    for (const auto& t : table)
        if (t.classId == classId) return t.baseClassId;
    return classId == ClassId::Object ? -1 : ClassId::Object;
}

}  // namespace

const std::vector<AssetTypeInfo>& AssetTypes::All() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Table();
}

void AssetTypes::Register(std::type_index type, int classId, int baseClassId) {
    std::lock_guard<std::mutex> lock(Mutex());
    for (auto& t : Table()) {
        // A type that is already listed is changed in place and keeps its position in the search
        // order.
        if (t.type == type) {
            t.classId = classId;
            t.baseClassId = baseClassId;
            return;
        }
    }
    // New types go to the front, which puts a derived type ahead of its built-in base and lets its
    // row win over an older one with the same class id.
    Table().insert(Table().begin(), AssetTypeInfo{type, classId, baseClassId});
}

std::optional<int> AssetTypes::ClassIdOf(std::type_index type) {
    std::lock_guard<std::mutex> lock(Mutex());
    for (const auto& t : Table())
        if (t.type == type) return t.classId;
    return std::nullopt;
}

// For a custom render texture tested against texture, 86 is not 27, its base 84 is not 27, and the
// next base is 27, so the result is true. A negative starting id skips the loop and gives false,
// even when both arguments are -1.
bool AssetTypes::IsA(int classId, int baseClassId) {
    std::lock_guard<std::mutex> lock(Mutex());
    const auto& table = Table();
    // Chains are short; the guard stops a registration loop.
    for (int guard = 0; classId >= 0 && guard < 16; ++guard) {
        if (classId == baseClassId) return true;
        classId = BaseOf(table, classId);
    }
    return false;
}

}  // namespace engine
