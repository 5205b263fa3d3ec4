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

    // The SDK's bridge class and its channel questions.
    static constexpr const char* kBridgeClass = "com.krelgame.sdk.SdkBridge";
    static constexpr const char* kChannelIdMethod = "getChannelId";
    static constexpr const char* kSubChannelIdMethod = "getSubChannelId";
    // The SDK channel id x 1000 + SubChannelId, asked on first read and kept.
    // A channel the SDK does not report counts as 0; a product outside the
    // 32-bit range wraps, with a warning.
    static int32_t ChannelId();
    static int32_t SubChannelId();
    // Forgets both, so that the next read asks again.
    static void ResetChannelsForTests();

    // Clears the SDK session state, both flags included.
    virtual void Initialize();
    // The concrete manager sends the review reports; nothing here.
    virtual void ReviewUpload(UploadType type, const std::string& info, bool ischeckReview) {}

    // A player value changed (after it was stored).
    void OnValueChanged(uint32_t key, int64_t change, int32_t source);
    // Keeps the creation time for the role record.
    void OnPlayerLogin(uint64_t ct);

private:
    static inline int32_t channelId_ = -1;     // -1: not read yet
    static inline int32_t subChannelId_ = -1;  // -1: not read yet
    static inline std::unique_ptr<SDKManager> _instance;
    static inline std::mutex _syncRoot;
};
