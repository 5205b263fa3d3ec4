#pragma once
// The packaged per-channel customisation record ("PkgCustomCfg.json").
// Missing members keep these defaults; unknown members are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/content/json/JsonRecord.h"

namespace PackageCustomSystem {

struct PkgCustomCfg {
    std::string urls;
    int32_t sdkid = 0;
    std::string tdappid;
    int32_t splashType = 0;
    std::string splashCopyRight;
    std::optional<std::vector<std::string>> splashBackground;
    std::string reviewLoadingImg;
    std::string resLogoImg;
    std::string loginBGImg;
    std::string loginLogoImg;
    int32_t splashTime = 0;
    int32_t isShowPolicyText = 0;
    std::string policyText;
    std::string policyWebsite;
    int32_t isReadLocalServerJson = 0;
    std::string readLocalServerJsonLimitTime;
    int32_t isShowAgeTips = 0;
    std::string ageTipsTitle;
    std::string ageTipsPos;
    std::string ageTipsIcon;
    int32_t channelArtType = 0;
    std::string healthBulletinText0;
    std::string healthBulletinText1;
    std::string healthBulletinText2;
    std::string contentImageIcon;
    std::string contentImagePos;
    std::string reviewcontentImageIcon;
    int32_t isShowServerSelect = 0;
    int32_t isShowTextVersion = 0;
    int32_t isShowRoleSelect = 0;
    int32_t isCloseCDK = 0;
    int32_t isChangeLoadingTxt = 0;
    std::string reviewFuncLimitTime;
    int32_t aloneLogout = 0;
    int32_t hideVoice = 0;
    int32_t isShowIcp = 0;
    std::string icpContent;
    int32_t isShowPublishNumber = 0;
    std::string publishNumberContent;
    int32_t isShowSettingPrivacyPolicy = 0;
    std::string privacyPolicyURL;
    std::string userPolicyURL;
    std::string ageTipsContent;
};
KREL_JSON_RECORD(PkgCustomCfg, urls, sdkid, tdappid, splashType, splashCopyRight, splashBackground, reviewLoadingImg,
                 resLogoImg, loginBGImg, loginLogoImg, splashTime, isShowPolicyText, policyText, policyWebsite,
                 isReadLocalServerJson, readLocalServerJsonLimitTime, isShowAgeTips, ageTipsTitle, ageTipsPos,
                 ageTipsIcon, channelArtType, healthBulletinText0, healthBulletinText1, healthBulletinText2,
                 contentImageIcon, contentImagePos, reviewcontentImageIcon, isShowServerSelect, isShowTextVersion,
                 isShowRoleSelect, isCloseCDK, isChangeLoadingTxt, reviewFuncLimitTime, aloneLogout, hideVoice,
                 isShowIcp, icpContent, isShowPublishNumber, publishNumberContent, isShowSettingPrivacyPolicy,
                 privacyPolicyURL, userPolicyURL, ageTipsContent)

}  // namespace PackageCustomSystem
