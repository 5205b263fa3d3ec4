#pragma once
// The platform-SDK session state: login result, flags set by the SDK's
// replies, and the game-data reports.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class SDKManager {
public:
    enum class UploadType : int32_t {
        ExitGame = 3,
        SelectServer = 8,
        ReviewGameInit = 9,
        ReviewGameInitFinish = 10,
        ReviewClickEnter = 17,
        ReviewEnterMainHud = 18,
        ReviewEnterPage = 20,
        ReviewPayItem = 21,
        ReviewCallSDKSucc = 23,
        ReviewCallSDKFail = 24,
        PlayerChangeName = 26,
        PassWorldMap = 27,
        GuildOperation = 28,
        FriendOperation = 29,
        UnKnow = 30,
    };

    virtual ~SDKManager() = default;
    // Made on first use, under a class-wide lock.
    static SDKManager* Instance();

    // Set by the SDK reply handlers.
    static inline bool isLogoutSucc = false;
    static inline bool isSwitchAcc = false;

    // Clears the SDK session state, both flags included.
    virtual void Initialize();
    // The concrete manager sends the review reports; nothing here.
    virtual void ReviewUpload(UploadType type, const std::string& info, bool ischeckReview) {}

private:
    static inline std::unique_ptr<SDKManager> _instance;
    static inline std::mutex _syncRoot;
};
