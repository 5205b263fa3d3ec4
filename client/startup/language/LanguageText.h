#pragma once
// A label that localizes itself when it starts.
#include <cstdint>
#include <string>

#include "client/startup/language/TextFinder.h"
#include "engine/core/Behaviour.h"

namespace KrelGame::Language {

class LanguageModule;

class LanguageText : public engine::Behaviour {
public:
    int32_t ID = -1;  // negative: the label is left alone
    std::string Type;
    LanguageModule* Localization = nullptr;

    static void SetTextFinder(ITextFinder* finder) { textFinder = finder; }
    static ITextFinder* GetTextFinder() { return textFinder; }

    void Start() override;

private:
    static inline ITextFinder* textFinder = nullptr;
};

}  // namespace KrelGame::Language
