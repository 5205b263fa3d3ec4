#include "client/script/Lua/LuaBinderDevice.h"

#include <memory>
#include <string>

#include "client/platform/Device/DMProfiler.h"
#include "client/platform/Device/DeviceLevel.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/platform/Device/DynamicResolution.h"
#include "client/platform/Device/QuorlMemoryHelper.h"
#include "engine/core/Screen.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"

using engine::lua::LuaFunction;
using engine::lua::LuaState;

namespace {

using ResolutionPtr = std::shared_ptr<engine::Resolution>;

ResolutionPtr ToResolution(engine::Vector2Int size) {
    return std::make_shared<engine::Resolution>(engine::Resolution{size.x, size.y, 60});
}

// A static event as the scripts see it: readable (Add/Remove/Count), and
// writable, where assigning a function (or nil) replaces every handler.
template <engine::Event<>* E>
auto EventGetter() {
    return [] {
        using Access = engine::lua::detail::EventAccess<>;
        return std::make_shared<Access>(Access{E, {}, false});
    };
}
template <engine::Event<>* E>
auto EventSetter() {
    return [](LuaFunction f) {
        E->Clear();
        if (f) E->Add([f] { f.Call(); });
    };
}

}  // namespace

void BindDevice(LuaState& state) {
    auto g = state.Global();
    g.Class<engine::Resolution>("Resolution")
        .Constructor<>()
        .Field("width", &engine::Resolution::width)
        .Field("height", &engine::Resolution::height)
        .Field("refreshRate", &engine::Resolution::refreshRate);
    g.Enum<int32_t>("DeviceLevel", {{"Low", 0}, {"Medium", 1}, {"High", 2}, {"Very_High", 3}});
    g.Class<DeviceTool>("DeviceTool")
        .StaticProperty("MemoryLevel", [] { return int32_t(DeviceTool::MemoryLevel()); })
        .StaticProperty("IsLowAndroidLevel", [] { return DeviceTool::IsLowAndroidLevel(); })
        .StaticProperty("IP", [] { return DeviceTool::IP(); })
        .StaticProperty("DeviceModel", [] { return DeviceTool::DeviceModel(); })
        .StaticProperty("GPUName", [] { return DeviceTool::GPUName(); })
        .StaticProperty("SocName", [] { return DeviceTool::SocName(); })
        .StaticProperty("iOSGeneration", [] { return DeviceTool::iOSGeneration(); })
        .StaticProperty("SafeArea", [] { return DeviceTool::SafeArea(); })
        .StaticProperty("WXSafeArea", [] { return DeviceTool::WXSafeArea(); })
        .StaticProperty("RelResolution", [] { return ToResolution(DeviceTool::RelResolution()); })
        .StaticProperty("RealWidth", [] { return DeviceTool::RealWidth(); })
        .StaticProperty("RealHeight", [] { return DeviceTool::RealHeight(); })
        .StaticProperty("RawResolution", [] { return ToResolution(DeviceTool::RawResolution()); },
                        [](ResolutionPtr r) {
                            if (r) DeviceTool::SetRawResolution(engine::Vector2Int(r->width, r->height));
                        })
        .StaticProperty("realtimeResolution", [] { return DeviceTool::realtimeResolution; },
                        [](engine::Vector2 v) { DeviceTool::realtimeResolution = v; })
        .StaticProperty("OnResolutionChanged", EventGetter<&DeviceTool::OnResolutionChanged>(),
                        EventSetter<&DeviceTool::OnResolutionChanged>())
        .StaticProperty("OnResolutionChangedAfter", EventGetter<&DeviceTool::OnResolutionChangedAfter>(),
                        EventSetter<&DeviceTool::OnResolutionChangedAfter>())
        .Static("ResolutionLevel", [](int level) { DeviceTool::ResolutionLevel(level); })
        .Static("ResolutionLevel", [](int width, int height) { DeviceTool::ResolutionLevel(width, height); })
        .Static("SetResolution", [](int width, int height) { DeviceTool::SetResolution(width, height); })
        .Static("KeepResolution", [] { DeviceTool::KeepResolution(); })
        .Static("SetShaderLodLevel", [](int lod) { DeviceTool::SetShaderLodLevel(lod); })
        .Static("SetAntiAliasing", [](int level) { DeviceTool::SetAntiAliasing(level); })
        .Static("EnableAntiAliasing", [](bool on) { DeviceTool::EnableAntiAliasing(on); })
        .StaticProperty("eAALevel", [] { return int32_t(DeviceTool::eAALevel()); })
        .Static("SetTextureQuality", [](bool on) { DeviceTool::SetTextureQuality(on); })
        .Static("SetLodBias", [](float bias) { DeviceTool::SetLodBias(bias); })
        .Static("ApplyFPSLevel", [](int level) { DeviceTool::ApplyFPSLevel(level); })
        .Static("PostProcessSwitch", [](bool on) { DeviceTool::PostProcessSwitch(on); })
        .Static("SetRenderScale", [](float scale) { DeviceTool::SetRenderScale(scale); })
        .StaticProperty("isLowMemoryLevel", [] { return DeviceTool::isLowMemoryLevel; })
        .Static("SetLowMemoryLevel", [](bool on) { DeviceTool::SetLowMemoryLevel(on); });
    g.Class<DeviceRating>("DeviceRating")
        .Static("UpdateMemory", [] { DeviceRating::UpdateMemory(); })
        .StaticProperty("UsingDelayRemoveTime", [] { return DeviceRating::UsingDelayRemoveTime(); });
    g.Class<QuorlMemoryHelper>("QuorlMemoryHelper")
        .StaticProperty("TotalAllocMemory", [] { return QuorlMemoryHelper::TotalAllocMemory(); })
        .StaticProperty("TotalUsedMemory", [] { return QuorlMemoryHelper::TotalUsedMemory(); })
        .StaticProperty("MonoAllocMemory", [] { return QuorlMemoryHelper::MonoAllocMemory(); })
        .StaticProperty("MonoUsedMemory", [] { return QuorlMemoryHelper::MonoUsedMemory(); })
        .StaticProperty("GetDeviceMemory", [] { return QuorlMemoryHelper::GetDeviceMemory(); })
        .StaticProperty("RATIO", [] { return QuorlMemoryHelper::RATIO; });

    using D = DynamicResolution;
    g.Class<D, engine::Behaviour>("DynamicResolution")
        .StaticProperty("Inst", [] { return D::Inst(); })
        .Method("SceneChange", [](D* d) { d->SceneChange(); })
        .Method("ReStart", [](D* d) { d->ReStart(); })
        .Method("Stop", [](D* d) { d->Stop(); })
        .Method("Destroy", [](D* d) { d->Destroy(); })
        .Method("OnAdapterOffsetChangeEvent", [](D* d) { d->OnAdapterOffsetChangeEvent(); })
        .StaticProperty("resized", [] { return D::resized; }, [](bool v) { D::resized = v; })
        .StaticProperty("ScaleRatio", [] { return D::ScaleRatio; }, [](float v) { D::ScaleRatio = v; })
        .Event("OnAdapterSafeAreaChange", &D::OnAdapterSafeAreaChange)
        .Field("EnableText", &D::EnableText)
        .Field("DisableResolutionChangesAndEvaluation", &D::DisableResolutionChangesAndEvaluation)
        .Field("StartingRatioOverride", &D::StartingRatioOverride)
        .Field("StaticResolution", &D::StaticResolution)
        .Field("BasedOnSceneAvg", &D::BasedOnSceneAvg)
        .Field("InvokeRecursively", &D::InvokeRecursively)
        .Field("DefaultInvokeRecursively", &D::DefaultInvokeRecursively)
        .Field("OnlyOnSceneChange", &D::OnlyOnSceneChange)
        .Field("InferiorFpsLimit", &D::InferiorFpsLimit)
        .Field("SuperiorFpsLimit", &D::SuperiorFpsLimit)
        .Field("PrintLog", &D::PrintLog)
        .Field("RegimePeriod", &D::RegimePeriod)
        .Field("AvgFpsStartPeriod", &D::AvgFpsStartPeriod)
        .Field("fpsMeasurePeriod", &D::fpsMeasurePeriod);

    g.Class<DMProfiler, engine::Behaviour>("DMProfiler")
        .Field("RefreshInterval", &DMProfiler::RefreshInterval)
        .Field("RefreshAction", &DMProfiler::RefreshAction)
        .Property("FPS", [](DMProfiler* p) { return p->FPS(); })
        .Property("TotalAllocMemory", [](DMProfiler*) { return DMProfiler::TotalAllocMemory(); })
        .Property("TotalUsedMemory", [](DMProfiler*) { return DMProfiler::TotalUsedMemory(); })
        .Property("MonoAllocMemory", [](DMProfiler*) { return DMProfiler::MonoAllocMemory(); })
        .Property("MonoUsedMemory", [](DMProfiler*) { return DMProfiler::MonoUsedMemory(); })
        .Method("DoAction", [](DMProfiler* p) { p->DoAction(); });
}
