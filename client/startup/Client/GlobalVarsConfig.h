#pragma once
// Review switches by channel or package, read from a review file.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class GlobalVarsConfig {
public:
    struct Review {
        std::string key = "review";
        std::string review_package_key = "review_package";
        int32_t use_channel_mode = 0;
        std::vector<int32_t> channels;
        std::vector<int32_t> sub_channels;
        std::string switch_name;
        std::vector<nlohmann::ordered_json> review_packages;

        // Mode 0: channel / 10000 in `channels`; 1: the channel in
        // `sub_channels`; 2: either; else false.
        bool CanSwitch(int32_t channel) const;
    };

    static GlobalVarsConfig& instance();

    // Reads the file through the enciphered-file reader; failures are logged
    // and leave an empty record.
    void Load_Review(const std::string& path);
    std::pair<bool, std::string> CanSwitchReview(int32_t channel) const;
    std::pair<bool, std::string> CanSwitchReview(std::string_view package_name) const;

    Review review;
};
