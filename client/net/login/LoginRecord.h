#pragma once
// The saved per-zone role records and the last account id, kept in the
// engine's preferences directly so that a cache clear keeps them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KrelGame::StartUp::Login {

class LoginRecord {
public:
    struct Data {
        int32_t zone = 0;
        int32_t level = 0;
        uint64_t id = 0;
        std::string nickname;  // stored as null while empty
        uint64_t timestamp = 0;
        std::string accid;     // stored as null while empty
        int32_t role = 0;
        int32_t headicon = 0;
        int32_t headframe = 0;

        // Every field but the zone.
        void SetData(const Data& data);
        std::string ToString() const;
    };
    using List = std::vector<Data>;

    static inline const std::string LastUserACCIDKey = "LastUserACCID";

    static const std::string& PlayerPrefsKey();
    static const std::string& LastUserACCID();
    static void SaveLastUserACCID(uint64_t accid);
    static uint64_t GetLocalTimeStamp();

    static void Load(bool bExcludeSameZone);
    static std::shared_ptr<List> GetAllRecord(bool bExcludeSameZone);
    // Keyed by zone alone: the account id is not compared.
    static Data* GetRecord(const std::string& accid, int32_t zone);
    static void AddRecord(int32_t zone);
    static void UpdateInfo(int32_t zone, int32_t level, uint64_t id, const std::string& nick, uint64_t timestamp,
                           const std::string& accid);
    static void UpdateInfo(int32_t zone, int32_t level, uint64_t id, const std::string& nick);
    static void Save();
    static void LoadFromLocal(std::shared_ptr<List>& list, bool bExcludeSameZone);
    static void LoadFromServer(std::shared_ptr<List>& list);
    static std::shared_ptr<List> GetFromServer(bool bIsSaveToLocal);
    // Forgets the loaded list; the next use loads it again.
    static void ResetRecord();
    static void PrintData();

    static bool IsLoaded() { return m_data_list != nullptr; }

private:
    static void SaveList(const List& list);
    static inline std::shared_ptr<List> m_data_list;
    static inline std::string m_sLastUserACCID;
    static inline std::string m_PlayerPrefsKey;
};

}  // namespace KrelGame::StartUp::Login
