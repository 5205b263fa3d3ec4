/*
 * Searches the children on the first Images() call and returns the same list by reference
 * afterwards, so changes made by the caller last until Clear.
 */
#include "client/ui/RuntimeAtlas/UISpriteCollection.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

std::vector<engine::Ref<engine::Image>>& UISpriteCollection::Images() {
    // A flag instead of a test for an empty list, so an object without images is searched only
    // once.
    if (!collected_) {
        collected_ = true;
        _imgs.clear();
        for (engine::Image* img : gameObject()->GetComponentsInChildren<engine::Image>(IncludeInactive))
            _imgs.emplace_back(img);
    }
    return _imgs;
}

void RegisterUISpriteCollection() {
    if (engine::ComponentRegistry::Instance().Find("UISpriteCollection")) return;
    engine::RegisterComponentFields<UISpriteCollection>(
        "UISpriteCollection", [](auto& field, auto& c) { field("IncludeInactive", c.IncludeInactive); });
}
