/*
 * Picks the language and voice variant the client runs with and turns keys and ids into texts.
 * Init1Async loads the allowed list, from which LoadLanguageConfig builds the supported languages
 * and then restores the saved choices from PlayerPrefs. Init2 reads the final texts and notes the
 * names of the config tables; those load on the first lookup that needs them. A config lookup
 * takes two steps: the table maps an id to a text, and GetLanguageText looks that text up as a key
 * in the final texts. Built-in bundle strings need just the chosen language.
 */
#include "client/startup/language/LanguageModule.h"

#include <charconv>
#include <cmath>

#include "client/content/assetbundle/Load/BundleConfigLoader.h"
#include "client/content/json/JsonManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/startup/language/StringPool.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace KrelGame::Language {

namespace {

using Utilities::CellValue;

LanguageModule*& InstanceSlot() {
    static LanguageModule* module = nullptr;
    return module;
}

std::string CellText(const CellValue& cell) {
    if (const auto* t = cell.AsText()) return *t;
    if (const auto* i = cell.AsInteger()) return std::to_string(*i);
    if (const auto* d = cell.AsDouble()) return engine::Format("{0}", *d);
    if (const auto* b = cell.AsBoolean()) return *b ? "True" : "False";
    return {};
}

// The "id" and "string" cells of every data row of the shared table.
struct StringRows {
    // Kept by reference, so the parsed table must stay in place while its rows are read.
    const Utilities::ConfigTable& table;
    // -1 means the title has no such column; Cell then answers with an empty cell, which the
    // callers report as a bad row.
    int idColumn = -1;
    int textColumn = -1;
    explicit StringRows(const Utilities::ConfigTable& t) : table(t) {
        const auto& title = table.Title();
        for (size_t c = 0; c < title.size(); ++c) {
            const auto* name = title[c].AsText();
            if (!name) continue;
            if (*name == "id" && idColumn < 0) idColumn = int(c);
            if (*name == "string" && textColumn < 0) textColumn = int(c);
        }
    }
    // The first row of Datas is not counted, and Cell adds 1 to skip it: four rows give a count of
    // 3, and rows 0 to 2 read Datas 1 to 3. The empty check keeps the subtraction from wrapping.
    size_t Count() const { return table.Datas().empty() ? 0 : table.Datas().size() - 1; }
    CellValue Cell(size_t row, int column) const {
        const auto& cells = table.Datas()[row + 1];
        return column >= 0 && size_t(column) < cells.size() ? cells[size_t(column)] : CellValue();
    }
};

// An id may come as an integer, a whole double or a decimal text: 7, 7.0 and "7" all give 7, while
// 7.5, "7a" and values beyond 32 bits give none.
std::optional<int32_t> CellId(const CellValue& cell) {
    if (const auto* i = cell.AsInteger()) {
        if (*i >= INT32_MIN && *i <= INT32_MAX) return int32_t(*i);
        return std::nullopt;
    }
    if (const auto* d = cell.AsDouble()) {
        // The range test must come before the cast, as converting a double that does not fit is
        // undefined. NaN fails the first comparison and infinity the range.
        if (std::trunc(*d) == *d && *d >= INT32_MIN && *d <= INT32_MAX) return int32_t(*d);
        return std::nullopt;
    }
    if (const auto* t = cell.AsText()) {
        int32_t v = 0;
        auto [p, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
        if (ec == std::errc() && p == t->data() + t->size() && !t->empty()) return v;
    }
    return std::nullopt;
}

// Turns a backslash followed by n, as written in configuration texts, into a line break. Other
// backslashes stay, including one at the very end.
std::string ReplaceNewLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

LanguageModule& LanguageModule::Instance() {
    auto*& slot = InstanceSlot();
    if (!slot) slot = new LanguageModule();
    return *slot;
}

void LanguageModule::ResetForTests() {
    delete InstanceSlot();
    InstanceSlot() = nullptr;
}

// The callback runs on failure too: a missing file is treated as an empty allowed list, and an
// exception from LoadLanguageConfig is logged here. The group and callback are captured by value
// because the answer may come after the caller's arguments are gone, while the module itself is
// captured by pointer and must outlive the request.
void LanguageModule::Init1Async(const LanguageConfigGroup& group, std::function<void()> callback) {
    Resource::BundleConfigLoader::LoadBundleConfigAsync<AllowedLanguage>(
        AllowedLanguageFile, [this, group, callback = std::move(callback)](std::optional<AllowedLanguage> allowed) {
            if (!allowed) engine::Log::Error("[LanguageModule]allowed_language.json未能读取，使用默认语言配置");
            try {
                LoadLanguageConfig(group, allowed.value_or(AllowedLanguage{}));
            } catch (const std::exception& e) {
                engine::Log::Exception(e);
            }
            if (callback) callback();
        });
}

// The order matters. SetSupport looks names up in _languageConfigGroup, SetSavedLanguage picks
// from the supportList_ it builds, and the voice check compares that list with supportVoList_.
void LanguageModule::LoadLanguageConfig(const LanguageConfigGroup& group, const AllowedLanguage& allowed) {
    engine::Log::Info("[LanguageModule]加载项目全部语言类型配置");
    _languageConfigGroup = group;
    engine::Log::Info("[LanguageModule]语言类型列表：");
    for (const auto& cfg : group.languageConfigs)
        engine::Log::Info("[LanguageModule]" + cfg.LanguageName() + "|" + cfg.Display + "|" + cfg.VariantName);
    engine::Log::Info("[LanguageModule]这个包允许的语言列表：");
    for (const auto& name : allowed.languages) engine::Log::Info("[LanguageModule]" + name);
    // An empty list counts as absent.
    const std::vector<std::string> names =
        allowed.languages.empty() ? std::vector<std::string>{"Chinese"} : allowed.languages;
    SetSupport(names);
    const std::string saved = LoadLanguageType();
    engine::Log::Info("[LanguageModule]保存的语言设置：" + saved);
    SetSavedLanguage(saved);
    supportVoList_ = allowed.voVariants;
    for (const auto& cfg : supportList_) {
        bool found = false;
        for (const auto& vo : supportVoList_) found = found || vo == cfg.DefaultVoVariant;
        if (!found)
            engine::Log::Error(engine::Format("[LanguageModule] {0}的默认语音变体{1}，不在可支持列表中！！",
                                              cfg.LanguageName(), cfg.DefaultVoVariant));
    }
    LoadVoVariant();
}

// Keeps the order of the names, which matters because SetSavedLanguage falls back to the first
// entry. The list is built aside, so an unknown name throws with the earlier supportList_ intact.
void LanguageModule::SetSupport(const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::vector<LanguageConfig> list;
    list.reserve(names.size());
    for (const auto& name : names) {
        const LanguageConfig* match = nullptr;
        for (const auto& cfg : _languageConfigGroup.languageConfigs) {
            if (cfg.LanguageName() == name) {
                match = &cfg;
                break;
            }
        }
        if (!match) throw LanguageError("[LanguageModule]配置了不支持的语言：" + name);
        list.push_back(*match);
    }
    supportList_ = std::move(list);
}

std::string LanguageModule::LoadLanguageType() const {
    return engine::PlayerPrefs::GetString(ClientLanguageTypeKey, "");
}

void LanguageModule::SaveLanguageType() {
    engine::Log::Info("[LanguageModule]保存语言设置：" + languageName_);
    engine::PlayerPrefs::SetString(ClientLanguageTypeKey, languageName_);
}

// A supported name is taken and saved. An unknown one changes nothing if a language is already
// chosen; otherwise the device language decides, and failing that the first supported entry.
void LanguageModule::SetSavedLanguage(const std::string& name) {
    // Before the first choice there is no name at all, so "" (nothing saved) differs from it.
    if (_curCfg && name == languageName_) return;
    for (const auto& cfg : supportList_) {
        if (cfg.LanguageName() == name) {
            _curCfg = cfg;
            languageName_ = name;
            SaveLanguageType();
            engine::Log::Info("[LanguageModule]设置语言为：" + name);
            return;
        }
    }
    engine::Log::Info("[LanguageModule]找不到有效的语言配置：" + name);
    if (!languageName_.empty()) return;

    const SystemLanguage device = engine::Application::systemLanguage();
    // A device set to simplified Chinese is looked up as Chinese; both this and IsSupport need the
    // folding because _IsSupport compares values exactly.
    const SystemLanguage mapped = device == SystemLanguage::ChineseSimplified ? SystemLanguage::Chinese : device;
    int32_t position = _IsSupport(mapped, &supportList_);
    engine::Log::Info("[LanguageModule]系统语言" + engine::SystemLanguageName(device));
    if (position < 0) {
        engine::Log::Info("[LanguageModule]系统语言不在支持列表内，使用默认语言");
        position = 0;
    } else {
        engine::Log::Info("[LanguageModule]系统语言在支持列表内，使用系统语言");
    }
    // Position 0 is out of range when no language is supported, so this check guards the access
    // below.
    if (size_t(position) >= supportList_.size()) throw LanguageError("[LanguageModule]没有可支持的语言");
    _curCfg = supportList_[size_t(position)];
    languageName_ = _curCfg->LanguageName();
    engine::Log::Info("[LanguageModule]初始语言为：" + languageName_);
    SaveLanguageType();
}

void LanguageModule::LoadVoVariant() {
    if (engine::PlayerPrefs::HasKey(ClientVoTypeKey))
        _curVo = engine::PlayerPrefs::GetString(ClientVoTypeKey, "");
    else
        _curVo.reset();
}

// False means nothing was changed: the same choice again, or a variant missing from
// supportVoList_. Null and an empty text both delete the setting, after which VoVariant gives the
// language's default.
bool LanguageModule::SetSavedVo(const std::optional<std::string>& vo) {
    if (vo == _curVo) return false;
    if (!vo || vo->empty()) {
        _curVo.reset();
        engine::PlayerPrefs::DeleteKey(ClientVoTypeKey);
        return true;
    }
    for (const auto& allowed : supportVoList_) {
        if (allowed == *vo) {
            _curVo = vo;
            engine::PlayerPrefs::SetString(ClientVoTypeKey, *vo);
            engine::Log::Info(engine::Format("[LanguageModule] 更新语音变体: {0}", *vo));
            return true;
        }
    }
    engine::Log::Error(engine::Format("[LanguageModule] 设置了不支持的语音变体，无法保存：{0}", *vo));
    return false;
}

std::string LanguageModule::Variant() const {
    if (!_curCfg) throw LanguageError("[LanguageModule]no language chosen yet");
    return _curCfg->VariantName;
}

// A saved voice wins and needs no chosen language; the language default does.
std::string LanguageModule::VoVariant() const {
    if (_curVo && !_curVo->empty()) return *_curVo;
    if (!_curCfg) throw LanguageError("[LanguageModule]no language chosen yet");
    return _curCfg->DefaultVoVariant;
}

int32_t LanguageModule::IsSupport(SystemLanguage language) const {
    if (language == SystemLanguage::ChineseSimplified) language = SystemLanguage::Chinese;
    return _IsSupport(language, &supportList_);
}

int32_t LanguageModule::_IsSupport(SystemLanguage language, const std::vector<LanguageConfig>* list) {
    if (!list) return -1;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].Language == language) return int32_t(i);
    return -1;
}

std::optional<std::string> LanguageModule::FindVariant(const std::string& name) const {
    for (const auto& cfg : _languageConfigGroup.languageConfigs)
        if (cfg.LanguageName() == name) return cfg.VariantName;
    return std::nullopt;
}

// Collects the variants of the whole configuration that differ from this language's own. Languages
// can share a variant: with A and B on "x" and C on "y", asking for A gives "y" alone, so what B
// needs is not listed as unused.
std::set<std::string> LanguageModule::GetUnusedVariant(const std::string& name) const {
    const auto language = engine::ParseSystemLanguage(name);
    if (!language) throw LanguageError("[LanguageModule]no such language: " + name);
    const LanguageConfig* own = nullptr;
    for (const auto& cfg : _languageConfigGroup.languageConfigs)
        if (cfg.Language == *language && !own) own = &cfg;
    if (!own) throw LanguageError("[LanguageModule]no configuration for language: " + name);
    std::set<std::string> unused;
    for (const auto& cfg : _languageConfigGroup.languageConfigs)
        if (cfg.VariantName != own->VariantName) unused.insert(cfg.VariantName);
    return unused;
}

// Line breaks are expanded on reading, so the stored list keeps the raw text. Before a language is
// chosen any index gives ErrorText.
std::string LanguageModule::GetBundleString(int32_t index) const {
    const std::vector<std::string>* list = _curCfg ? &_curCfg->BundleStringList : nullptr;
    if (!list || index < 0 || size_t(index) >= list->size()) {
        engine::Log::Warning("[LanguageModule]Bundle String ID不存在：" + std::to_string(index) + "，语言：" + languageName_);
        return ErrorText;
    }
    return ReplaceNewLines((*list)[size_t(index)]);
}

// A key without an entry comes back as its own text, which lets config tables hold either a key or
// a finished text.
std::string LanguageModule::GetLanguageText(std::string_view key) const {
    auto it = finalStringDict_.find(key);
    return it == finalStringDict_.end() ? std::string(key) : std::string(it->second);
}

// A FormatError becomes a visible red message with the key, so a bad text does not stop the
// caller.
std::string LanguageModule::GetLanguageTextWithParam(std::string_view key, const std::vector<LanguageParam>& args) const {
    const std::string format = GetLanguageText(key);
    std::vector<engine::FormatArg> formatArgs;
    formatArgs.reserve(args.size());
    for (const auto& a : args)
        std::visit([&](const auto& v) { formatArgs.emplace_back(v); }, a);
    try {
        return engine::FormatList(format, formatArgs);
    } catch (const engine::FormatError& e) {
        engine::Log::Warning(engine::Format("GetLanguageTextWithParam Error:{0}, [{1}]", key, e.what()));
        return engine::Format("<color=red>GetLanguageTextWithParam Error:{0}</color>", key);
    }
}

// Catches LanguageError alone; other exceptions still reach the caller.
std::string LanguageModule::GetConfigString(const std::string& key, int32_t id) {
    try {
        return GetConfigStringOrThrow(key, id);
    } catch (const LanguageError&) {
        // Native lookups never fail; the load's error line is written already.
        return ErrorText;
    }
}

// Loads the table on its first use and keeps it for later calls. A key that has a table but no
// type, as SetStringConfigDict can set up, is served without loading.
std::string LanguageModule::GetConfigStringOrThrow(const std::string& key, int32_t id) {
    if (stringConfigDict_.find(key) == stringConfigDict_.end()) {
        auto type = stringConfigTypes_.find(key);
        if (type == stringConfigTypes_.end() || type->second.empty()) {
            engine::Log::Warning("[LanguageModule]找不到string配置表 config类型 : " + key);
            return ErrorText;
        }
        LoadConfigTable(key, type->second);
    }
    // A second look is needed because LoadConfigTable returns without adding a table when the file
    // does not parse.
    auto table = stringConfigDict_.find(key);
    if (table == stringConfigDict_.end()) {
        engine::Log::Warning("[LanguageModule]找不到string config类型 : " + key);
        return ErrorText;
    }
    auto row = table->second.find(id);
    if (row == table->second.end()) {
        engine::Log::Warning("[LanguageModule]在string config:" + key + " 里找不到id: " + std::to_string(id));
        return ErrorText;
    }
    return GetLanguageText(row->second);
}

std::string LanguageModule::GetConfigStringWithParam(const std::string& key, int32_t id,
                                                     const std::vector<LanguageParam>& args) {
    try {
        return GetConfigStringWithParamOrThrow(key, id, args);
    } catch (const LanguageError&) {
        return ErrorText;
    }
}

std::string LanguageModule::GetConfigStringWithParamOrThrow(const std::string& key, int32_t id,
                                                            const std::vector<LanguageParam>& args) {
    // The text found goes in as the key; when no entry has that name it comes back unchanged and
    // serves as the format.
    if (stringConfigTypes_.count(key)) return GetLanguageTextWithParam(GetConfigStringOrThrow(key, id), args);
    std::vector<LanguageParam> all;
    all.reserve(args.size() + 1);
    // The key names a final text here, and the id turns into its first argument: id 7 with one
    // argument "a" fills {0} with 7 and {1} with "a".
    all.emplace_back(int64_t(id));
    all.insert(all.end(), args.begin(), args.end());
    return GetLanguageTextWithParam(key, all);
}

void LanguageModule::Init2(const LanguageStringGroup* group) {
    if (!group) {
        engine::Log::Error("[LanguageModule] Init2 languageStringGroup can not be empty or null,please call Init1 first");
        return;
    }
    if (group->finalString.empty()) {
        engine::Log::Error("[LanguageModule] FinalString can not be empty or null !!!");
        return;
    }
    ReadFinalText("string/" + group->finalString);
    // Built aside so that a repeated type throws before the two maps below are touched.
    std::unordered_map<std::string, std::string> types;
    for (const auto& cfg : group->configStrings) {
        if (!types.emplace(cfg.Type, cfg.Name).second)
            throw LanguageError("[LanguageModule]duplicate string config type: " + cfg.Type);
    }
    // Drops the tables loaded under the earlier names; the next lookup loads them again.
    stringConfigDict_.clear();
    stringConfigTypes_ = std::move(types);
}

// A missing or unreadable file keeps the current texts. A bad row is logged and skipped, so the
// other rows still load; for a repeated key the first row stays.
void LanguageModule::ReadFinalText(const std::string& path) {
    const auto bytes = Resource::ResourceModule::LoadMultiLngConfigBytes(path);
    if (!bytes || bytes->empty()) {
        engine::Log::Error("Localization Files Not Found :" + path);
        return;
    }
    const Utilities::ConfigTable* table = nullptr;
    try {
        table = &Utilities::JsonManager::Parse2TempTable(*bytes);
    } catch (const std::exception& e) {
        engine::Log::Error("Localization Files Not Found :" + path);
        engine::Log::Exception(e);
        return;
    }
    StringRows rows(*table);
    FinalTable dict;
    dict.reserve(rows.Count());
    for (size_t r = 0; r < rows.Count(); ++r) {
        const CellValue idCell = rows.Cell(r, rows.idColumn);
        const CellValue textCell = rows.Cell(r, rows.textColumn);
        const auto* id = idCell.AsText();
        const auto* text = textCell.AsText();
        try {
            if (!id || !text) throw LanguageError("the id and string cells must be texts");
            // The key is a view, and idCell ends with this pass, so the map gets the pooled text
            // and not *id.
            const std::string_view key = StringPool::Intern(*id);
            if (!dict.emplace(key, StringPool::Intern(*text)).second) throw LanguageError("repeated key " + *id);
        } catch (const LanguageError& e) {
            engine::Log::Exception(e);
            engine::Log::Error("[ReadFinalTextAsset]" + path + " error,id:" + CellText(idCell));
        }
    }
    finalStringDict_ = std::move(dict);
}

// Stricter than ReadFinalText: a missing file or one bad row throws LanguageError, which
// GetConfigString and GetConfigStringWithParam turn into ErrorText. A file that does not parse is
// logged and leaves no table.
void LanguageModule::LoadConfigTable(const std::string& key, const std::string& fileName) {
    const std::string path = "normal/" + fileName;
    const auto bytes = Resource::ResourceModule::LoadMultiVersionConfigBytes(path);
    if (!bytes || bytes->empty()) {
        engine::Log::Error("[LanguageModule]string config文件为空或不存在：" + path);
        throw LanguageError("[LanguageModule]string config文件为空或不存在：:" + path);
    }
    const Utilities::ConfigTable* table = nullptr;
    try {
        table = &Utilities::JsonManager::Parse2TempTable(*bytes);
    } catch (const std::exception& e) {
        engine::Log::Error("解析配置表失败：" + path);
        engine::Log::Exception(e);
        return;
    }
    StringRows rows(*table);
    auto& map = stringConfigDict_[key];
    map = ConfigTableMap();
    map.reserve(rows.Count());
    for (size_t r = 0; r < rows.Count(); ++r) {
        const CellValue idCell = rows.Cell(r, rows.idColumn);
        const CellValue textCell = rows.Cell(r, rows.textColumn);
        const auto id = CellId(idCell);
        const auto* text = textCell.AsText();
        try {
            if (!text) throw LanguageError("the string cell is not a text");
            if (!id) throw LanguageError("the id does not convert to an integer: " + CellText(idCell));
            if (!map.emplace(*id, StringPool::Intern(*text)).second)
                throw LanguageError("repeated id " + std::to_string(*id));
        } catch (const LanguageError& e) {
            engine::Log::Exception(e);
            const std::string message = "[LanguageModule]" + path + " 格式错误, id：" + CellText(idCell);
            engine::Log::Error(message);
            throw LanguageError(message);
        }
    }
}

// Swaps in a whole new table. Texts go through the pool, so the caller's map may end afterwards.
void LanguageModule::SetFinalStringDict(const std::unordered_map<std::string, std::string>& table) {
    FinalTable dict;
    dict.reserve(table.size());
    for (const auto& [k, v] : table) dict.emplace(StringPool::Intern(k), StringPool::Intern(v));
    finalStringDict_ = std::move(dict);
}

void LanguageModule::SetStringConfigDict(
    const std::unordered_map<std::string, std::unordered_map<int32_t, std::string>>& tables) {
    std::unordered_map<std::string, ConfigTableMap> dict;
    for (const auto& [k, rows] : tables) {
        // Creates the entry even for a table without rows, so that a lookup reports the missing id
        // and does not try to load a file.
        auto& map = dict[k];
        map.reserve(rows.size());
        for (const auto& [id, text] : rows) map.emplace(id, StringPool::Intern(text));
    }
    stringConfigDict_ = std::move(dict);
}

}  // namespace KrelGame::Language
