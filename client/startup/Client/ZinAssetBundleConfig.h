/*
 * Extends the base bundle settings with three name lists and one list of preload rules, as plain
 * data without methods.
 */
#pragma once
// The bundle settings with the start-up preload lists.
#include <string>
#include <vector>

#include "client/content/assetbundle/Config/AssetBundleConfig.h"

class ZinAssetBundleConfig : public KrelGame::AssetBundleModule::AssetBundleConfig {
public:
    std::vector<std::string> Configs;
    std::vector<std::string> Shaders;
    std::vector<std::string> Others;
    std::vector<KrelGame::AssetBundleModule::PreloadBundleRule> OtherRules;
};
