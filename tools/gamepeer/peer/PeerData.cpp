#include "tools/gamepeer/peer/PeerData.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace krel::tools {

namespace {
using Json = nlohmann::json;

template <class T>
T Get(const Json& o, const char* key, T fallback) {
    if (!o.contains(key) || o[key].is_null()) return fallback;
    return o[key].get<T>();
}
}  // namespace

PeerData PeerData::Parse(std::string_view text) {
    PeerData data;
    try {
        Json doc = Json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("the data is not a JSON object");
        data.serverVersion = Get<std::string>(doc, "server_version", data.serverVersion);
        data.queue = Get<int32_t>(doc, "queue", 0);
        data.queueSeconds = Get<double>(doc, "queue_seconds", 0.0);
        if (!(data.queueSeconds >= 0 && data.queueSeconds <= 3600))
            throw std::runtime_error("\"queue_seconds\" must be from 0 to 3600");
        for (const Json& a : doc.value("accounts", Json::array())) {
            Account acc;
            acc.account = a.at("account").get<std::string>();
            acc.password = a.at("password").get<std::string>();
            acc.accid = a.at("accid").get<uint64_t>();
            std::string state = Get<std::string>(a, "state", "active");
            if (state == "active") acc.state = AccountState::Active;
            else if (state == "waits_for_activation") acc.state = AccountState::WaitsForActivation;
            else if (state == "first_create") acc.state = AccountState::FirstCreate;
            else throw std::runtime_error("unknown account state \"" + state + "\"");
            acc.activationCode = Get<std::string>(a, "activation_code", "");
            for (const Json& r : a.value("roles", Json::array())) {
                ZoneRole role;
                role.zone = r.at("zone").get<int32_t>();
                role.id = Get<uint64_t>(r, "id", 0);
                role.nickname = Get<std::string>(r, "nickname", "");
                role.level = Get<int64_t>(r, "level", 1);
                role.timestamp = Get<uint64_t>(r, "timestamp", 0);
                role.role = Get<int32_t>(r, "role", 0);
                acc.roles.push_back(role);
            }
            data.accounts.push_back(std::move(acc));
        }
        for (const Json& r : doc.value("game_roles", Json::array())) {
            GameRole role;
            role.accid = r.at("accid").get<uint64_t>();
            role.zone = r.at("zone").get<int32_t>();
            role.id = r.at("id").get<uint64_t>();
            role.nickname = Get<std::string>(r, "nickname", "");
            role.role = Get<int32_t>(r, "role", 0);
            data.gameRoles.push_back(role);
        }
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("bad peer data: ") + e.what());
    }
    return data;
}

PeerData PeerData::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str());
}

PeerData::Account* PeerData::FindAccount(std::string_view name) {
    for (Account& a : accounts)
        if (a.account == name) return &a;
    return nullptr;
}

PeerData::Account* PeerData::FindAccount(uint64_t accid) {
    for (Account& a : accounts)
        if (a.accid == accid) return &a;
    return nullptr;
}

}  // namespace krel::tools
