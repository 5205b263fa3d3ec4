/*
 * Creates the atlas page once in Init and fills it in two ways: ReplaceAllImage moves the sprites
 * of existing images in bulk, and SetSprite adds named sprites as they are requested. Both add to
 * the page first, then call Build, and then give the images shared page sprites. OnDestroy
 * releases the hook, the sprite asset and the page, in that order.
 */
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"

#include <algorithm>

#include "client/scene/MaterialTool.h"
#include "client/ui/UITools.h"
#include "engine/core/AssetHandle.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/MaterialReferenceManager.h"

UIRuntimeAtlas::~UIRuntimeAtlas() {
    // Covers a component deleted without OnDestroy, which resets _atlas after destroying the page
    // and so leaves nothing to do here.
    if (_atlas) _atlas->Destroy();
}

void UIRuntimeAtlas::Init() {
    // Repeated calls do nothing, so Init can be called by hand even when Awake has already run it.
    if (_atlas) return;
    _instId2Name.reserve(32);
    _atlas = std::make_shared<RuntimeAtlas::Atlas>(Size.x, Size.y, 1, Format);
    if (engine::Material* mat = MaterialTool::LoadFromResource("AtlasMat"))
        _atlas->Mat = engine::AssetHandle<engine::Material>::Of(mat).shared();
    // Has to come after the page is created, because ReplaceAllImage returns at once without one.
    if (ReplacePrefabSprites) ReplaceAllImage(gameObject());
    if (useSpriteAsset) {
        spriteAsset = std::make_shared<engine::RichSpriteAsset>();
        spriteAsset->SetName(spriteAssetName);
        spriteAsset->spriteSheet = _atlas->MainTexture();
        spriteAsset->material = spriteAssetMat.shared();
        spriteAsset->UpdateLookupTables();
        engine::MaterialReferenceManager::AddSpriteAsset(spriteAsset->hashCode(), spriteAsset);
    }
}

void UIRuntimeAtlas::SetSprite(engine::Image* img, const std::string& spriteName) {
    if (!_atlas || !img) return;
    if (auto made = _atlas->GetSharedSprite(spriteName)) {
        img->SetSprite(std::move(made));
        return;
    }
    // The load may finish later, so the callback holds Refs instead of raw pointers and checks
    // both objects, and also the page, which OnDestroy resets.
    engine::Ref<UIRuntimeAtlas> self(this);
    engine::Ref<engine::Image> image(img);
    UITools::SetImageSpriteWithCallback(img, spriteName, [self, image, spriteName] {
        UIRuntimeAtlas* atlas = self.Get();
        engine::Image* target = image.Get();
        if (!atlas || !atlas->_atlas || !target) return;
        // Another request for the same name may have added the sprite since the check at the top
        // of SetSprite; testing again avoids packing it twice.
        if (!atlas->_atlas->GetSprite(spriteName)) {
            atlas->_atlas->AddSprite(target->sprite(), spriteName);
            atlas->_atlas->Build();
        }
        // A sprite that did not fit leaves the loaded source on the image.
        if (auto made = atlas->_atlas->GetSharedSprite(spriteName)) target->SetSprite(std::move(made));
    });
}

// Works in two passes with a single Build between them: the first adds the sprites to the page,
// the second puts page sprites on the images. When Collections is not empty, the cached lists of
// those collections are used and go is only checked for null.
void UIRuntimeAtlas::ReplaceAllImage(engine::GameObject* go) {
    if (!go || !_atlas) return;
    std::vector<std::vector<engine::Ref<engine::Image>>*> sources;
    std::vector<engine::Ref<engine::Image>> all;
    if (Collections.empty()) {
        for (engine::Image* img : go->GetComponentsInChildren<engine::Image>(IncludeInactive)) all.emplace_back(img);
        sources.push_back(&all);
    } else {
        for (auto& c : Collections)
            if (UISpriteCollection* col = c.Get()) sources.push_back(&col->Images());
    }
    auto excepted = [this](const std::string& name) {
        return std::find(ExceptNames.begin(), ExceptNames.end(), name) != ExceptNames.end();
    };
    for (auto* src : sources) {
        for (size_t i = src->size(); i-- > 0;) {
            engine::Image* img = (*src)[i].Get();
            engine::Sprite* sprite = img ? img->sprite().get() : nullptr;
            // Clearing the slot, instead of erasing it, keeps the indexes valid and makes the
            // second pass skip this image.
            if (!sprite || excepted(sprite->name())) {
                (*src)[i] = nullptr;
                continue;
            }
            const int32_t id = sprite->GetInstanceID();
            // Images that share a sprite share its instance id, so three images showing the sprite
            // with id 7 lead to one successful AddSprite call. The id is recorded only when the
            // sprite was added.
            if (!_instId2Name.count(id) && _atlas->AddSprite(img->sprite())) _instId2Name.emplace(id, sprite->name());
        }
    }
    _atlas->Build();
    for (auto* src : sources) {
        for (auto& ref : *src) {
            engine::Image* img = ref.Get();
            if (!img) continue;
            engine::Sprite* sprite = img->sprite().get();
            if (!sprite) continue;
            auto it = _instId2Name.find(sprite->GetInstanceID());
            const std::string& name = it != _instId2Name.end() ? it->second : sprite->name();
            img->SetSprite(_atlas->GetSharedSprite(name));
        }
    }
}

void UIRuntimeAtlas::Awake() {
    if (InitOnAwake) Init();
}

void UIRuntimeAtlas::OnEnable() {
    if (HookOnEnable) UITools::SetHookAtlas(this);
    // Without a page the display is left alone; it gets the texture at the first enable after
    // Init.
    if (engine::RawImage* display = DisplayAtlas.Get(); display && _atlas) display->SetTexture(_atlas->RT());
}

void UIRuntimeAtlas::OnDisable() {
    // If another atlas has taken over as hook in the meantime, it stays in place.
    if (HookOnEnable && UITools::HookAtlas() == this) UITools::SetHookAtlas(nullptr);
}

void UIRuntimeAtlas::OnDestroy() {
    // Does not depend on HookOnEnable, so a hook set by other code is released as well.
    if (UITools::HookAtlas() == this) UITools::SetHookAtlas(nullptr);
    if (useSpriteAsset && spriteAsset) {
        // The entry is removed before the asset is destroyed, since its key is read from the asset
        // itself.
        engine::MaterialReferenceManager::RemoveSpriteAsset(spriteAsset->hashCode());
        engine::Object::DestroyImmediate(spriteAsset.get());
        spriteAsset.reset();
    }
    if (_atlas) {
        _atlas->Destroy();
        _atlas.reset();
    }
}

void RegisterUIRuntimeAtlas() {
    RegisterUISpriteCollection();
    if (engine::ComponentRegistry::Instance().Find("UIRuntimeAtlas")) return;
    engine::RegisterComponentFields<UIRuntimeAtlas>("UIRuntimeAtlas", [](auto& field, auto& c) {
        field("Size", c.Size);
        field("Format", c.Format);
        field("InitOnAwake", c.InitOnAwake);
        field("ReplacePrefabSprites", c.ReplacePrefabSprites);
        field("IncludeInactive", c.IncludeInactive);
        field("HookOnEnable", c.HookOnEnable);
        field("DisplayAtlas", c.DisplayAtlas);
        field("ExceptNames", c.ExceptNames);
        field("Collections", c.Collections);
        field("isCollectionWhenSetImageSprite", c.isCollectionWhenSetImageSprite);
        field("useSpriteAsset", c.useSpriteAsset);
        field("spriteAssetName", c.spriteAssetName);
        field("spriteAssetMat", c.spriteAssetMat);
    });
}
