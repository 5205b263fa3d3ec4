/*
 * Keeps one list of role records in memory and mirrors it as a JSON array in the engine's
 * preferences. Most calls reach the list through GetAllRecord, which loads it on first use;
 * changes are made in memory and then Save rewrites the whole stored text. The list can also be
 * filled from the roles the login step received, optionally replacing the local one. It is handed
 * out as a shared pointer, so callers see later changes to the same object.
 */
#include "client/net/login/LoginRecord.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "client/content/json/JsonManager.h"
#include "client/net/login/Step7/Login.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace KrelGame::StartUp::Login {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kRecordKey = "LoginRecord";

Json Text(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

// The JSON library stores a parsed non-negative integer as unsigned, so for an unsigned T a value
// of -1 is refused, as is 1.5. For a signed T the value must also fit 32 bits: 3000000000 throws
// because it exceeds 2147483647.
template <class T>
T Integer(const Json& value, const char* key) {
    bool ok = std::is_unsigned_v<T> ? value.is_number_unsigned() : value.is_number_integer();
    if (!ok) throw std::runtime_error(std::string("\"") + key + "\" is not an integer of its type");
    if constexpr (std::is_unsigned_v<T>) {
        return static_cast<T>(value.get<uint64_t>());
    } else {
        int64_t v = value.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
        return static_cast<T>(v);
    }
}

// Counterpart of Text: null reads back as an empty string.
std::string String(const Json& value, const char* key) {
    if (value.is_null()) return {};
    if (!value.is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    return value.get<std::string>();
}

// Saves at once, so the value does not wait for a later flush of the preferences.
void Store(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
    engine::PlayerPrefs::Save();
}

}  // namespace

void LoginRecord::Data::SetData(const Data& data) {
    level = data.level;
    id = data.id;
    nickname = data.nickname;
    timestamp = data.timestamp;
    accid = data.accid;
    role = data.role;
    headicon = data.headicon;
    headframe = data.headframe;
}

// Line for the log only; nothing here parses it back.
std::string LoginRecord::Data::ToString() const {
    return "[LoginRecord]Data: zone[" + std::to_string(zone) + "],level[" + std::to_string(level) + "],id[" +
           std::to_string(id) + "],nickname[" + nickname + "],timestamp[" + std::to_string(timestamp) + "],accid[" +
           accid + "],role[" + std::to_string(role) + "],headicon[" + std::to_string(headicon) + "],headframe[" +
           std::to_string(headframe) + "]";
}

const std::string& LoginRecord::PlayerPrefsKey() {
    m_PlayerPrefsKey = kRecordKey;
    return m_PlayerPrefsKey;
}

// Reads the preferences on each call and returns a reference to a shared static, which the next
// call overwrites. "0" stands for no stored account.
const std::string& LoginRecord::LastUserACCID() {
    m_sLastUserACCID = engine::PlayerPrefs::GetString(LastUserACCIDKey, "0");
    return m_sLastUserACCID;
}

void LoginRecord::SaveLastUserACCID(uint64_t accid) { Store(LastUserACCIDKey, std::to_string(accid)); }

// Whole seconds, rounded down: 1999 ms gives 1. A clock at or before the epoch gives 0, since a
// negative value would turn into a huge unsigned one.
uint64_t LoginRecord::GetLocalTimeStamp() {
    int64_t ms = engine::Clock::Current().UtcMillis();
    return ms <= 0 ? 0 : static_cast<uint64_t>(ms / 1000);
}

void LoginRecord::Load(bool bExcludeSameZone) { LoadFromLocal(m_data_list, bExcludeSameZone); }

// The flag matters only when this call does the loading; a list already in memory is returned as
// it is, duplicates included.
std::shared_ptr<LoginRecord::List> LoginRecord::GetAllRecord(bool bExcludeSameZone) {
    if (!m_data_list) Load(bExcludeSameZone);
    return m_data_list;
}

// The pointer refers to an element of the shared list: adding a record or resetting the list can
// invalidate it, so use it at once and don't keep it.
LoginRecord::Data* LoginRecord::GetRecord(const std::string&, int32_t zone) {
    std::shared_ptr<List> list = GetAllRecord(true);
    for (Data& d : *list)
        if (d.zone == zone) return &d;
    return nullptr;
}

void LoginRecord::AddRecord(int32_t zone) {
    if (Data* record = GetRecord(LastUserACCID(), zone)) {
        // Works on a copy because UpdateInfo takes the texts by reference and writes to this same
        // record. For a known zone only the timestamp changes.
        Data copy = *record;
        UpdateInfo(copy.zone, copy.level, copy.id, copy.nickname, GetLocalTimeStamp(), copy.accid);
        return;
    }
    Data data;
    data.accid = LastUserACCID();
    data.zone = zone;
    data.level = 1;
    // m_data_list is set here, because GetRecord above has loaded it. The new record keeps id and
    // timestamp 0 until UpdateInfo fills them.
    m_data_list->push_back(std::move(data));
    Save();
}

// Changes the first record of the zone and never creates one. It does not load the list either, so
// before any load it ends in the error line.
void LoginRecord::UpdateInfo(int32_t zone, int32_t level, uint64_t id, const std::string& nick, uint64_t timestamp,
                             const std::string& accid) {
    if (m_data_list) {
        for (Data& d : *m_data_list) {
            if (d.zone != zone) continue;
            d.level = level;
            d.id = id;
            d.nickname = nick;
            d.timestamp = timestamp;
            d.accid = accid;
            Save();
            return;
        }
    }
    engine::Log::Error("[LoginRecord]UpdateInfo Error: can't find record -> zone[" + std::to_string(zone) +
                       "],accid[" + LastUserACCID() + "]");
}

void LoginRecord::UpdateInfo(int32_t zone, int32_t level, uint64_t id, const std::string& nick) {
    UpdateInfo(zone, level, id, nick, GetLocalTimeStamp(), LastUserACCID());
}

void LoginRecord::Save() { SaveList(m_data_list ? *m_data_list : List{}); }

void LoginRecord::SaveList(const List& list) {
    // Made an array explicitly so that an empty list is stored as an empty array; a default Json
    // is null, which LoadFromLocal rejects.
    Json array = Json::array();
    {
        for (const Data& d : list) {
            Json o = Json::object();
            o["zone"] = d.zone;
            o["level"] = d.level;
            o["id"] = d.id;
            o["nickname"] = Text(d.nickname);
            o["timestamp"] = d.timestamp;
            o["accid"] = Text(d.accid);
            o["role"] = d.role;
            o["headicon"] = d.headicon;
            o["headframe"] = d.headframe;
            array.push_back(std::move(o));
        }
    }
    Store(kRecordKey, Utilities::JsonManager::Dump(array));
}

void LoginRecord::LoadFromLocal(std::shared_ptr<List>& list, bool bExcludeSameZone) {
    // Set before anything can return, so callers get a non-null list even without stored data.
    // Anyone holding the previous list keeps that one.
    list = std::make_shared<List>();
    if (!engine::PlayerPrefs::HasKey(kRecordKey)) return;
    std::string text = engine::PlayerPrefs::GetString(kRecordKey);
    engine::Log::Info("LoadFromLocal Try:" + text);
    bool changed = false;
    try {
        Json doc = Json::parse(text);
        if (!doc.is_array()) throw std::runtime_error("the records are not a JSON array");
        for (const Json& e : doc) {
            if (!e.is_object() || !e.contains("zone") || !e.contains("level"))
                throw std::runtime_error("a record without \"zone\" or \"level\"");
            Data d;
            d.zone = Integer<int32_t>(e["zone"], "zone");
            d.level = Integer<int32_t>(e["level"], "level");
            if (e.contains("id")) d.id = Integer<uint64_t>(e["id"], "id");
            if (e.contains("nickname")) d.nickname = String(e["nickname"], "nickname");
            if (e.contains("timestamp")) d.timestamp = Integer<uint64_t>(e["timestamp"], "timestamp");
            if (e.contains("accid")) d.accid = String(e["accid"], "accid");
            if (e.contains("role")) d.role = Integer<int32_t>(e["role"], "role");
            if (e.contains("headicon")) d.headicon = Integer<int32_t>(e["headicon"], "headicon");
            if (e.contains("headframe")) d.headframe = Integer<int32_t>(e["headframe"], "headframe");
            bool seen = false;
            for (const Data& have : *list) seen = seen || have.zone == d.zone;
            // The first record of a zone wins: stored zones 3, 5, 3 load as 3, 5, and the later 3
            // is dropped whatever its timestamp.
            if (bExcludeSameZone && seen) {
                changed = true;
                continue;
            }
            list->push_back(std::move(d));
        }
    } catch (const std::exception& e) {
        // One unreadable record discards the whole stored text, so the next load starts empty
        // instead of failing again. Records read before the error stay in `list`.
        engine::PlayerPrefs::DeleteKey(kRecordKey);
        engine::PlayerPrefs::Save();
        engine::Log::Error(std::string("[LoginRecord]LoadFromLocal Error: ") + e.what());
        return;
    }
    // The stored text loses the duplicates.
    if (changed) SaveList(*list);
}

void LoginRecord::LoadFromServer(std::shared_ptr<List>& list) {
    list = std::make_shared<List>();
    for (const auto& role : Login::m_roles) {
        Data d;
        d.zone = role.zone();
        d.level = static_cast<int32_t>(role.level());
        d.id = role.id();
        d.nickname = role.nickname();
        d.timestamp = role.timestamp();
        d.role = role.role();
        // The roles carry no account id here, so the last saved one is used. headicon and
        // headframe are not filled and stay 0.
        d.accid = LastUserACCID();
        list->push_back(std::move(d));
    }
}

std::shared_ptr<LoginRecord::List> LoginRecord::GetFromServer(bool bIsSaveToLocal) {
    std::shared_ptr<List> list;
    LoadFromServer(list);
    if (bIsSaveToLocal) {
        // From here the returned list and the cached one are the same object, and Save overwrites
        // the stored records with the server's.
        m_data_list = list;
        Save();
    }
    return list;
}

void LoginRecord::ResetRecord() {
    // Clearing first also empties the list for anyone who still holds it from GetAllRecord; reset
    // alone would leave them the old records. The stored text is untouched.
    if (m_data_list) m_data_list->clear();
    m_data_list.reset();
}

void LoginRecord::PrintData() {
    const std::string& key = PlayerPrefsKey();
    engine::Log::Info("[LoginRecord]----------------" + key + "--------------------------");
    // LoadFromLocal always sets a list, so the loop below never dereferences null.
    if (!m_data_list || m_data_list->empty()) Load(true);
    for (const Data& d : *m_data_list) engine::Log::Info("[LoginRecord]>>" + d.ToString());
    engine::Log::Info("[LoginRecord]================" + key + "==========================");
}

}  // namespace KrelGame::StartUp::Login
