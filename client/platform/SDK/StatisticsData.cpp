/*
 * Reports statistics through the SDK manager: requests go to the "STATISTICS" plugin as calls,
 * while the JSON reports go out through Upload. OnInit asks for the two ids without waiting for
 * them, so FillLoginToken hands over whatever the static strings hold at that moment, which is
 * empty until something sets them.
 */
#include "client/platform/SDK/StatisticsData.h"

#include <nlohmann/json.hpp>

#include "client/platform/Device/DeviceTool.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/startup/Client/Client.h"
#include "engine/core/Application.h"
#include "engine/core/SystemInfo.h"
#include "packet/login.pb.h"

namespace {
constexpr const char* kPlugin = "STATISTICS";
}

void StatisticsData::OnInit() {
    SDKManager* sdk = SDKManager::Instance();
    sdk->CallPlugin(kPlugin, "GET_USER_IDENTIFY", "");
    sdk->CallPlugin(kPlugin, "GET_DEVICE_ID", "");
    nlohmann::ordered_json init;
    init["InitEnd"] = SDKManager::UtcTimeText();
    init["Version"] = Client::Version();
    sdk->Upload(SDKManager::UploadType::QuorlInit, init.dump());
}

// The super properties are set before the device report goes out. ordered_json keeps the keys in
// the order they are added, and the memory size travels as text.
void StatisticsData::OnRoleLogin(const std::string&) {
    SDKManager* sdk = SDKManager::Instance();
    nlohmann::ordered_json properties;
    properties["Version"] = Client::Version();
    sdk->CallPlugin(kPlugin, "SET_SUPER_PROPERTIES", properties.dump());
    nlohmann::ordered_json device;
    device["InnerIp"] = DeviceTool::IP();
    device["DeviceModel"] = engine::SystemInfo::deviceModel();
    device["Memory"] = std::to_string(engine::SystemInfo::systemMemorySize());
    device["Bundle"] = engine::Application::identifier();
    sdk->Upload(SDKManager::UploadType::DeviceInfo, device.dump());
}

void StatisticsData::OnLogout() { SDKManager::Instance()->CallPlugin(kPlugin, "LOGIN_OUT", ""); }

void StatisticsData::FillLoginToken(Packet::Token& token) {
    token.set_distinct_id(DistinctId);
    token.set_device(DeviceId);
}
