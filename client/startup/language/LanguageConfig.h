#pragma once
// The language module's records: the languages a build can run in, what a
// package allows, and the string tables.
#include <cstdint>
#include <string>
#include <vector>

#include "client/content/json/JsonRecord.h"
#include "engine/core/Application.h"

namespace KrelGame::Language {

using SystemLanguage = engine::SystemLanguage;

// One language the client can be built with.
struct LanguageConfig {
    SystemLanguage Language = SystemLanguage::Chinese;
    std::string Display;
    std::string VariantName;
    std::string DefaultVoVariant;
    // Built-in texts by index, there before any bundle is loaded.
    std::vector<std::string> BundleStringList;

    std::string LanguageName() const { return engine::SystemLanguageName(Language); }
};
KREL_JSON_RECORD(LanguageConfig, Language, Display, VariantName, DefaultVoVariant, BundleStringList)

struct LanguageConfigGroup {
    std::vector<LanguageConfig> languageConfigs;
};
KREL_JSON_RECORD(LanguageConfigGroup, languageConfigs)

// "allowed_language.json".
struct AllowedLanguage {
    std::vector<std::string> languages;
    std::vector<std::string> voVariants;
};
KREL_JSON_RECORD(AllowedLanguage, languages, voVariants)

struct StringConfig {
    std::string TypeAlias;
    std::string Type;  // the key callers use ("COMMON", "HINT")
    std::string Name;  // the table's file name
};
KREL_JSON_RECORD(StringConfig, TypeAlias, Type, Name)

struct LanguageStringGroup {
    std::string finalString;
    std::vector<StringConfig> configStrings;
};
KREL_JSON_RECORD(LanguageStringGroup, finalString, configStrings)

enum class LanguageVariantType : int32_t { ID = 0, TYPE = 1 };

// Marks editor fields as text ids or table keys; no effect at run time.
struct LanguageTextAttribute {
    LanguageVariantType LanVarType = LanguageVariantType::ID;
};

}  // namespace KrelGame::Language
