/*
 * Ties the sprite of one image to the enable and disable events. In static mode, enabling requests
 * the default name unless hasSet is already true, and disabling drops the sprite and resets
 * hasSet, so the next enable requests it again. In the other modes those two events leave the
 * image alone, while destruction clears it in every mode.
 */
#include "client/ui/RuntimeAtlas/UIImageStaticCtrl.h"

#include "client/ui/UITools.h"
#include "engine/scene/ComponentRegistry.h"

engine::Image* UIImageStaticCtrl::GetImage() {
    // looked_ also remembers a failed search, so an image component added after the first call is
    // not picked up.
    if (!looked_) {
        curImage = GetComponent<engine::Image>();
        looked_ = true;
    }
    return curImage.Get();
}

void UIImageStaticCtrl::SetImageSprite(const std::string& spriteName) {
    if (spriteName.empty()) return;
    // Keeps a sprite requested before OnEnable from being replaced by the default there.
    hasSet = true;
    UITools::SetImageSpriteWithCallback(GetImage(), spriteName, nullptr, false);
}

void UIImageStaticCtrl::ClearSprite() {
    hasSet = false;
    if (engine::Image* img = GetImage()) img->SetSprite(nullptr);
}

void UIImageStaticCtrl::SetDefaultSpriteName(const std::string& spriteName) {
    defaultSpriteName = spriteName;
    imageType = UIImageSpriteType::Static;
}

void UIImageStaticCtrl::OnEnable() {
    if (imageType == UIImageSpriteType::Static && !hasSet) SetImageSprite(defaultSpriteName);
}

void UIImageStaticCtrl::OnDisable() {
    if (imageType == UIImageSpriteType::Static) ClearSprite();
}

void UIImageStaticCtrl::OnDestroy() { ClearSprite(); }

void RegisterUIImageStaticCtrl() {
    if (engine::ComponentRegistry::Instance().Find("UIImageStaticCtrl")) return;
    engine::RegisterComponentFields<UIImageStaticCtrl>("UIImageStaticCtrl", [](auto& field, auto& c) {
        field("defaultSpriteName", c.defaultSpriteName);
        field("imageType", c.imageType);
    });
}
