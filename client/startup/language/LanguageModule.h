#pragma once
// Which language and voice variant the client runs in, remembered across
// runs, and the texts of that language.
//
// Stage 1 (before any bundle) chooses the language from the packaged
// allowed list and serves the built-in texts by index; stage 2 reads the
// final-string table and registers the numbered tables, loaded on first use.
// Table texts are interned. Stage errors throw LanguageError; lookups answer
// "ERROR_TEXT" (final strings: the key) with a warning.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "client/startup/language/LanguageConfig.h"

namespace KrelGame::Language {

class LanguageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One formatting argument.
using LanguageParam = std::variant<int64_t, double, bool, std::string>;

class LanguageModule {
public:
    static constexpr const char* ClientLanguageTypeKey = "KrelGame.SavedLanguageType";
    static constexpr const char* ClientVoTypeKey = "KrelGame.SavedVoType";
    static constexpr const char* ErrorText = "ERROR_TEXT";
    static constexpr const char* AllowedLanguageFile = "allowed_language.json";

    static LanguageModule& Instance();

    void Init1(const LanguageConfigGroup& group, const AllowedLanguage& allowed) { LoadLanguageConfig(group, allowed); }
    // Reads the packaged allowed list, then stage 1, then the callback. A
    // failed read runs stage 1 with the defaults after an error line; a
    // stage error is logged; the callback is called either way.
    void Init1Async(const LanguageConfigGroup& group, std::function<void()> callback);
    void LoadLanguageConfig(const LanguageConfigGroup& group, const AllowedLanguage& allowed);
    void Init2(const LanguageStringGroup* group);

    void SetSupport(const std::vector<std::string>& names);
    std::string LoadLanguageType() const;
    void SaveLanguageType();
    void SetSavedLanguage(const std::string& name);
    void LoadVoVariant();
    bool SetSavedVo(const std::optional<std::string>& vo);

    std::string Variant() const;
    std::string VoVariant() const;
    const std::string& LanguageName() const { return languageName_; }
    const std::vector<LanguageConfig>& SupportList() const { return supportList_; }
    const std::vector<std::string>& SupportVoList() const { return supportVoList_; }

    int32_t IsSupport(SystemLanguage language) const;
    static int32_t _IsSupport(SystemLanguage language, const std::vector<LanguageConfig>* list);
    std::optional<std::string> FindVariant(const std::string& name) const;
    std::set<std::string> GetUnusedVariant(const std::string& name) const;

    std::string GetBundleString(int32_t index) const;
    std::string GetLanguageText(std::string_view key) const;
    std::string GetLanguageTextWithParam(std::string_view key, const std::vector<LanguageParam>& args) const;
    // "ERROR_TEXT" with the error line when the table cannot be loaded.
    std::string GetConfigString(const std::string& key, int32_t id);
    std::string GetConfigStringWithParam(const std::string& key, int32_t id, const std::vector<LanguageParam>& args);
    // The same, passing the table load's LanguageError on (the scripts' form).
    std::string GetConfigStringOrThrow(const std::string& key, int32_t id);
    std::string GetConfigStringWithParamOrThrow(const std::string& key, int32_t id,
                                                const std::vector<LanguageParam>& args);

    // The tables; the scripts may read and replace them.
    using FinalTable = std::unordered_map<std::string_view, std::string_view>;
    using ConfigTableMap = std::unordered_map<int32_t, std::string_view>;
    const FinalTable& FinalStringDict() const { return finalStringDict_; }
    void SetFinalStringDict(const std::unordered_map<std::string, std::string>& table);
    const std::unordered_map<std::string, ConfigTableMap>& StringConfigDict() const { return stringConfigDict_; }
    void SetStringConfigDict(const std::unordered_map<std::string, std::unordered_map<int32_t, std::string>>& tables);

    static void ResetForTests();

private:
    void ReadFinalText(const std::string& path);
    void LoadConfigTable(const std::string& key, const std::string& fileName);

    LanguageConfigGroup _languageConfigGroup;
    std::vector<LanguageConfig> supportList_;
    std::vector<std::string> supportVoList_;
    std::optional<LanguageConfig> _curCfg;
    std::optional<std::string> _curVo;
    std::unordered_map<std::string, std::string> stringConfigTypes_;
    std::unordered_map<std::string, ConfigTableMap> stringConfigDict_;
    FinalTable finalStringDict_;
    std::string languageName_;
};

}  // namespace KrelGame::Language
