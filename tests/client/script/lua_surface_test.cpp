// What the scripts see of the native side, checked in a Lua state started the
// way the client starts it (constants, Main.lua, Main).
#include <gtest/gtest.h>

#include "LuaClientFixture.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/net/netutil/FTPTool.h"
#include "client/script/Manager/GameManager.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace krel::test {
namespace {

enum class Kind { Property, Function, Constructor, Absent };
enum class Access { Any, ReadOnly, Writable };

// One row per member. `owner` is a Lua expression: a module path, or one of
// the instances the fixture names (`gm`: the registered game manager).
// Property rows write the value they read back and expect the access given.
// Constructor rows name "New" and call it without arguments.
struct Member {
    const char* owner;
    const char* member;
    Kind kind;
    Access access = Access::Any;
};

constexpr Member kMembers[] = {
    // Game manager and its modules.
    {"Tovrel.GameManager", "ExecuteFrameTime", Kind::Property, Access::Writable},
    {"Tovrel.GameManager", "LoicFrameTime", Kind::Property, Access::Writable},
    {"Tovrel.GameManager", "OnReseting", Kind::Property, Access::ReadOnly},
    {"Tovrel.GameManager", "OnClearCache", Kind::Property, Access::Writable},
    {"gm", "Init", Kind::Function},
    {"gm", "LuaOK", Kind::Function},
    {"gm", "GetGameModule", Kind::Function},
    {"gm", "GetLogicFrame", Kind::Function},
    {"gm", "GetBattleLogicFrame", Kind::Function},
    {"gm", "SetTimeScale", Kind::Function},
    {"gm", "GetTimeScale", Kind::Function},
    {"gm", "Reset", Kind::Absent},
    {"gm", "RegisterGameModule", Kind::Absent},
    {"GameModule", "New", Kind::Constructor},
    {"GameModule", "OnStart", Kind::Function},
    {"GameModule", "OnUpdate", Kind::Function},
    {"GameModule", "OnScaledFixedUpdate", Kind::Function},
    {"GameModule", "OnUnscaledFixedUpdate", Kind::Function},
    {"GameModule", "OnLateUpdate", Kind::Function},
    {"GameModule", "Close", Kind::Function},
    // Platform flag.
    {"KrelGame.Utilities.PlatformHelper", "New", Kind::Constructor},
    {"KrelGame.Utilities.PlatformHelper", "ForceWebPlatform", Kind::Property, Access::Writable},
    {"KrelGame.Utilities.PlatformHelper", "IsWebPlatform", Kind::Property, Access::ReadOnly},
    // Tracked preferences and cache folders.
    {"KrelGame.Resource.KrelPlayerPrefs", "SetInt", Kind::Function},
    {"KrelGame.Resource.KrelPlayerPrefs", "GetString", Kind::Function},
    {"KrelGame.Resource.KrelPlayerPrefs", "DeleteKey", Kind::Function},
    {"KrelGame.Resource.KrelPlayerPrefs", "ClearAll", Kind::Function},
    {"KrelGame.Resource.KrelPlayerPrefs", "GetCachedKeys", Kind::Absent},
    {"KrelGame.Resource.KrelPlayerPrefs", "SaveKey", Kind::Absent},
    {"FileCacheManager", "Instance", Kind::Property, Access::ReadOnly},
    {"FileCacheManager", "GetFilePath", Kind::Function},
    {"FileCacheManager", "GetFolderPath", Kind::Function},
    {"FileCacheManager", "GetFilePathWithExt", Kind::Absent},
    // Throttled callbacks and count-downs.
    {"CDUnit", "New", Kind::Constructor},
    {"CDUnit.New()", "Interval", Kind::Property, Access::Writable},
    {"DelayLuaFun", "New", Kind::Constructor},
    {"DelayLuaFun.New()", "LastTriggerTime", Kind::Property, Access::ReadOnly},
    {"DelayLuaFun.New()", "LastToggleTime", Kind::Property, Access::ReadOnly},
    // Engine module, value types included.
    {"KrelEngine", "Vector2", Kind::Function},
    {"KrelEngine", "Vector3", Kind::Function},
    {"KrelEngine", "Vector4", Kind::Function},
    {"KrelEngine", "Color", Kind::Function},
    {"KrelEngine", "Quaternion", Kind::Function},
    {"KrelEngine", "Rect", Kind::Function},
    {"KrelEngine.Time", "deltaTime", Kind::Property, Access::ReadOnly},
    {"KrelEngine.Time", "timeScale", Kind::Property, Access::Writable},
    {"KrelEngine.GameObject", "New", Kind::Constructor},
    // Start-up and localisation.
    // The start-up host (class level; its instance members are checked by the host's own tests).
    {"StartUpController", "debugFileName", Kind::Property, Access::Writable},
    {"KrelGame.StartUp.StartUpFinished", "OnStartUpFinished", Kind::Function},
    {"KrelGame.StartUp.StartUpFinished", "Relogin_ReloginVerifyFail", Kind::Function},
    {"Client", "Channel", Kind::Property, Access::ReadOnly},
    {"Client", "Zone", Kind::Property, Access::Writable},
    {"Client", "ReviewUI", Kind::Property, Access::Writable},
    {"Client", "Version", Kind::Property, Access::ReadOnly},
    {"Client", "GetPkgCustomConfigIntValue", Kind::Function},
    {"ClientArtHelper", "New", Kind::Constructor},
    {"ClientArtHelper", "GetArtVariantName", Kind::Function},
    {"DebugConfig", "Init", Kind::Function},
    {"DebugConfig", "jsonFile", Kind::Property, Access::Writable},
    {"LanguageService", "Instance", Kind::Property, Access::ReadOnly},
    {"LanguageService.Instance", "GetLanguageText", Kind::Function},
    {"KrelGame.StartUp.WebConfig", "Instance", Kind::Property, Access::ReadOnly},
    {"KrelGame.StartUp.Game", "New", Kind::Constructor},
    {"KrelGame.Language.LanguageConfig", "New", Kind::Constructor},
    {"KrelGame.Language.LanguageModule", "Instance", Kind::Property, Access::ReadOnly},
    {"KrelGame.Language.LanguageModule.Instance", "GetBundleString", Kind::Function},
    {"_G", "WebConfig", Kind::Absent},
    {"_G", "LanguageModule", Kind::Absent},
    // Login records and roles.
    {"KrelGame.StartUp.Login.LoginRecord", "PlayerPrefsKey", Kind::Property},
    {"KrelGame.StartUp.Login.LoginRecord", "GetAllRecord", Kind::Function},
    {"KrelGame.StartUp.Login.LoginRecord", "SaveLastUserACCID", Kind::Function},
    {"KrelGame.StartUp.Login.LoginRecord", "Data", Kind::Function},
    {"KrelGame.StartUp.Login.RoleController", "Instance", Kind::Property, Access::ReadOnly},
    {"KrelGame.StartUp.Login.RoleController.Instance", "ListRole", Kind::Function},
    {"KrelGame.StartUp.Login.RoleController.Instance", "CreateRole", Kind::Function},
    {"KrelGame.StartUp.Login.RoleController", "FillCreateRoleReqCallBack", Kind::Function},
    {"KrelGame.StartUp.Login.RoleController", "OnCreateRoleResponseCallBack", Kind::Function},
    {"KrelBase.Collections.Generic", "List_LoginRecord_Data", Kind::Function},
    // Resource facade, pools and the actor component.
    {"KrelGame.Resource.ResourceModule", "LoadPrefabAsync", Kind::Function},
    {"KrelGame.Resource.ResourceModule", "CloseCallBack", Kind::Function},
    {"KrelGame.Resource.ResourceModule", "ReleaseResource", Kind::Function},
    {"KrelGame.Resource.ResourceModule", "ReleasePool", Kind::Function},
    {"KrelGame.Resource.ResourceModule", "LoadLuaFile", Kind::Function},
    {"KrelGame.Resource.ResourceModule", "GetDefaultConfigPath", Kind::Function},
    {"KrelGame.Resource.ResourceModule", "GetConfigVariantName", Kind::Function},
    {"KrelGame.Resource.ResourceModuleHelper", "LoadPrefabAsyncAndCreateActorCtrl", Kind::Function},
    {"KrelGame.Resource.ResourceModuleHelper", "EnableUnloadImmediate", Kind::Property},
    {"KrelGame.Resource.ResourceModuleHelper", "_BeforeGoPoolCreate", Kind::Absent},
    {"KrelGame.Resource.ResourceModuleHelper", "UnloadSEBundle", Kind::Absent},
    {"KrelGame.Resource", "ResourceMessageOkCallBack", Kind::Function},
    {"KrelGame.Resource", "ResourceMessageOkCancelCallBack", Kind::Function},
    {"KrelGame.Resource", "AssetsNeedUpdateCallBack", Kind::Function},
    {"KrelGame.Resource.PoolCtrl", "ReleaseFunc", Kind::Function},
    {"KrelGame.Resource.GameObjectPool", "Excute", Kind::Function},
    {"KrelGame.Resource", "PoolModule", Kind::Absent},
    {"_G", "PoolModule", Kind::Absent},
    {"KrelPrefabPool", "CreateAsync", Kind::Function},
    {"KrelPrefabPool", "UnSpwan", Kind::Function},
    {"KrelPrefabPool", "RefCount", Kind::Absent},
    {"PoolRootType", "ACTOR", Kind::Property},
    {"QuorlActorCtrl", "SetActorLayer", Kind::Function},
    // Device tiers and the scene scheduler's switches.
    {"DeviceTool", "MemoryLevel", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "isLowMemoryLevel", Kind::Property},
    {"DeviceTool", "SetLowMemoryLevel", Kind::Function},
    {"DeviceRating", "UsingDelayRemoveTime", Kind::Property},
    {"DeviceRating", "UpdateMemory", Kind::Function},
    {"DeviceLevel", "Very_High", Kind::Property},
    {"DeviceTool", "iOSGeneration", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "GPUName", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "SafeArea", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "WXSafeArea", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "RealWidth", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "RealHeight", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "RelResolution", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "RawResolution", Kind::Property, Access::Writable},
    {"DeviceTool", "realtimeResolution", Kind::Property, Access::Writable},
    {"DeviceTool", "eAALevel", Kind::Property, Access::ReadOnly},
    {"DeviceTool", "ResolutionLevel", Kind::Function},
    {"DeviceTool", "SetResolution", Kind::Function},
    {"DeviceTool", "KeepResolution", Kind::Function},
    {"DeviceTool", "SetShaderLodLevel", Kind::Function},
    {"DeviceTool", "SetAntiAliasing", Kind::Function},
    {"DeviceTool", "EnableAntiAliasing", Kind::Function},
    {"DeviceTool", "SetTextureQuality", Kind::Function},
    {"DeviceTool", "SetLodBias", Kind::Function},
    {"DeviceTool", "ApplyFPSLevel", Kind::Function},
    {"DeviceTool", "PostProcessSwitch", Kind::Function},
    {"DeviceTool", "SetRenderScale", Kind::Function},
    {"DeviceTool", "ApplyGraphicLevel", Kind::Absent},
    {"QuorlMemoryHelper", "TotalAllocMemory", Kind::Property, Access::ReadOnly},
    {"QuorlMemoryHelper", "TotalUsedMemory", Kind::Property, Access::ReadOnly},
    {"QuorlMemoryHelper", "MonoAllocMemory", Kind::Property, Access::ReadOnly},
    {"QuorlMemoryHelper", "MonoUsedMemory", Kind::Property, Access::ReadOnly},
    {"QuorlMemoryHelper", "GetDeviceMemory", Kind::Property, Access::ReadOnly},
    {"DynamicResolution", "SetMaxSize", Kind::Absent},
    {"DynamicResolution", "ScaleRatio", Kind::Property, Access::Writable},
    {"DynamicResolution", "resized", Kind::Property, Access::Writable},
    {"DynamicResolution", "SceneChange", Kind::Function},
    {"DynamicResolution", "ReStart", Kind::Function},
    {"DynamicResolution", "Stop", Kind::Function},
    {"DynamicResolution", "Destroy", Kind::Function},
    {"DynamicResolution", "OnAdapterOffsetChangeEvent", Kind::Function},
    {"DMProfiler", "DoAction", Kind::Function},
    {"MemoryInfo", "MemoryInfoPlugin", Kind::Absent},
    {"SceneSchedulerNative", "GCMode", Kind::Property, Access::Writable},
    // Lists and the scroll view.
    {"UIWarpContent", "OnInitializeItem", Kind::Function},
    {"UIWarpContent", "OnStopFun", Kind::Function},
    {"UI_ScrollRectPileUp", "RenderItemCallBack", Kind::Function},
    {"UI_ScrollRectPileUpY", "RenderItemCallBack", Kind::Function},
    {"UI_ScrollRectSingleTab", "RenderItemCallBack", Kind::Function},
    {"KrelEngine.UI.ScrollRect.MovementType", "Clamped", Kind::Property},
    {"scroll", "horizontal", Kind::Property, Access::Writable},
    {"scroll", "verticalNormalizedPosition", Kind::Property, Access::Writable},
    {"scroll", "onValueChanged", Kind::Property, Access::ReadOnly},
    {"scroll", "StopMovement", Kind::Function},
    // The interface canvas: cameras, rectangles, canvases, graphics, widgets, layout and events.
    {"Tovrel.Util", "GetUICamera", Kind::Function},
    {"camera", "orthographicSize", Kind::Property, Access::Writable},
    {"camera", "aspect", Kind::Property, Access::ReadOnly},
    {"rect", "anchorMin", Kind::Property, Access::Writable},
    {"rect", "pivot", Kind::Property, Access::Writable},
    {"rect", "offsetMax", Kind::Property, Access::Writable},
    {"rect", "rect", Kind::Property, Access::ReadOnly},
    {"rect", "hasChanged", Kind::Property, Access::Writable},
    {"rect", "sizeDelta", Kind::Property, Access::Writable},
    {"rect", "SetSizeWithCurrentAnchors", Kind::Function},
    {"rect", "GetWorldCorners", Kind::Function},
    {"KrelEngine.RectTransform.Axis", "Vertical", Kind::Property},
    {"KrelEngine.RectTransformUtility", "ScreenPointToLocalPointInRectangle", Kind::Function},
    {"canvas", "sortingLayerName", Kind::Property, Access::Writable},
    {"canvas", "sortingOrder", Kind::Property, Access::Writable},
    {"canvas", "overrideSorting", Kind::Property, Access::Writable},
    {"canvas", "planeDistance", Kind::Property, Access::Writable},
    {"canvas", "isRootCanvas", Kind::Property, Access::ReadOnly},
    {"KrelEngine.Canvas", "ForceUpdateCanvases", Kind::Function},
    {"group", "alpha", Kind::Property, Access::Writable},
    {"scaler", "matchWidthOrHeight", Kind::Property, Access::Writable},
    {"scaler", "referenceResolution", Kind::Property, Access::Writable},
    {"image", "color", Kind::Property, Access::Writable},
    {"image", "raycastTarget", Kind::Property, Access::Writable},
    {"image", "fillAmount", Kind::Property, Access::Writable},
    {"image", "type", Kind::Property, Access::Writable},
    {"image", "SetNativeSize", Kind::Function},
    {"KrelEngine.UI.Image.Type", "Filled", Kind::Property},
    {"label", "text", Kind::Property, Access::Writable},
    {"label", "preferredWidth", Kind::Property, Access::ReadOnly},
    {"label", "alignment", Kind::Property, Access::Writable},
    {"label", "supportRichText", Kind::Property, Access::Writable},
    {"label", "resizeTextForBestFit", Kind::Property, Access::Writable},
    {"label", "resizeTextMinSize", Kind::Property, Access::Writable},
    {"label", "resizeTextMaxSize", Kind::Property, Access::Writable},
    {"button", "onClick", Kind::Property, Access::ReadOnly},
    {"button", "interactable", Kind::Property, Access::Writable},
    {"KrelEngine.UI.Button", "ButtonClickedEvent", Kind::Property},
    {"KrelEngine.UI.Toggle", "ToggleEvent", Kind::Property},
    {"toggle", "isOn", Kind::Property, Access::Writable},
    {"slider", "value", Kind::Property, Access::Writable},
    {"KrelEngine.UI.Slider", "SliderEvent", Kind::Property},
    {"input", "text", Kind::Property, Access::Writable},
    {"input", "onEndEdit", Kind::Property, Access::ReadOnly},
    {"KrelEngine.UI.InputField", "SubmitEvent", Kind::Property},
    {"layout", "ignoreLayout", Kind::Property, Access::Writable},
    {"grid", "cellSize", Kind::Property, Access::Writable},
    {"grid", "constraintCount", Kind::Property, Access::Writable},
    {"grid", "spacing", Kind::Property, Access::Writable},
    {"KrelEngine.UI.LayoutRebuilder", "ForceRebuildLayoutImmediate", Kind::Function},
    {"KrelEngine.UI.LayoutUtility", "GetPreferredWidth", Kind::Function},
    {"KrelEngine.EventSystems.EventSystem", "current", Kind::Property, Access::ReadOnly},
    {"events", "pixelDragThreshold", Kind::Property, Access::Writable},
    {"events", "IsPointerOverGameObject", Kind::Function},
    {"KrelEngine.EventSystems.EventTriggerType", "BeginDrag", Kind::Property},
    {"KrelEngine.EventSystems", "PointerEventData", Kind::Property},
    // Framework classes the scripts cannot reach.
    {"_G", "AppFacade", Kind::Absent},
    {"_G", "Facade", Kind::Absent},
    {"_G", "Controller", Kind::Absent},
    {"_G", "LuaManager", Kind::Absent},
    {"_G", "TimerManager", Kind::Absent},
    {"_G", "ScriptTimer", Kind::Absent},
    {"_G", "WordFilter", Kind::Absent},
    {"Tovrel", "LuaManager", Kind::Absent},
    // Script API and package customisation.
    {"Tovrel.LuaHelper", "GetType", Kind::Function},
    {"Tovrel.LuaHelper", "GetPanelManager", Kind::Function},
    {"Tovrel.LuaHelper", "GetResManager", Kind::Function},
    {"Tovrel.LuaHelper", "GetGameManager", Kind::Function},
    {"Tovrel.LuaHelper", "GetMe", Kind::Function},
    {"Tovrel.LuaHelper", "GetMyGuild", Kind::Function},
    {"Tovrel.LuaHelper", "GetServerNoticeInfo", Kind::Function},
    {"Tovrel.LuaHelper", "GetCurTime", Kind::Function},
    {"Tovrel.LuaHelper", "CreateWaitOperation", Kind::Function},
    {"Tovrel.LuaHelper", "CloseWaitOperation", Kind::Function},
    {"Tovrel.LuaHelper", "ShowMessageBoxOK", Kind::Function},
    {"Tovrel.LuaHelper", "PayItem", Kind::Function},
    {"Tovrel.LuaHelper", "CallUpLoadGameInfo", Kind::Function},
    {"PackageCustomSystem.PackageCustomCfgMgr", "GetInst", Kind::Function},
    {"PackageCustomSystem.PackageCustomCfgMgr", "SetImageOverrideSprite", Kind::Absent},
    {"PackageCustomSystem.PackageCustomCfgMgr", "SetSplashBGImage", Kind::Absent},
    {"PackageCustomSystem.PackageCustomCfgMgr", "SetReviewSetupLoadingImage", Kind::Absent},
    {"PackageCustomSystem.PackageCustomCfgMgr", "SetResLogoImage", Kind::Absent},
    // Player and guild mirrors' views.
    {"LuaPlayer", "New", Kind::Constructor},
    {"LuaPlayer.New()", "Id", Kind::Property, Access::ReadOnly},
    {"LuaPlayer.New()", "Role", Kind::Property, Access::ReadOnly},
    {"LuaPlayer.New()", "NickName", Kind::Property, Access::ReadOnly},
    {"LuaPlayer.New()", "GuildId", Kind::Property, Access::ReadOnly},
    {"LuaPlayer.New()", "AutoGraph", Kind::Property, Access::ReadOnly},
    {"LuaPlayer.New()", "CreateTime", Kind::Property, Access::ReadOnly},
    {"LuaPlayer.New()", "SetRole", Kind::Function},
    {"LuaPlayer.New()", "SetNickName", Kind::Function},
    {"LuaPlayer.New()", "SetGuildId", Kind::Function},
    {"LuaPlayer.New()", "SetAutoGraph", Kind::Function},
    {"LuaPlayer.New()", "GetVar", Kind::Function},
    {"LuaPlayer.New()", "GetValue", Kind::Function},
    {"LuaPlayer.New()", "GetMyGuild", Kind::Function},
    {"LuaPlayer.New()", "CallServerScript", Kind::Function},
    {"LuaGuild", "New", Kind::Constructor},
    {"LuaGuild.New()", "Id", Kind::Property, Access::ReadOnly},
    {"LuaGuild.New()", "Name", Kind::Property, Access::ReadOnly},
    {"LuaGuild.New()", "GetDeclaration", Kind::Property, Access::ReadOnly},
    {"LuaGuild.New()", "SetName", Kind::Function},
    {"LuaGuild.New()", "SetDeclaration", Kind::Function},
    {"LuaGuild.New()", "SetJoinLvlLimit", Kind::Function},
    {"LuaGuild.New()", "GetJionLvlLimit", Kind::Function},
    {"LuaGuild.New()", "GetIsNeedApprove", Kind::Function},
    {"LuaGuild.New()", "GetFlag", Kind::Function},
    {"LuaGuild.New()", "GetVar", Kind::Function},
    {"LuaGuild.New()", "GetValue", Kind::Function},
    {"LuaGuild.New()", "Clear", Kind::Function},
    {"LuaGuild.New()", "SetIsNeedApprove", Kind::Absent},
    {"LuaGuild.New()", "SetFlag", Kind::Absent},
    {"LuaActor", "New", Kind::Function},
    // Panels, panel binding and interface tools.
    {"Tovrel.PanelManager", "GetInst", Kind::Function},
    {"Tovrel.PanelManager", "Clear", Kind::Function},
    {"Tovrel.PanelManager.GetInst()", "CreatePanel", Kind::Function},
    {"Tovrel.PanelManager.GetInst()", "ClosePanelUI", Kind::Function},
    {"Tovrel.LuaBehaviour", "AddSortingLayerChangedListener", Kind::Function},
    {"Tovrel.LuaBehaviour", "RemoveSortingLayerChangedListener", Kind::Function},
    {"Tovrel.LuaBehaviour", "OnLuaBehavDestroy", Kind::Function},
    {"Tovrel.LuaBehaviour", "OnPanelSortingLayerChanged", Kind::Function},
    {"UITools", "SetImageSprite", Kind::Function},
    {"UITools", "SetImageSpriteWithCallback", Kind::Function},
    {"UITools", "SetButtonSpriteState", Kind::Function},
    {"UITools", "LoadSpriteByNameAsync", Kind::Function},
    {"UITools", "SetGrayImageType", Kind::Function},
    {"UITools", "UseOverlayMat", Kind::Function},
    {"UITools", "GetObjByFindChild", Kind::Function},
    {"UITools", "CaptureScreen", Kind::Function},
    {"UITools", "HideAllUI", Kind::Function},
    {"UITools", "InstantiateUi", Kind::Function},
    {"UITools", "SetSDKComponentSigns", Kind::Function},
    {"UITools", "ClearCacheSprites", Kind::Absent},
    {"UITools", "_InstantiateUi", Kind::Absent},
    // Message box, spinner, fades, downloads.
    {"UI_Waiting_Panel_Manager", "GetInstance", Kind::Function},
    {"UI_Waiting_Panel_Manager", "IsExist", Kind::Function},
    {"UI_FadeInOut_Manager", "GetInst", Kind::Function},
    {"UI_FadeInOut_Manager", "IsExist", Kind::Function},
    {"Tovrel.DownloadManager", "HttpDownload", Kind::Function},
    {"Tovrel.DownloadManager", "HttpDownloadWithoutWaitting", Kind::Function},
    {"Tovrel.DownloadManager", "CloseCallBack", Kind::Function},
    {"Tovrel.DownloadManager", "DoCallBack", Kind::Absent},
    {"Tovrel.DownloadManager", "AddCallBack", Kind::Absent},
    {"_G", "UI_MessageBox_Manager", Kind::Absent},
    {"_G", "WaitOperation", Kind::Absent},
    // The runtime atlas, inline text images and the object-template helper.
    {"RuntimeAtlas.Atlas", "New", Kind::Function},
    {"RuntimeAtlas.Atlas", "AddSprite", Kind::Function},
    {"RuntimeAtlas.Atlas", "GetSprite", Kind::Function},
    {"RuntimeAtlas.Atlas", "Clear", Kind::Function},
    {"RuntimeAtlas.Atlas", "Build", Kind::Function},
    {"RuntimeAtlas.Atlas", "Destroy", Kind::Function},
    {"RuntimeAtlas.Atlas", "Capacity", Kind::Property, Access::ReadOnly},
    {"UIRuntimeAtlas", "Init", Kind::Function},
    {"atlas", "Collections", Kind::Property, Access::Writable},
    {"UIRuntimeAtlas", "ReplaceAllImage", Kind::Function},
    {"TextImageDownloaderHelper", "InitStringAndDownloadImage", Kind::Function},
    {"TextImageDownloaderHelper", "InitString", Kind::Function},
    {"TextImageDownloaderHelper", "ClearAtlas", Kind::Function},
    {"TextImageDownloaderHelper", "ReplaceTexture", Kind::Function},
    {"UIPrefabHelper", "InitByPrefabName", Kind::Function},
    {"UIPrefabHelper", "InitByIndex", Kind::Function},
    {"UIPrefabHelper", "UpdateItem", Kind::Function},
    {"UIPrefabHelper", "Refresh", Kind::Function},
    {"UIPrefabHelper", "Clear", Kind::Function},
    {"UIPrefabHelper", "SetLuaTable", Kind::Function},
    {"_G", "RtxAssetsCollecter", Kind::Absent},
    {"_G", "ListQuickRemove", Kind::Absent},
    {"_G", "UISpriteCollection", Kind::Absent},
    // The device model.
    {"DeviceTool", "DeviceModel", Kind::Property, Access::ReadOnly},
    // The developer SFTP tool: static members only; the native helpers stay hidden.
    {"FTPTool", "New", Kind::Constructor},
    {"FTPTool", "Credentials", Kind::Property, Access::Writable},
    {"FTPTool", "SetUsrPwd", Kind::Function},
    {"FTPTool", "Upload", Kind::Function},
    {"FTPTool", "UploadStrSync", Kind::Function},
    {"FTPTool", "UploadAsync", Kind::Function},
    {"FTPTool", "UploadStr", Kind::Function},
    {"FTPTool", "Download", Kind::Function},
    {"FTPTool", "_Create", Kind::Absent},
    {"FTPTool", "_MakeDirs", Kind::Absent},
    {"FTPTool", "_UploadEnd", Kind::Absent},
    {"FTPTool.Credentials", "UserName", Kind::Property, Access::Writable},
    {"FTPTool.Credentials", "Password", Kind::Property, Access::Writable},
};

// Returns "" when the member has the row's shape, else what differs.
const char* kCheck = R"LUA(
function __check_member(ownerExpr, member, kind, access)
  local okOwner, owner = pcall(loadstring("return " .. ownerExpr))
  if not okOwner or owner == nil then return "owner missing: " .. tostring(owner) end
  local okRead, v = pcall(function() return owner[member] end)
  if kind == "absent" then
    if okRead and v ~= nil then return "present (" .. type(v) .. ")" end
    return ""
  end
  if not okRead then return "reading fails: " .. tostring(v) end
  if v == nil then return "missing" end
  if kind == "function" then
    -- value types are callable tables
    local mt = getmetatable(v)
    if type(v) ~= "function" and not (type(v) == "table" and mt and mt.__call) then
      return "not callable: " .. type(v)
    end
  elseif kind == "constructor" then
    if type(v) ~= "function" then return "no constructor" end
    local okNew, obj = pcall(v)
    if not okNew or type(obj) ~= "userdata" then return "constructor fails: " .. tostring(obj) end
  elseif kind == "property" then
    if type(v) == "function" then return "reads as a function" end
    local okWrite, err = pcall(function() owner[member] = v end)
    if access == "writable" and not okWrite then return "not writable: " .. tostring(err) end
    if access == "readonly" then
      if okWrite then return "writable" end
      if not tostring(err):find("read%-only") then return "write fails without saying read-only: " .. tostring(err) end
    end
  end
  return ""
end
)LUA";

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Property: return "property";
        case Kind::Function: return "function";
        case Kind::Constructor: return "constructor";
        case Kind::Absent: return "absent";
    }
    return "";
}

class ScriptSurface : public LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        PackScripts({{"Main.lua", "function Main() sample_main = true end"}});
        MakeLuaManager()->InitStart();
        ASSERT_TRUE(manager->HasState());
        gm = AppFacade::Instance().GetManager<Tovrel::GameManager>("GameManager");
        manager->Lua()->Set("gm", gm);
        // One object of each interface kind the rows name, under a canvas.
        auto* root = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        auto part = [root](const char* name) {
            auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
            go->transform()->SetParent(root->transform(), false);
            return go;
        };
        engine::lua::LuaState* lua = manager->Lua();
        lua->Set("canvas", root->AddComponent<engine::Canvas>());
        lua->Set("scaler", root->AddComponent<engine::CanvasScaler>());
        lua->Set("group", root->AddComponent<engine::CanvasGroup>());
        lua->Set("rect", static_cast<engine::RectTransform*>(root->transform()));
        lua->Set("camera", part("Camera")->AddComponent<engine::Camera>());
        lua->Set("image", part("Image")->AddComponent<engine::Image>());
        lua->Set("label", part("Label")->AddComponent<engine::Label>());
        lua->Set("button", part("Button")->AddComponent<engine::Button>());
        lua->Set("toggle", part("Toggle")->AddComponent<engine::Toggle>());
        lua->Set("slider", part("Slider")->AddComponent<engine::Slider>());
        lua->Set("input", part("Input")->AddComponent<engine::InputField>());
        lua->Set("layout", part("Layout")->AddComponent<engine::LayoutElement>());
        lua->Set("grid", part("Grid")->AddComponent<engine::GridLayoutGroup>());
        lua->Set("scroll", part("Scroll")->AddComponent<engine::ScrollRect>());
        lua->Set("events", part("Events")->AddComponent<engine::EventSystem>());
        lua->Set("atlas", part("Atlas")->AddComponent<UIRuntimeAtlas>());
        lua->DoString(kCheck);
    }
    void TearDown() override {
        KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(false);
        LuaClientFixture::TearDown();
    }
    std::string Run(const std::string& chunk) {
        auto r = manager->Lua()->DoStringResults(chunk);
        return r.empty() ? "(no result)" : r[0].ToString();
    }
    Tovrel::GameManager* gm = nullptr;
};

TEST_F(ScriptSurface, EveryMemberHasItsShape) {
    ASSERT_TRUE(Global("sample_main").ToBool()) << "started through Main";
    for (const Member& m : kMembers) {
        const char* access = m.access == Access::ReadOnly ? "readonly" : m.access == Access::Writable ? "writable" : "any";
        std::string chunk = std::string("return __check_member([[") + m.owner + "]], [[" + m.member + "]], '" +
                            KindName(m.kind) + "', '" + access + "')";
        EXPECT_EQ(Run(chunk), "") << m.owner << "." << m.member << " as " << KindName(m.kind);
    }
}

TEST_F(ScriptSurface, MembersReachTheNativeValues) {
    EXPECT_EQ(Run("local m = gm:GetGameModule('NormalScriptTimer') return tostring(m ~= nil and m == gm:GetGameModule('NormalScriptTimer'))"),
              "true");
    EXPECT_NE(Run("return select(2, pcall(gm.GetGameModule, gm, 'X'))").find("'X' was not present"), std::string::npos);

    manager->Lua()->DoString("Tovrel.GameManager.ExecuteFrameTime = 0.02");
    EXPECT_FLOAT_EQ(Tovrel::GameManager::ExecuteFrameTime, 0.02f);
    uint64_t before = gm->CurUnscaledFrame();
    gm->Tick(0.1f, 0.1f);
    EXPECT_EQ(gm->CurUnscaledFrame() - before, 5u) << "the next frame steps by the script's length";
    Tovrel::GameManager::ExecuteFrameTime = 0.05f;
    EXPECT_EQ(Run("return tostring(Tovrel.GameManager.ExecuteFrameTime)"), "0.050000000745058") << "reads the native value";

    EXPECT_EQ(Run("return tostring(KrelGame.Utilities.PlatformHelper.IsWebPlatform)"), "false");
    manager->Lua()->DoString("KrelGame.Utilities.PlatformHelper.ForceWebPlatform = true");
    EXPECT_EQ(Run("return tostring(KrelGame.Utilities.PlatformHelper.IsWebPlatform)"), "true");
    EXPECT_TRUE(KrelGame::Utilities::PlatformHelper::IsWebPlatform());

    EXPECT_EQ(Run("return tostring(KrelEngine.Vector3.New(1, 2, 3).y)"), "2");
    EXPECT_EQ(Run("return tostring(KrelEngine.Vector3 == Vector3)"), "true");
}

// The SFTP tool's credential is one shared object; bad arguments reach the script as errors.
TEST_F(ScriptSurface, FtpToolCredentialsAndArgumentErrors) {
    EXPECT_EQ(Run("FTPTool.SetUsrPwd('u1', 'p1') local c = FTPTool.Credentials FTPTool.SetUsrPwd('u1', 'p1') "
                  "return tostring(rawequal(c, FTPTool.Credentials) or c == FTPTool.Credentials) .. c.UserName"),
              "trueu1");
    EXPECT_EQ(FTPTool::Credentials()->Password, "p1");
    manager->Lua()->DoString("FTPTool.Credentials = NetworkCredential.New('u2', 'p2')");
    EXPECT_EQ(FTPTool::Credentials()->UserName, "u2");
    EXPECT_EQ(Run("return tostring(pcall(FTPTool.Download, '', 'a.txt'))"), "false");
    EXPECT_EQ(Run("return tostring(pcall(FTPTool.UploadStr, '', 'a.txt', 'x', false))"), "false");
    EXPECT_EQ(Run("return tostring(pcall(FTPTool.Download, 'not a url'))"), "false");
    EXPECT_EQ(FTPTool::RunningUploads(), 0);
}

// Scripts set and read the interface objects and hear their events; numbers out of an enum's range change nothing.
TEST_F(ScriptSurface, CanvasMembersReachTheNativeObjects) {
    manager->Lua()->DoString(R"(
        heard = {}
        button.onClick:AddListener(function() heard[#heard + 1] = "click" end)
        toggle.onValueChanged:AddListener(function(on) heard[#heard + 1] = "toggle " .. tostring(on) end)
        input.onEndEdit:AddListener(function(t) heard[#heard + 1] = "edit " .. t end)
        slider.onValueChanged:AddListener(function(v) heard[#heard + 1] = "slide " .. v end)
        image.type = KrelEngine.UI.Image.Type.Filled
        image.type = 9
        grid.constraint = KrelEngine.UI.GridLayoutGroup.Constraint.FixedRowCount
        grid.constraint = -1
        canvas.sortingLayerName = "TopLayer"
        canvas.sortingOrder = 7
        slider.maxValue = 10
        label.text = "abcd"
    )");
    auto* lua = manager->Lua();
    auto* button = lua->GetValue("button").ToObjectAs<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick().Invoke();
    lua->GetValue("toggle").ToObjectAs<engine::Toggle>()->SetIsOn(true);
    lua->GetValue("input").ToObjectAs<engine::InputField>()->onEndEdit().Invoke("done");
    lua->DoString("slider.value = 4 slider:SetValueWithoutNotify(5)");
    EXPECT_EQ(Run("return table.concat(heard, ',')"), "click,toggle true,edit done,slide 4");
    EXPECT_EQ(lua->GetValue("image").ToObjectAs<engine::Image>()->type(), engine::Image::Type::Filled);
    EXPECT_EQ(lua->GetValue("grid").ToObjectAs<engine::GridLayoutGroup>()->constraint(),
              engine::GridLayoutGroup::Constraint::FixedRowCount);
    auto* canvas = lua->GetValue("canvas").ToObjectAs<engine::Canvas>();
    EXPECT_EQ(canvas->sortingLayerName(), "TopLayer");
    EXPECT_EQ(canvas->sortingOrder(), 7);
    EXPECT_EQ(Run("return tostring(label.preferredWidth)"), "28") << "half the font size (14) per character";
    // The layout settings reach the label; an alignment out of range is refused.
    manager->Lua()->DoString(R"(
        label.alignment = KrelEngine.UI.TextAnchor.MiddleRight
        label.alignment = 12
        label.supportRichText = true
        label.text = "<b>ab</b>"
        label.resizeTextForBestFit = true
        label.resizeTextMinSize = 4
        label.resizeTextMaxSize = 30
        label.font = nil
    )");
    auto* label = lua->GetValue("label").ToObjectAs<engine::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->alignment(), engine::TextAnchor::MiddleRight);
    EXPECT_TRUE(label->supportRichText());
    EXPECT_EQ(label->resizeTextMinSize(), 4);
    EXPECT_EQ(label->resizeTextMaxSize(), 30);
    EXPECT_EQ(Run("return tostring(label.preferredWidth)"), "14") << "markup takes no room";
    // "font" reads nil for the built-in font, so the member table cannot tell it from a missing one.
    EXPECT_EQ(Run("return tostring(label.font)"), "nil") << "the built-in font";
    EXPECT_EQ(Run("return tostring(pcall(function() label.font = 5 end))"), "false") << "only a font";
    EXPECT_EQ(Run("return tostring(pcall(function() label.fontx = nil end))"), "false") << "unknown members refuse";
    EXPECT_EQ(Run("return tostring(slider.value)"), "5");
    // On the overlay canvas screen points are world points: the middle of the canvas's corners is its local origin
    // (pivot in the middle), a point past its right edge is outside.
    EXPECT_EQ(Run("local c = rect:GetWorldCorners() "
                  "local ok, p = KrelEngine.RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, "
                  "Vector2.New((c[1].x + c[3].x) / 2 + 30, (c[1].y + c[3].y) / 2 - 20), nil) "
                  "return #c .. ' ' .. tostring(ok) .. ' ' .. p.x .. ' ' .. p.y"),
              "4 true 30 -20");
    EXPECT_EQ(Run("local c = rect:GetWorldCorners() return tostring("
                  "KrelEngine.RectTransformUtility.RectangleContainsScreenPoint(rect, Vector2.New(c[3].x + 1, c[3].y - 1), nil))"),
              "false");
}

}  // namespace
}  // namespace krel::test
