#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"

#include "client/ui/UITools.h"

void UIRuntimeAtlas::SetSprite(engine::Image* img, const std::string& spriteName) {
    UITools::SetImageSpriteWithCallback(img, spriteName, nullptr);
}
