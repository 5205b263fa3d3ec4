#pragma once
// The static API through which the scripts reach native services that have
// no script-facing class of their own. Main thread only; no state.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaFunction.h"
#include "engine/math/Color.h"
#include "engine/ui/VertexGradient.h"

namespace engine {
class Image;
class Texture2D;
}  // namespace engine
namespace KrelGame::Resource {
class ResourceModuleHelper;
}
namespace KrelGame::Network {
class LuaPlayer;
class LuaGuild;
}  // namespace KrelGame::Network
class AudioManager;
class LuaManager;
class UI_FadeInOut_Manager;
class UI_Waiting_Panel_Manager;
class GameTownShaderControl;
class GameGuildSceneControl;
class DialogueMgr;
class ShowCharacterModel;

namespace Tovrel {

class GameManager;
class PanelManager;
class DownloadManager;

class LuaHelper {
public:
    // ---- managers and singletons (null when there is none)
    // The registered name of a component type of the client's own code;
    // none for unknown names and for start-up, network and content types.
    static std::optional<std::string> GetType(const std::string& classname);
    static PanelManager* GetPanelManager();
    static KrelGame::Resource::ResourceModuleHelper* GetResManager();
    static AudioManager* GetAudioManager();
    static GameManager* GetGameManager();
    static LuaManager* GetLuaManager();
    static DownloadManager* GetDownloadManager();
    static KrelGame::Network::LuaPlayer* GetMe();
    static KrelGame::Network::LuaGuild* GetMyGuild();
    static GameTownShaderControl* GetGameTownShaderControl();
    static GameGuildSceneControl* GetGuildSceneControl();
    static UI_FadeInOut_Manager* GetFadeInOutControl();
    static UI_Waiting_Panel_Manager* GetNetConnectingControl();
    static DialogueMgr* GetDialogueMgr();
    static ShowCharacterModel* GetShowCharacterModel();

    // ---- passing data to a Lua function
    // Calls func(data) when func is live; logs the byte count in every case.
    // A missing buffer throws std::invalid_argument.
    static void OnCallLuaFunc(const std::optional<std::string>& data, const engine::lua::LuaFunction& func);
    static void OnJsonCallFunc(const std::string& data, const engine::lua::LuaFunction& func);

    // ---- server, notices and content
    static std::string GetServerNameByID(int32_t id);
    static std::string GetServerDebugFileContent();
    static std::string GetServerPackageConfigContent() { return ""; }
    static std::string GetNoticeContent();
    // Notices of a type 1..5 in the current language, as indented JSON; "{}" otherwise.
    static std::string GetServerNoticeInfo(int32_t noticeType);
    // The bytes of configuration file name + ext; none when there is no such file.
    static std::optional<std::string> LoadFile(const std::string& name, const std::string& ext);
    // Throws std::invalid_argument for malformed text.
    static std::string DecodeBase64(const std::string& text);
    static bool IsLoadingAB();
    static bool IsDownloadingAB(bool isSpecify);

    // ---- server clock and script timers
    static uint64_t GetTickCount();
    static uint64_t GetCurTime();
    static uint64_t GetCurLocalTime();
    // Need the registered game manager and its script timer; throw otherwise.
    static double RegisterNormalTimePoint(int32_t delay);
    static double RegisterScalableTimePoint(int32_t delay);
    static void RegesiterTimerCallBack(std::function<void(double timePoint, bool scalable)> callback);

    // ---- waiting spinner, keyed waits and message boxes
    static void SetReconnectSilentModel(bool silent);
    static void SetReconnectForceSilentModel(bool silent);
    // The keyed waits, unchanged; waitType is a FloatType value.
    static int32_t CreateWaitOperation(const std::string& opKey, int32_t waitType, float time,
                                       std::function<void()> timeOutAction);
    static void CloseWaitOperation(int32_t key);
    // Unique and pushed boxes with an empty title; each button calls its
    // function (when given) and then closes the box.
    static void ShowMessageBoxOK(const std::string& hint, std::function<void()> okFunc);
    static void ShowMessageBox_OKCancel(const std::string& hint, std::function<void()> okFunc,
                                        std::function<void()> cancelFunc, const std::string& okBtnText,
                                        const std::string& cancelBtnText);

    // ---- platform SDK and statistics
    static void PayItem(const std::string& itemData, engine::lua::LuaFunction payCallback);
    static void GiftIcon(engine::lua::LuaFunction callback);
    static void GiftRed(engine::lua::LuaFunction callback);
    static int32_t GetPlatformFlag() { return 2; }
    static int32_t GetPlatform();
    static std::string DoAnyFunction(const std::string& funcName, const std::string& paramData);
    static void SetStatisticsPlugin(const std::string& actionName, const std::string& data);
    static void SetReviewStatisticsPlugin(const std::string& typeName, const std::string& info);
    // Text that is not a JSON object throws std::invalid_argument.
    static void CallUpLoadGameInfo(const std::string& key, const std::string& info);
    static bool CheckIsOpenGMESDK();
    static std::string GetCurChannel() { return "normal"; }
    static bool IsSupporThirdPay() { return false; }
    static bool IsSupportWebActivity() { return false; }
    static void SetGameData(const std::string&, const std::string&, const std::string&) {}
    static void SetEconomy(const std::string&, int32_t, float) {}
    static void OpenNoticeInGame(const std::string&) {}

    // ---- review mode and package customisation
    // The bundle module's configuration variant name contains "review" or "_sp".
    static bool IsReviewMode();
    static bool CheckPkgCustomCfgField(const std::string& key);
    static bool CheckIsCloseCDK();
    static void SetPkgContentImageIcon(engine::Image* img, std::function<void(bool)> result);
    static std::string GetPkgContentImagePos();

    // ---- text and language
    static bool HasFilterWord(const std::string& text);
    static std::string FilterWord(const std::string& text, char mask);
    static bool IsValidName(const std::string& text);
    static std::string GetSystemLanguageName();

    // ---- device and media
    static void DeviceVibrate();
    // A QR code of `url` (the home-page setting for ""), qrSize pixels a side,
    // scaled by qrRatio with nearest neighbours. Null when the text cannot be
    // encoded or the sizes are not positive.
    static std::shared_ptr<engine::Texture2D> Url2Pixels32(const std::string& url, int32_t qrSize, float qrRatio);
    static engine::VertexGradient GetColorGradientByFourColor(engine::Color topLeft, engine::Color topRight,
                                                              engine::Color bottomLeft, engine::Color bottomRight);

    // ---- debugging
    // Makes Lua log its stack when the Lua manager is registered.
    static void LuaTraceback();
};

}  // namespace Tovrel
