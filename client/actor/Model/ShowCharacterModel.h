#pragma once
// Shows one player model under an interface node (a plain singleton) and replaces it when another is asked for.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class DollControl;

class ShowCharacterModel {
public:
    static ShowCharacterModel* GetInst();

    void ShowPlayerModel(const std::string& name, int32_t scale, const std::string& nodeName, engine::Transform* root);
    void HidePlayerModel();

    DollControl* dcModel() const;
    // The template name of the shown model; none when nothing is shown.
    const std::optional<std::string>& lastModelName() const { return lastModelName_; }
    static void ResetForTests() { m_instance.reset(); }

private:
    engine::Ref<DollControl> dcModel_;
    std::optional<std::string> lastModelName_;
    static inline std::unique_ptr<ShowCharacterModel> m_instance;
};
