#pragma once
#include <cstdint>

namespace KrelGame::StartUp {

// Which elements a logo page switches on.
enum class LogoType : int32_t {
    None = 0,
    ALL = 1,
    KrelLogoAndHealthAnnouncement = 2,
    HealthAnnouncementAndCopyRight = 3,
    KrelLogoOnly = 4,
    HealthAnnouncementOnly = 5,
    FullImage = 6,
    Video = 7,
};

}  // namespace KrelGame::StartUp
