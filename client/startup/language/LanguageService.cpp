/*
 * Passes each text request on to the LanguageModule singleton, which holds the tables; the service
 * keeps no text of its own. A string key alone goes to the final-string lookup, a table key with
 * an id to the numbered tables.
 */
#include "client/startup/language/LanguageService.h"

using KrelGame::Language::LanguageModule;

LanguageService& LanguageService::Instance() {
    if (!_instance) _instance = std::make_unique<LanguageService>();
    return *_instance;
}

// Destroys the object, so a reference kept from an earlier Instance call dangles; the module's
// tables are untouched.
void LanguageService::Clear() { _instance.reset(); }

std::string LanguageService::GetLanguageCommonText(int32_t id) { return LanguageModule::Instance().GetConfigString("COMMON", id); }

std::string LanguageService::GetLanguageHintText(int32_t id) { return LanguageModule::Instance().GetConfigString("HINT", id); }

std::string LanguageService::GetLanguageText(std::string_view key) { return LanguageModule::Instance().GetLanguageText(key); }

// Takes the non-throwing lookup, so a failed table load gives an error text instead of a
// LanguageError.
std::string LanguageService::GetLanguageText(const std::string& tableKey, int32_t id) {
    return LanguageModule::Instance().GetConfigString(tableKey, id);
}

std::string LanguageService::GetLanguageTextWithParam(std::string_view key,
                                                      const std::vector<KrelGame::Language::LanguageParam>& args) {
    return LanguageModule::Instance().GetLanguageTextWithParam(key, args);
}

std::string LanguageService::GetLanguageTextWithParam(const std::string& tableKey, int32_t id,
                                                      const std::vector<KrelGame::Language::LanguageParam>& args) {
    return LanguageModule::Instance().GetConfigStringWithParam(tableKey, id, args);
}
