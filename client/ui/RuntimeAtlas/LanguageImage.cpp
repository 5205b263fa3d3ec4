/*
 * Fetches the sprite named in m_spriteName from the content bundles while the image awakes, and
 * registers the component with that one field.
 */
#include "client/ui/RuntimeAtlas/LanguageImage.h"

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "engine/core/Application.h"
#include "engine/core/AssetHandle.h"
#include "engine/scene/ComponentRegistry.h"

void LanguageImage::Awake() {
    using KrelGame::AssetBundleModule::AssetBundleManager;
    // Loading needs play mode and an existing loader; without them, or when the load returns null,
    // the image keeps the sprite it had.
    if (!_cachedSprite && !m_spriteName.empty() && engine::Application::isPlaying() && AssetBundleManager::loader) {
        engine::Sprite* s = AssetBundleManager::loader->LoadAssetSync<engine::Sprite>(m_spriteName);
        if (s) {
            _cachedSprite = engine::AssetHandle<engine::Sprite>::Of(s).shared();
            SetSprite(_cachedSprite);
        }
    }
    // Runs last, so the base class awakes with the loaded sprite already set.
    engine::Image::Awake();
}

void RegisterLanguageImage() {
    if (engine::ComponentRegistry::Instance().Find("LanguageImage")) return;
    engine::RegisterComponentFields<LanguageImage>("LanguageImage",
                                                   [](auto& field, auto& c) { field("m_spriteName", c.m_spriteName); });
}
