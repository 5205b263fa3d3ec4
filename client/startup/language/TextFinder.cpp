/*
 * Fills in localized labels as they start: LanguageText::Start looks up its text and hands it to
 * the installed finder. A finder has to be installed by then, which the first TextFinder::Inst
 * call does.
 */
#include "client/startup/language/TextFinder.h"

#include "client/startup/language/LanguageModule.h"
#include "client/startup/language/LanguageText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"

namespace KrelGame::Language {

TextFinder& TextFinder::Inst() {
    // The initializer runs once and the object is never deleted, so the pointer LanguageText keeps
    // stays valid.
    static TextFinder* finder = [] {
        auto* f = new TextFinder();
        LanguageText::SetTextFinder(f);
        return f;
    }();
    return *finder;
}

void TextFinder::SetText(engine::GameObject* target, std::string_view text) {
    if (target) {
        if (auto* rich = target->GetComponent<engine::RichLabel>()) {
            rich->SetText(text);
            return;
        }
        if (auto* label = target->GetComponent<engine::Label>()) {
            label->SetText(text);
            return;
        }
    }
    engine::Log::Error("Can not find text component");
}

void LanguageText::Start() {
    if (ID < 0) return;
    Localization = &LanguageModule::Instance();
    // With no finder the lookup is skipped too, so it loads no table.
    if (textFinder) textFinder->SetText(gameObject(), Localization->GetConfigString(Type, ID));
}

}  // namespace KrelGame::Language
