#pragma once
// The facade through which native code and scripts ask for localized texts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/startup/language/LanguageModule.h"

class LanguageService {
public:
    static LanguageService& Instance();
    // The next Instance makes a new one.
    static void Clear();

    std::string GetLanguageCommonText(int32_t id);
    std::string GetLanguageHintText(int32_t id);
    std::string GetLanguageText(std::string_view key);
    std::string GetLanguageText(const std::string& tableKey, int32_t id);
    std::string GetLanguageTextWithParam(std::string_view key, const std::vector<KrelGame::Language::LanguageParam>& args);
    std::string GetLanguageTextWithParam(const std::string& tableKey, int32_t id,
                                         const std::vector<KrelGame::Language::LanguageParam>& args);

private:
    static inline std::unique_ptr<LanguageService> _instance;
};
