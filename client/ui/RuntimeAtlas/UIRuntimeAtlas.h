#pragma once
// The component that owns a runtime atlas page and can be the interface tools' hook atlas. Here: the routing of
// sprite requests while it is the hook; the page itself (packing, drawing, page sprites) comes with the atlas.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

class UIRuntimeAtlas : public engine::Behaviour {
public:
    // Route UITools.SetImageSprite through this atlas while it is the hook.
    bool isCollectionWhenSetImageSprite = true;

    // Puts the named sprite on the image. Without a page yet the sprite is loaded the usual way and left as it is.
    virtual void SetSprite(engine::Image* img, const std::string& spriteName);
};

// Registers the atlas component for templates (once).
void RegisterUIRuntimeAtlas();
