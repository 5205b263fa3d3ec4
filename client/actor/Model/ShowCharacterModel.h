#pragma once
// Shows one player model under an interface node (a plain singleton).
#include <memory>
#include <optional>
#include <string>

class ShowCharacterModel {
public:
    static ShowCharacterModel* GetInst();
    // The template name of the shown model; none when nothing is shown.
    const std::optional<std::string>& lastModelName() const { return lastModelName_; }
    static void ResetForTests() { m_instance.reset(); }

private:
    std::optional<std::string> lastModelName_;
    static inline std::unique_ptr<ShowCharacterModel> m_instance;
};
