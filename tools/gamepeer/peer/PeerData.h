#pragma once
// What the login and game peers serve: accounts, their zone roles, the game
// roles per account and zone, the queue and the server version. Read from a
// JSON data file (see sample/server/peers.json) or built by tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krel::tools {

struct PeerData {
    enum class AccountState { Active, WaitsForActivation, FirstCreate };
    struct ZoneRole {  // what the login server reports per zone
        int32_t zone = 0;
        uint64_t id = 0;
        std::string nickname;
        int64_t level = 1;
        uint64_t timestamp = 0;
        int32_t role = 0;
    };
    struct Account {
        std::string account;
        std::string password;
        uint64_t accid = 0;
        AccountState state = AccountState::Active;
        std::string activationCode;
        bool activationCodeUsed = false;
        std::vector<ZoneRole> roles;
    };
    struct GameRole {  // a role on a game server
        uint64_t accid = 0;
        int32_t zone = 0;
        uint64_t id = 0;
        std::string nickname;
        int32_t role = 0;
    };

    std::string serverVersion = "1.0.0";
    int32_t queue = 0;  // players ahead when a game login is accepted
    // With a queue: seconds before the game becomes ready ("queue_seconds"); 0 readies it at once.
    double queueSeconds = 0;
    std::vector<Account> accounts;
    std::vector<GameRole> gameRoles;

    // Throws std::runtime_error naming what is wrong.
    static PeerData Parse(std::string_view json);
    static PeerData LoadFile(const std::string& path);

    Account* FindAccount(std::string_view name);
    Account* FindAccount(uint64_t accid);
};

}  // namespace krel::tools
