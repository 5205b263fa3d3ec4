/*
 * Registers the start-up and language classes with the Lua state, so that scripts can read client
 * settings and look up texts. BindStartUpAndLanguage is the entry point and runs one binder per
 * group of classes. Most entries are thin lambdas that forward to native statics or to the object
 * passed in. The rest convert: script values become LanguageParam through ToParam and ToParams,
 * and the numbered text tables change key type on their way in and out. LanguageModule's single
 * instance is the shared state behind both the LanguageService and the LanguageModule bindings.
 */
#include "client/script/Lua/LuaBinderStartUp.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/startup/Client/Client.h"
#include "client/startup/Client/ClientArtHelper.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/Client/ResClientConfig.h"
#include "client/startup/Utility/ServerListConfig.h"
#include "client/startup/Utility/WebConfig.h"
#include "client/startup/language/LanguageModule.h"
#include "client/startup/language/LanguageService.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"

namespace {

using engine::lua::LuaState;
using engine::lua::LuaValue;
using KrelGame::Language::LanguageConfig;
using KrelGame::Language::LanguageModule;
using KrelGame::Language::LanguageParam;
using Params = std::vector<LanguageParam>;

// Picks the parameter type by testing the script value from the most specific kind to the least:
// boxed 64-bit integer, number, string, bool, then anything else as text. The order decides the
// result, because the first matching test returns.
LanguageParam ToParam(const LuaValue& v) {
    // Taken ahead of the number branch so that a boxed value reaches the parameter without passing
    // through a double, which holds every whole number exactly only up to 2^53.
    if (const auto* i = v.GetIf<LuaValue::Int64Box>()) return i->v;
    if (v.IsNumber()) {
        const double d = v.ToNumber();
        // A whole double becomes an integer: 3.0 turns into int64 3, while 2.5 stays a double. The
        // bound lies just under 2^53 (about 9.007e15), so the cast is exact and in range. Infinity
        // equals its own trunc but fails the bound, and NaN fails the first comparison, so both go
        // on as doubles.
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return int64_t(d);
        return d;
    }
    // Strings keep their text even when they look like numbers: "12" is passed as text, not as the
    // integer 12, unless IsNumber has already claimed it.
    if (v.IsString()) return v.ToStringRef();
    // GetIf gives a pointer, so the test asks whether the value is a bool at all. A false value
    // therefore still goes through as false.
    if (const auto* b = v.GetIf<bool>()) return *b;
    // What is left, a table for example, is reduced to the text that LuaValue itself makes of it.
    return v.ToString();
}

// Gathers the script arguments of one call into the parameter list the text functions take. The
// length of the list equals the number of arguments.
template <class... V>
Params ToParams(const V&... values) {
    // The braces evaluate the expansion from left to right, so the first script argument becomes
    // element 0: the values 7 and "x" give a list of int64 7 followed by the text x.
    return Params{ToParam(values)...};
}

// The script face of the numbered tables: ids as decimal keys.
std::map<std::string, std::map<std::string, std::string>> ConfigDictForScripts() {
    // The outer entry is created only when a row is written, so a table without rows does not
    // appear in the result. Row keys are text and sort as text: "10" comes before "2".
    std::map<std::string, std::map<std::string, std::string>> out;
    // Each text is copied into its own std::string, so the result stays valid whatever happens to
    // the module's tables afterwards.
    for (const auto& [key, rows] : LanguageModule::Instance().StringConfigDict())
        for (const auto& [id, text] : rows) out[key][std::to_string(id)] = std::string(text);
    // Scripts receive a snapshot. Changing it does not reach the module; for that the whole table
    // has to be assigned back, which runs SetConfigDictFromScripts.
    return out;
}

// The reverse of ConfigDictForScripts: turns decimal text keys back into int32 ids and hands the
// tables to the language module.
void SetConfigDictFromScripts(const std::map<std::string, std::map<std::string, std::string>>& tables) {
    // Filled completely before the module is touched. If a key fails to convert, the exception
    // leaves here and the module keeps the tables it had.
    std::unordered_map<std::string, std::unordered_map<int32_t, std::string>> dict;
    // Key "12" is stored under id 12, and a key that does not begin with a number makes stol
    // throw. Keys are visited in text order and later ones overwrite: with both "07" and "7"
    // present, "7" comes second and its text stays under id 7. A table without rows is dropped.
    for (const auto& [key, rows] : tables)
        for (const auto& [id, text] : rows) dict[key][int32_t(std::stol(id))] = text;
    // The module takes the dictionary as a whole, so scripts cannot hand in a single row through
    // this path.
    LanguageModule::Instance().SetStringConfigDict(dict);
}

// Binds the client environment, the built-in configuration, the art helper and the debug
// configuration, all as global classes.
void BindClient(LuaState& state) {
    auto g = state.Global();
    // Everything here is static, so scripts need no Client object. The getters read the native
    // value when they run instead of capturing it at binding time. Entries with one lambda are
    // read-only for scripts; those with two can be assigned. The setters that take std::optional
    // keep "no value" apart from an empty string or an empty list, and LoginUrls goes through
    // SetLoginUrls instead of writing a member.
    g.Class<Client>("Client")
        .StaticProperty("ReviewUI", [] { return Client::ReviewUI; }, [](std::string v) { Client::ReviewUI = std::move(v); })
        .StaticProperty("groupSuffix", [] { return Client::groupSuffix; }, [](int32_t v) { Client::groupSuffix = v; })
        .StaticProperty("ConfigJsonMode", [] { return Client::ConfigJsonMode; }, [](bool v) { Client::ConfigJsonMode = v; })
        .StaticProperty("Version", [] { return Client::Version(); })
        .StaticProperty("InstallVersion", [] { return Client::InstallVersion(); })
        .StaticProperty("SDKType", [] { return Client::SDKType(); })
        .StaticProperty("SDKID", [] { return Client::SDKID(); })
        .StaticProperty("BaseChannel", [] { return Client::BaseChannel(); })
        .StaticProperty("SDKChannel", [] { return Client::SDKChannel(); })
        .StaticProperty("SubChannel", [] { return Client::SubChannel(); })
        .StaticProperty("Channel", [] { return Client::Channel(); })
        .StaticProperty("ChannelToGetGoodsId", [] { return Client::ChannelToGetGoodsId(); })
        .StaticProperty("ChannelToLocateGroup", [] { return Client::ChannelToLocateGroup; },
                        [](int32_t v) { Client::ChannelToLocateGroup = v; })
        .StaticProperty("Zone", [] { return Client::Zone; }, [](int32_t v) { Client::Zone = v; })
        .StaticProperty("ZoneName", [] { return Client::ZoneName; },
                        [](std::optional<std::string> v) { Client::ZoneName = std::move(v); })
        .StaticProperty("FileServerUrls", [] { return Client::FileServerUrls; },
                        [](std::optional<std::vector<std::string>> v) { Client::FileServerUrls = std::move(v); })
        .StaticProperty("LocatedGroupName", [] { return Client::LocatedGroupName; },
                        [](std::optional<std::string> v) { Client::LocatedGroupName = std::move(v); })
        .StaticProperty("LoadingGroupID", [] { return Client::LoadingGroupID; }, [](int32_t v) { Client::LoadingGroupID = v; })
        .StaticProperty("GameUrls", [] { return Client::GameUrls; },
                        [](std::optional<std::vector<std::string>> v) { Client::GameUrls = std::move(v); })
        .StaticProperty("LoginUrls", [] { return Client::LoginUrls(); },
                        [](std::optional<std::vector<std::string>> v) { Client::SetLoginUrls(v); })
        .StaticProperty("FileServerUrl", [] { return Client::FileServerUrl(); })
        .StaticProperty("ResourceClientInfo", [] { return Client::ResourceClientInfo(); })
        .StaticProperty("LogoText", [] { return Client::LogoText(); })
        .Static("GetPkgCustomConfigIntValue", [](std::string_view key) { return Client::GetPkgCustomConfigIntValue(key); })
        .Static("GetServerJsonName", [] { return Client::GetServerJsonName(); });

    // Fields are bound by member pointer, so they need an instance, and no constructor is
    // registered here. The script names repeat the C++ spelling letter for letter, including short
    // forms such as encrypABDESName; renaming one breaks the scripts that use it.
    g.Class<ResClientConfig>("ResClientConfig")
        .Field("FileServerUrl", &ResClientConfig::FileServerUrl)
        .Field("isShowPolicyText", &ResClientConfig::isShowPolicyText)
        .Field("policyText", &ResClientConfig::policyText)
        .Field("policyWebsite", &ResClientConfig::policyWebsite)
        .Field("aloneLogout", &ResClientConfig::aloneLogout)
        .Field("hideVoice", &ResClientConfig::hideVoice)
        .Field("FileDESEncryptorKey", &ResClientConfig::FileDESEncryptorKey)
        .Field("FileDESEncryptorIV", &ResClientConfig::FileDESEncryptorIV)
        .Field("ReviewArtContent", &ResClientConfig::ReviewArtContent)
        .Field("encryptFileListName", &ResClientConfig::encryptFileListName)
        .Field("encryptFileListMD5Name", &ResClientConfig::encryptFileListMD5Name)
        .Field("encryptPkgCustomCfgName", &ResClientConfig::encryptPkgCustomCfgName)
        .Field("encrypABDESName", &ResClientConfig::encrypABDESName)
        .Field("encrypServerJsonName", &ResClientConfig::encrypServerJsonName)
        .Field("isReadLocalServerJson", &ResClientConfig::isReadLocalServerJson)
        .Field("readLocalServerJsonLimitTime", &ResClientConfig::readLocalServerJsonLimitTime)
        .Field("channelArtType", &ResClientConfig::channelArtType);

    // Scripts may create this object and set its Type, while GetArtVariantName works without an
    // instance and takes the type as a plain number.
    g.Class<ClientArtHelper>("ClientArtHelper")
        .Constructor<>()
        .Field("Type", &ClientArtHelper::Type)
        .Static("GetArtVariantName", [](int32_t type) { return ClientArtHelper::GetArtVariantName(type); });

    // The path form joins the one script "Init": a text naming a file reads
    // that file, any other text is the file's content.
    g.Class<DebugConfig>("DebugConfig")
        .ClearStatic("Init")
        .StaticProperty("jsonFile", [] { return DebugConfig::jsonFile; }, [](std::string v) { DebugConfig::jsonFile = std::move(v); })
        .Static("Init", [](const std::string& pathOrBytes) {
            // With an error code, is_regular_file reports failure by returning false instead of
            // throwing. Content that makes no sense as a path therefore simply falls through to
            // the content form.
            std::error_code ec;
            // Empty text and text of 4096 bytes or more are treated as content without asking the
            // file system. A short text such as {"a":1} is looked up on disk first and, when no
            // such file exists, is used as content.
            if (!pathOrBytes.empty() && pathOrBytes.size() < 4096 && std::filesystem::is_regular_file(pathOrBytes, ec))
                return DebugConfig::InitFromPath(pathOrBytes);
            // A path that names no regular file, a directory for example, also arrives here and is
            // passed on as content.
            return DebugConfig::Init(pathOrBytes);
        });
}

// Binds the text facade. Lookups by key alone go through the service object, while lookups by
// table and id go straight to LanguageModule and ignore the service pointer. Methods registered
// twice under one name differ in their number of arguments.
void BindLanguageService(LuaState& state) {
    state.Global()
        .Class<LanguageService>("LanguageService")
        .StaticProperty("Instance", [] { return &LanguageService::Instance(); })
        .Static("Clear", [] { LanguageService::Clear(); })
        .Method("GetLanguageCommonText", [](LanguageService*, int32_t id) {
            // The table name is fixed, so scripts pass only the row: id 12 asks for row 12 of the
            // table "COMMON". GetLanguageHintText does the same with "HINT".
            return LanguageModule::Instance().GetConfigStringOrThrow("COMMON", id);
        })
        .Method("GetLanguageHintText", [](LanguageService*, int32_t id) {
            return LanguageModule::Instance().GetConfigStringOrThrow("HINT", id);
        })
        .Method("GetLanguageText", [](LanguageService* s, std::string_view key) { return s->GetLanguageText(key); })
        .Method("GetLanguageText", [](LanguageService*, const std::string& key, int32_t id) {
            // With two arguments the key names a table, not a text. GetLanguageText("HINT", 5)
            // makes the same native call as GetLanguageHintText(5).
            return LanguageModule::Instance().GetConfigStringOrThrow(key, id);
        })
        .Method("GetLanguageTextWithParam", [](LanguageService* s, std::string_view key) { return s->GetLanguageTextWithParam(key, {}); })
        .Method("GetLanguageTextWithParam", [](LanguageService* s, std::string_view key, LuaValue a) {
            // LuaValue accepts any script type here and ToParam chooses the native one, so an
            // argument of 3.0 is formatted as the integer 3. There is one overload for each
            // argument count from none to four; a fifth parameter needs another overload.
            return s->GetLanguageTextWithParam(key, ToParams(a));
        })
        .Method("GetLanguageTextWithParam", [](LanguageService* s, std::string_view key, LuaValue a, LuaValue b) {
            return s->GetLanguageTextWithParam(key, ToParams(a, b));
        })
        .Method("GetLanguageTextWithParam", [](LanguageService* s, std::string_view key, LuaValue a, LuaValue b, LuaValue c) {
            return s->GetLanguageTextWithParam(key, ToParams(a, b, c));
        })
        .Method("GetLanguageTextWithParam", [](LanguageService* s, std::string_view key, LuaValue a, LuaValue b, LuaValue c,
                                               LuaValue d) { return s->GetLanguageTextWithParam(key, ToParams(a, b, c, d)); });
}

// Binds the deployment settings and the server record under KrelGame.StartUp instead of the global
// table.
void BindStartUpRecords(LuaState& state) {
    using KrelGame::StartUp::Game;
    using KrelGame::StartUp::WebConfig;
    // BindStartUpController opens the same module path again to add StartUpFinished, so the two
    // spellings have to stay equal.
    auto m = state.Module("KrelGame.StartUp");
    // Instance hands out the address of the one native object, so scripts look at the settings
    // themselves and not at a copy. VersionMin and VersionMax call static functions, whereas
    // version_min and version_max read the members of the instance. Init takes a path and
    // InitInstance takes the text itself.
    m.Class<WebConfig>("WebConfig")
        .StaticProperty("Instance", [] { return &WebConfig::Instance(); })
        .StaticProperty("jsonFile", [] { return WebConfig::jsonFile(); })
        .StaticProperty("VersionMin", [] { return WebConfig::VersionMin(); })
        .StaticProperty("VersionMax", [] { return WebConfig::VersionMax(); })
        .Static("Init", [](const std::string& path) { return WebConfig::Init(path); })
        .Static("InitInstance", [](std::string_view text) { return WebConfig::InitInstance(text); })
        .Method("GetPatchServerUrl", [](WebConfig* w) { return w->GetPatchServerUrl(); })
        .Method("GetPatchServerUrls", [](WebConfig* w) { return w->GetPatchServerUrls(); })
        .Field("battle_error_upload_ip", &WebConfig::battle_error_upload_ip)
        .Field("battle_replay_ip", &WebConfig::battle_replay_ip)
        .Field("config_type", &WebConfig::config_type)
        .Field("auto_download_ab", &WebConfig::auto_download_ab)
        .Field("download_ab_v2", &WebConfig::download_ab_v2)
        .Field("client_version_urls", &WebConfig::client_version_urls)
        .Field("languages", &WebConfig::languages)
        .Field("exception_switch", &WebConfig::exception_switch)
        .Field("battle_error_upload_port", &WebConfig::battle_error_upload_port)
        .Field("download_config_type", &WebConfig::download_config_type)
        .Field("version_min", &WebConfig::version_min)
        .Field("version_max", &WebConfig::version_max)
        .Field("patch_url", &WebConfig::patch_url)
        .Field("patch_urls", &WebConfig::patch_urls)
        .Field("bourse_ip", &WebConfig::bourse_ip);
    // StartUpController's GetServerList returns objects of this class, so these fields are what a
    // script can reach on each server entry. The constructor lets scripts build entries of their
    // own.
    m.Class<Game>("Game")
        .Constructor<>()
        .Field("id", &Game::id)
        .Field("name", &Game::name)
        .Field("state", &Game::state)
        .Field("logins", &Game::logins)
        .Field("urls", &Game::urls);
}

// Binds the language records and the language module itself, with conversions where the native
// containers differ from the shapes scripts work with.
void BindLanguageModule(LuaState& state) {
    // BindStartUpController adds LanguageConfigGroup and LanguageStringGroup under this same path.
    auto m = state.Module("KrelGame.Language");
    // The fields map to stored members, while LanguageName calls a method on each read and has no
    // setter.
    m.Class<LanguageConfig>("LanguageConfig")
        .Constructor<>()
        .Field("Language", &LanguageConfig::Language)
        .Field("Display", &LanguageConfig::Display)
        .Field("VariantName", &LanguageConfig::VariantName)
        .Field("DefaultVoVariant", &LanguageConfig::DefaultVoVariant)
        .Field("BundleStringList", &LanguageConfig::BundleStringList)
        .Property("LanguageName", [](LanguageConfig* c) { return c->LanguageName(); });
    // Instance returns a pointer to the single module, the same object the LanguageService lookups
    // use.
    m.Class<LanguageModule>("LanguageModule")
        .StaticProperty("Instance", [] { return &LanguageModule::Instance(); })
        .Property("Variant", [](LanguageModule* l) { return l->Variant(); })
        .Property("VoVariant", [](LanguageModule* l) { return l->VoVariant(); })
        .Property("LanguageName", [](LanguageModule* l) { return l->LanguageName(); })
        .Property("SupportList",
                  [](LanguageModule* l) {
                      // Scripts get pointers to the module's own entries, not copies, so a pointer
                      // is good only while the module keeps that entry in place.
                      std::vector<LanguageConfig*> out;
                      // The loop variable has to be a reference: with a copy, each stored address
                      // would point at a local that ends with its iteration. The cast drops const
                      // because the class is bound as plain LanguageConfig.
                      for (const auto& c : l->SupportList()) out.push_back(const_cast<LanguageConfig*>(&c));
                      return out;
                  })
        .Property("SupportVoList", [](LanguageModule* l) { return l->SupportVoList(); })
        .Property("FinalStringDict",
                  [](LanguageModule* l) {
                      // Builds a separate table with its own strings. Adding a key to it changes
                      // nothing in the module until the table is assigned back to FinalStringDict.
                      std::map<std::string, std::string> out;
                      // The explicit string conversions copy key and text, so the table does not
                      // depend on the module's storage.
                      for (const auto& [k, v] : l->FinalStringDict()) out.emplace(std::string(k), std::string(v));
                      return out;
                  },
                  [](LanguageModule* l, const std::map<std::string, std::string>& table) {
                      // Scripts deliver an ordered map and the module takes a hash map, so the
                      // entries are copied across; their order is lost.
                      l->SetFinalStringDict(std::unordered_map<std::string, std::string>(table.begin(), table.end()));
                  })
        .Property("StringConfigDict", [](LanguageModule*) { return ConfigDictForScripts(); },
                  [](LanguageModule*, const std::map<std::string, std::map<std::string, std::string>>& t) {
                      // The module pointer is ignored in both directions of StringConfigDict,
                      // since the two helper functions reach for LanguageModule::Instance()
                      // themselves.
                      SetConfigDictFromScripts(t);
                  })
        .Method("SetSupport", [](LanguageModule* l, const std::vector<std::string>& names) { l->SetSupport(names); })
        .Method("LoadLanguageType", [](LanguageModule* l) { return l->LoadLanguageType(); })
        .Method("SaveLanguageType", [](LanguageModule* l) { l->SaveLanguageType(); })
        .Method("SetSavedLanguage", [](LanguageModule* l, const std::string& name) { l->SetSavedLanguage(name); })
        .Method("LoadVoVariant", [](LanguageModule* l) { l->LoadVoVariant(); })
        .Method("SetSavedVo", [](LanguageModule* l, std::optional<std::string> vo) { return l->SetSavedVo(vo); })
        .Method("IsSupport", [](LanguageModule* l, KrelGame::Language::SystemLanguage lang) { return l->IsSupport(lang); })
        .Method("FindVariant", [](LanguageModule* l, const std::string& name) { return l->FindVariant(name); })
        .Method("GetUnusedVariant", [](LanguageModule* l, const std::string& name) {
            // The result is held in a local so that begin and end belong to the same container.
            // Calling the function once for each iterator could pair iterators of two different
            // temporaries.
            const auto set = l->GetUnusedVariant(name);
            // Scripts receive a list in the order in which the set iterates.
            return std::vector<std::string>(set.begin(), set.end());
        })
        .Method("GetBundleString", [](LanguageModule* l, int32_t index) { return l->GetBundleString(index); })
        .Method("GetLanguageText", [](LanguageModule* l, std::string_view key) { return l->GetLanguageText(key); })
        .Method("GetLanguageTextWithParam", [](LanguageModule* l, std::string_view key) { return l->GetLanguageTextWithParam(key, {}); })
        .Method("GetLanguageTextWithParam", [](LanguageModule* l, std::string_view key, LuaValue a) {
            // Values are converted exactly as in the LanguageService binding, but the overloads
            // here stop at three parameters instead of four.
            return l->GetLanguageTextWithParam(key, ToParams(a));
        })
        .Method("GetLanguageTextWithParam", [](LanguageModule* l, std::string_view key, LuaValue a, LuaValue b) {
            return l->GetLanguageTextWithParam(key, ToParams(a, b));
        })
        .Method("GetLanguageTextWithParam", [](LanguageModule* l, std::string_view key, LuaValue a, LuaValue b, LuaValue c) {
            return l->GetLanguageTextWithParam(key, ToParams(a, b, c));
        })
        .Method("GetConfigString", [](LanguageModule* l, const std::string& key, int32_t id) {
            // The script name is shorter than the native one: GetConfigString runs the OrThrow
            // form.
            return l->GetConfigStringOrThrow(key, id);
        })
        .Method("GetConfigStringWithParam", [](LanguageModule* l, const std::string& key, int32_t id) {
            // The form without values passes an empty parameter list, so all overloads end in the
            // same native function.
            return l->GetConfigStringWithParamOrThrow(key, id, {});
        })
        .Method("GetConfigStringWithParam", [](LanguageModule* l, const std::string& key, int32_t id, LuaValue a) {
            // Key and id choose the row and the remaining arguments become parameters: ("HINT", 5,
            // 2.0) asks for row 5 of "HINT" with the single parameter int64 2.
            return l->GetConfigStringWithParamOrThrow(key, id, ToParams(a));
        })
        .Method("GetConfigStringWithParam", [](LanguageModule* l, const std::string& key, int32_t id, LuaValue a, LuaValue b) {
            return l->GetConfigStringWithParamOrThrow(key, id, ToParams(a, b));
        })
        .Method("GetConfigStringWithParam",
                [](LanguageModule* l, const std::string& key, int32_t id, LuaValue a, LuaValue b, LuaValue c) {
                    // Three values are the most a script can pass here; the order of the script
                    // arguments is the order of the parameters.
                    return l->GetConfigStringWithParamOrThrow(key, id, ToParams(a, b, c));
                });
}

}  // namespace

// Runs the group binders one after another on the same state. Each opens the modules it needs, so
// a new group only has to be added to this list.
void BindStartUpAndLanguage(LuaState& state) {
    BindClient(state);
    BindLanguageService(state);
    BindStartUpRecords(state);
    BindLanguageModule(state);
    // Defined in LuaBinderStartUpController.cpp. It adds to both KrelGame modules opened above and
    // returns Game objects, whose class BindStartUpRecords has registered by this point.
    BindStartUpController(state);
}
