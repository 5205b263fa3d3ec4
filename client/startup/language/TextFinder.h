#pragma once
// Puts a localized text into an object's label: the rich-text label first,
// then the plain one.
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace KrelGame::Language {

class ITextFinder {
public:
    virtual ~ITextFinder() = default;
    virtual void SetText(engine::GameObject* target, std::string_view text) = 0;
};

class TextFinder : public ITextFinder {
public:
    // Made on first use, and installed then as LanguageText's finder.
    static TextFinder& Inst();
    void SetText(engine::GameObject* target, std::string_view text) override;
};

}  // namespace KrelGame::Language
