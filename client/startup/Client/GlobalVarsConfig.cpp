/*
 * Decides whether a review switch applies, by channel number or by package name. Load_Review fills
 * the shared record from a file read with Client's key texts, and the two CanSwitchReview
 * overloads only query it, so they answer false until a load has succeeded in finding entries.
 */
#include "client/startup/Client/GlobalVarsConfig.h"

#include <algorithm>

#include "client/content/utilities/FileHelper.h"
#include "client/startup/Client/Client.h"
#include "engine/core/Log.h"

GlobalVarsConfig& GlobalVarsConfig::instance() {
    // Constructed on the first call and shared by all callers.
    static GlobalVarsConfig config;
    return config;
}

bool GlobalVarsConfig::Review::CanSwitch(int32_t channel) const {
    // Integer division truncates toward zero as the single-precision form did
    // for every channel the reviews use, without its rounding above 2^24.
    const int32_t group = channel / 10000;
    // Channel 2015007 falls in group 201, so `channels` must list 201, while `sub_channels` must
    // list 2015007 itself.
    const bool byChannel = std::find(channels.begin(), channels.end(), group) != channels.end();
    const bool bySub = std::find(sub_channels.begin(), sub_channels.end(), channel) != sub_channels.end();
    switch (use_channel_mode) {
        case 0: return byChannel;
        case 1: return bySub;
        case 2: return byChannel || bySub;
        default: return false;
    }
}

void GlobalVarsConfig::Load_Review(const std::string& path) {
    // Reset before reading, so a file that cannot be read does not leave the previous file's
    // switches active.
    review = Review{};
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = KrelGame::Utilities::FileHelper::ReadFileBytes(path, Client::GetFileDESKey(), Client::GetFileDESIV());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[GlobalVarsConfig]") + e.what());
        return;
    }
    // No bytes and no exception means the empty record stays, with no log line.
    if (!bytes) return;
    try {
        const auto doc = nlohmann::ordered_json::parse(bytes->begin(), bytes->end());
        if (auto it = doc.find(review.review_package_key); it != doc.end() && it->is_array())
            for (const auto& entry : *it) review.review_packages.push_back(entry);
        if (auto it = doc.find(review.key); it != doc.end() && it->is_object()) {
            const auto& r = *it;
            // value() supplies the default for an absent key only; a present key of the wrong
            // type, null included, throws to the handler below.
            review.use_channel_mode = r.value("use_channel_mode", 0);
            review.channels = r.value("channels", std::vector<int32_t>{});
            review.sub_channels = r.value("sub_channels", std::vector<int32_t>{});
            review.switch_name = r.value("switch", std::string());
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("解析出错:") + e.what());
    }
}

std::pair<bool, std::string> GlobalVarsConfig::CanSwitchReview(int32_t channel) const {
    // The switch name is returned even when the flag is false, so callers must test the flag
    // first.
    return {review.CanSwitch(channel), review.switch_name};
}

std::pair<bool, std::string> GlobalVarsConfig::CanSwitchReview(std::string_view package_name) const {
    // The first entry that lists the package wins, and later ones are not looked at.
    for (const auto& entry : review.review_packages) {
        auto packages = entry.find("packages");
        if (packages == entry.end() || !packages->is_array()) continue;
        for (const auto& p : *packages)
            if (p.is_string() && p.get<std::string>() == package_name)
                return {true, entry.value("switch", std::string())};
    }
    return {false, std::string()};
}
