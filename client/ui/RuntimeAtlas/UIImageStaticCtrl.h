#pragma once
// Gives an image a "static" sprite: loaded by name whenever the image is shown and dropped whenever it is hidden,
// until the image is switched to dynamic sprites (the interface tools assign it by hand from then on).
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

enum class UIImageSpriteType : int32_t { None = 0, Static = 1, Dynamic = 2 };

class UIImageStaticCtrl : public engine::Behaviour {
public:
    std::string defaultSpriteName;
    UIImageSpriteType imageType = UIImageSpriteType::Static;
    bool hasSet = false;

    // An empty name does nothing; otherwise a sprite request of the interface tools (the last one wins).
    void SetImageSprite(const std::string& spriteName);
    void ClearSprite();
    // The image on this object, found on first use and kept.
    engine::Image* GetImage();
    void SetDefaultSpriteName(const std::string& spriteName);
    void SetDynamicSpriteType() { imageType = UIImageSpriteType::Dynamic; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Image> curImage;
    bool looked_ = false;
};

// Registers the static-sprite control for templates (once).
void RegisterUIImageStaticCtrl();
