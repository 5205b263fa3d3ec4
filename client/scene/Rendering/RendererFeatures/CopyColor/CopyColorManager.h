#pragma once
// Who needs a copy of the screen colour, counted by kind of user, and the global switch that shaders read as
// "DISABLE_SCREEN_COLOR".
#include <cstdint>
#include <memory>

class CopyColorManager {
public:
    enum class UserType { UI = 0, FX = 1, Scene = 2 };
    static constexpr const char* kKeyword = "DISABLE_SCREEN_COLOR";

    CopyColorManager();
    ~CopyColorManager();
    static CopyColorManager& Instance();
    static bool Exists() { return _Instance != nullptr; }

    bool Enabled() const { return _Enabled; }
    void SetEnabled(bool v);
    void ChangeKeyword();

    // Other values than the three kinds are ignored.
    void Register(UserType type);
    void Unregister(UserType type);
    bool NeedUICopyColor() const { return _UIUserCount != 0; }
    bool NeedFxCopyColor() const { return _FxUserCount != 0; }
    bool NeedSceneCopyColor() const { return _SceneUserCount != 0; }
    int32_t UserCount(UserType type) const;

    static void ResetForTests();

private:
    int32_t* Count(UserType type);
    void HoldPicturesFor();

    bool _Enabled = false;
    int32_t _UIUserCount = 0;
    int32_t _FxUserCount = 0;
    int32_t _SceneUserCount = 0;
    bool holdingPictures_ = false;
    static inline CopyColorManager* _Instance = nullptr;
    static std::unique_ptr<CopyColorManager>& Owned();
};
