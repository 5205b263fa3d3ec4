#pragma once
// Caches the images under its object for the runtime atlas. The atlas clears the slots of images it skips, so
// they stay out until Clear.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

class UISpriteCollection : public engine::Behaviour {
public:
    bool IncludeInactive = true;

    // The cached images, collected on first use.
    std::vector<engine::Ref<engine::Image>>& Images();
    void Clear() {
        _imgs.clear();
        collected_ = false;
    }

private:
    std::vector<engine::Ref<engine::Image>> _imgs;
    bool collected_ = false;
};

void RegisterUISpriteCollection();
