/*
 * Lists the states of the resource-update panel, numbered 0 to 12 without gaps; the panel starts
 * in None.
 */
#pragma once
#include <cstdint>

namespace KrelGame::StartUp {

enum class UIResUpdateStateEnum : int32_t {
    None = 0,
    ConnectServer = 1,
    FirstRunUnzip = 2,
    VerifyFiles = 3,
    ResTryUpdate = 4,
    ResUpdating = 5,
    ForceUpdate = 6,
    CloseServer = 7,
    LoadResource = 8,
    DownloadSliently = 9,
    ConnectServerSucces = 10,
    LoadResourceSucces = 11,
    Decompression = 12,
};

}  // namespace KrelGame::StartUp
