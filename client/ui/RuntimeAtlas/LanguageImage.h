#pragma once
// An interface image that loads its sprite by name from the content bundles when it is created.
#include <memory>
#include <string>

#include "engine/content/Sprite.h"
#include "engine/ui/Graphic.h"

class LanguageImage : public engine::Image {
public:
    const std::string& SpriteName() const { return m_spriteName; }
    void SetSpriteName(std::string name) { m_spriteName = std::move(name); }

    void Awake() override;

    std::string m_spriteName;

private:
    std::shared_ptr<engine::Sprite> _cachedSprite;
};

void RegisterLanguageImage();
