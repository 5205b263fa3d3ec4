#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"

#include "client/ui/UITools.h"
#include "engine/scene/ComponentRegistry.h"

void UIRuntimeAtlas::SetSprite(engine::Image* img, const std::string& spriteName) {
    UITools::SetImageSpriteWithCallback(img, spriteName, nullptr);
}

void RegisterUIRuntimeAtlas() {
    if (engine::ComponentRegistry::Instance().Find("UIRuntimeAtlas")) return;
    engine::RegisterComponentFields<UIRuntimeAtlas>("UIRuntimeAtlas", [](auto& field, auto& c) {
        field("isCollectionWhenSetImageSprite", c.isCollectionWhenSetImageSprite);
    });
}
