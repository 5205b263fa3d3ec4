#pragma once
// The component that owns a runtime atlas page. It can be the interface tools' hook atlas (sprite requests then
// end up on page sprites), can move every image under an object onto page sprites, and can own a rich-text sprite
// asset over the page so that markup shows page sprites inline.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/ui/RuntimeAtlas/Atlas.h"
#include "client/ui/RuntimeAtlas/UISpriteCollection.h"
#include "engine/content/Material.h"
#include "engine/content/RichTextAssets.h"
#include "engine/content/Texture2D.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2Int.h"
#include "engine/ui/Graphic.h"

class UIRuntimeAtlas : public engine::Behaviour {
public:
    engine::Vector2Int Size{1024, 1024};
    engine::TextureFormat Format = engine::TextureFormat::RGBA32;
    bool InitOnAwake = false;
    bool ReplacePrefabSprites = false;
    bool IncludeInactive = true;
    bool HookOnEnable = false;
    engine::Ref<engine::RawImage> DisplayAtlas;
    std::vector<std::string> ExceptNames;
    std::vector<engine::Ref<UISpriteCollection>> Collections;
    // Route UITools.SetImageSprite through this atlas while it is the hook.
    bool isCollectionWhenSetImageSprite = true;
    bool useSpriteAsset = false;
    std::string spriteAssetName;
    engine::AssetHandle<engine::Material> spriteAssetMat;
    std::shared_ptr<engine::RichSpriteAsset> spriteAsset;

    ~UIRuntimeAtlas() override;

    void Init();
    // Puts the named sprite on the image, as a page sprite once it is collected.
    virtual void SetSprite(engine::Image* img, const std::string& spriteName);
    void ReplaceAllImage(engine::GameObject* go);
    RuntimeAtlas::Atlas* Atlas() const { return _atlas.get(); }
    const std::shared_ptr<RuntimeAtlas::Atlas>& SharedAtlas() const { return _atlas; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<RuntimeAtlas::Atlas> _atlas;
    std::unordered_map<int32_t, std::string> _instId2Name;
};

// Registers the atlas components for templates (once).
void RegisterUIRuntimeAtlas();
