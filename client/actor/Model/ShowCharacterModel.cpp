/*
 * Shows one player model at a time in the interface, through a single shared instance.
 * ShowPlayerModel replaces the doll when the name changes, and HidePlayerModel releases it and
 * forgets the name.
 */
#include "client/actor/Model/ShowCharacterModel.h"

#include "client/actor/Model/DollControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

ShowCharacterModel* ShowCharacterModel::GetInst() {
    if (!m_instance) m_instance.reset(new ShowCharacterModel());
    return m_instance.get();
}

DollControl* ShowCharacterModel::dcModel() const { return dcModel_.Get(); }

void ShowCharacterModel::ShowPlayerModel(const std::string& name, int32_t scale, const std::string& nodeName,
                                         engine::Transform* root) {
    // A doll whose holder went with its parent is no longer shown.
    if (lastModelName_ && !dcModel_.Get()) lastModelName_.reset();
    if (lastModelName_) {
        // Only the name is compared, so a call with the same name but another scale, node name or
        // root leaves the shown doll as it is.
        if (*lastModelName_ == name) return;
        HidePlayerModel();
    }
    // Made with its rectangle transform: an object cannot change its transform later.
    engine::GameObject* holder = engine::GameObject::CreateWith<engine::RectTransform>(nodeName);
    DollControl* doll = DollControl::CreateDollAsyncOn(holder, name, scale, root, DollTypeEnum::UIShow, false, true,
                                                       false, {0, 0, 0}, {0, 0, 0}, [](DollControl*) {}, false, 500,
                                                       500);
    engine::Transform* t = doll->transform();
    t->SetLocalEulerAngles({0, 180, 0});
    // Replaces the holder scale that creation derived from the percentage; the model takes this
    // one over when it follows the holder.
    t->SetLocalScale({2.6f, 2.6f, 2.6f});
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) {
        if (auto* parent = dynamic_cast<engine::RectTransform*>(rect->parent())) {
            rect->SetAnchorMax(parent->anchorMax());
            rect->SetAnchorMin(parent->anchorMin());
            rect->SetOffsetMax(parent->offsetMax());
            rect->SetOffsetMin(parent->offsetMin());
            rect->SetPivot(parent->pivot());
            rect->SetSizeDelta(parent->sizeDelta());
            // Comes last because the offsets, pivot and size set above also shift the anchored
            // position.
            rect->SetAnchoredPosition3D({0, -230, -200});
        }
    }
    lastModelName_ = name;
    dcModel_ = doll;
}

void ShowCharacterModel::HidePlayerModel() {
    // Release destroys the holder at once, so a new doll can take its place under the same parent.
    if (DollControl* doll = dcModel_.Get()) doll->Release();
    dcModel_ = nullptr;
    lastModelName_.reset();
}
