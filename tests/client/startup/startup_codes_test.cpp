/*
 * Pins the numbers and names of the message types and start-up error codes, so that a renumbering
 * or renaming shows up as a failed test. Expected values are written out as literals and compared
 * with what the conversion functions and the code table return. Two mappings are covered as well:
 * from a logout reason to a message type, and from the position of an extra file to its error
 * code. Both are also given values outside their range, for which they must return a defined
 * fallback.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpErrorCode.h"

using namespace KrelGame::StartUp;

// Goes from number to name, so a value inserted in the middle of the enumeration would shift the
// names after it and fail here.
TEST(MessageType, NamesAndValuesAsTheScriptsSeeThem) {
    const std::pair<int, const char*> table[] = {
        {1, "None"},
        {2, "Unknown"},
        {3, "NetworkError"},
        {4, "NetNotReachable"},
        {5, "VerifyErrorLoginParam"},
        {6, "VerifyErrorLoginPassword"},
        {7, "VerifyErrorLoginActivate"},
        {8, "VerifyErrorLoginFirstCreate"},
        {9, "VerifyErrorGameVerify"},
        {10, "VerifyErrorGameReverify"},
        {11, "VerifyErrorGameRelogin"},
        {12, "VerifyErrorGameOverload"},
        {13, "VerifyErrorRoleSync"},
        {14, "ActivateErrorParam"},
        {15, "ActivateErrorNoCode"},
        {16, "ActivateErrorReuse"},
        {17, "ActivateErrorUnknown"},
        {18, "CreateRoleErrorNameIllegal"},
        {19, "CreateRoleErrorNameDuplicate"},
        {20, "CreateRoleErrorServerFull"},
        {21, "CreateRoleErrorUnknown"},
        {22, "SDKLoginError"},
        {23, "LogoutClose"},
        {24, "LogoutReplace"},
        {25, "LogoutKickOut"},
        {26, "LogoutUnknown"},
    };
    for (const auto& [value, name] : table) {
        EXPECT_EQ(MessageTypeName(static_cast<MessageType>(value)), name) << value;
    }
    // The loop above casts plain numbers and never uses an enumerator. These two checks tie the
    // enumerators themselves to their numbers.
    EXPECT_EQ(static_cast<int>(MessageType::NetworkError), 3);
    EXPECT_EQ(static_cast<int>(MessageType::LogoutKickOut), 25);
    // Outside the enumeration the text is the number, never a neighbour's name.
    EXPECT_EQ(MessageTypeName(static_cast<MessageType>(0)), "0");
    // 27 is the first value past the end and 0 the last before the start, so both edges are
    // covered, along with a negative number.
    EXPECT_EQ(MessageTypeName(static_cast<MessageType>(27)), "27");
    EXPECT_EQ(MessageTypeName(static_cast<MessageType>(-3)), "-3");
}

// Reasons and message types are numbered separately and run in opposite directions: reasons 1, 2
// and 3 give the types numbered 25, 24 and 23. A plain cast or a fixed offset would therefore give
// wrong kinds.
TEST(MessageType, LogoutKindFromReason) {
    // Any reason other than 1, 2 or 3 has to end as LogoutUnknown. The two integer limits are
    // included because arithmetic on the reason could overflow there.
    const std::pair<int, MessageType> table[] = {
        {0, MessageType::LogoutUnknown},  // the player's own logout
        {1, MessageType::LogoutKickOut},
        {2, MessageType::LogoutReplace},
        {3, MessageType::LogoutClose},
        {4, MessageType::LogoutUnknown},
        {-1, MessageType::LogoutUnknown},
        {26, MessageType::LogoutUnknown},
        {INT32_MAX, MessageType::LogoutUnknown},
        {INT32_MIN, MessageType::LogoutUnknown},
    };
    for (const auto& [reason, kind] : table) {
        EXPECT_EQ(MessageTypeForLogoutReason(reason), kind) << reason;
    }
}

// Positions count from 1, and the code is 10320 plus the position: position 5 gives 10325.
TEST(StartUpErrorCode, ExtraFileCodeByPosition) {
    // Position 10 would reach 10330, outside the nine reserved codes, so it falls back to 10321,
    // as do zero and negative positions. The code for such a file no longer tells its position.
    const std::pair<int, int> table[] = {
        {1, 10321}, {2, 10322}, {5, 10325}, {9, 10329},   // one code per position
        {10, 10321}, {11, 10321}, {1000, 10321},          // beyond nine: the first code again
        {0, 10321}, {-1, 10321},
    };
    for (const auto& [position, code] : table) {
        EXPECT_EQ(StartUpErrorCode::DownloadOtherConfigFail(position), code) << position;
    }
    EXPECT_EQ(StartUpErrorCode::DOWNLOAD_OTHER_CONFIG_FAIL_9, 10329);
}

TEST(StartUpErrorCode, TableOfNamedCodes) {
    // Spot values from each area, including the two misspelt names kept as they are.
    const std::pair<const char*, int> expected[] = {
        {"NONE", 0},
        {"LOGO_LOAD_ERROR", 10101},
        {"LOGO_SHOW_ERROR", 10102},
        {"LANGUAGE_INIT1_ERROR", 10111},
        {"LANGUAGE_INIT2_ERROR", 10112},
        {"CLEAR_CACHE_ERROR", 10301},
        {"CLEAR_CACHE_GOSTEP2_ERROR", 10302},
        {"LOAD_WEB_SERVER_URL_ERROR", 10303},
        {"NETWORK_NOT_REACHABLE", 10304},
        {"DOWNLOAD_PACKAGE_CONFIG_FAIL", 10311},
        {"DOWNLOAD_WEB_CONFIG_FAIL", 10316},
        {"DOWNLOAD_OTHER_CONFIG_FAIL_1", 10321},
        {"DOWNLOAD_CLIENT_VERSION_FAIL", 10351},
        {"DOWNLOAD_FILE_LIST_FAIL", 10352},
        {"DOWNLOAD_AB_COMMON_FAIL", 10501},
        {"RESOURCE_COMMON_ERROR", 10502},
        {"LOGIN_ACCOUNT_PASSWORD_EMPTY", 10701},
        {"LOGIN_VERIFY_CONNECT_ERROR", 10711},
        {"LOGIN_VERIFY_CLOSED", 10714},
        {"LOGIN_VERIFY_FAILED_UNKNOWED_ERROR", 10720},
        {"LOGIN_ROLES_SYNC_CONNECT_ERROR", 10721},
        {"LOGIN_ROLES_SYNC_ERROR", 10725},
        {"LOGIN_SET_ZONE_ERROR", 10731},
        {"GAME_VERIFY_CONNECT_ERROR", 10741},
        {"GAME_VERIFY_FAILED_SEQ_ERROR", 10748},
        {"GAME_VERIFY_FAILED_UNKNOWN_ERROR", 10749},
        {"LOGIN_ACTIVATE_CONNECT_ERROR", 10751},
        {"LOGIN_ACTIVATE_FAILED_UNKONOWN_ERROR", 10758},
        {"LOGOUT_REASON_SERVER_CLOSE", 10761},
        {"LOGOUT_REASON_KICKOUT", 10762},
        {"LOGOUT_REASON_REPLACE", 10763},
        {"LOGOUT_REASON_UNKNOWN", 10764},
        {"LIST_ROLE_FAILED_SERVER_OVERLOAD", 10773},
        {"CREATE_ROLE_FAILED_NAME_ILLEGAL", 10781},
        {"CREATE_ROLE_FAILED_UNKNOWN_ERROR", 10782},
        {"CREATE_ROLE_FAILED_NAME_DUPLICATE", 10783},
        {"CREATE_ROLE_FAILED_SERVER_FULL", 10784},
        {"ENTER_GAME_FAILED_PARAM_ERROR", 10791},
        {"ENTER_GAME_FAILED_UNKNOWN_ERROR", 10792},
    };
    const auto all = StartUpErrorCode::All();
    for (const auto& [name, code] : expected) {
        bool found = false;
        // The search does not stop at the first match. If a name were listed twice, each of its
        // entries would be compared with the expected code.
        for (const auto& e : all) {
            if (e.name == name) {
                EXPECT_EQ(e.code, code) << name;
                found = true;
            }
        }
        // A separate check, because a name absent from the table would otherwise pass without a
        // single comparison.
        EXPECT_TRUE(found) << name;
    }

    // 75 codes, all distinct, each 10000 + 100 * area + detail in a known area.
    EXPECT_EQ(all.size(), 75u);
    std::set<int> codes;
    std::set<std::string> names;
    for (const auto& e : all) {
        codes.insert(e.code);
        names.insert(std::string(e.name));
        // NONE is 0 and lies outside the scheme; the formula would give it area -100.
        if (e.code == 0) continue;
        // For 10792 the area is 792 / 100 = 7 after integer division and the detail is 92, the
        // largest allowed. For 10329 they are 3 and 29.
        const int area = (e.code - 10000) / 100;
        const int detail = e.code % 100;
        EXPECT_TRUE(area == 1 || area == 3 || area == 5 || area == 7) << e.name;
        EXPECT_GE(detail, 1) << e.name;
        EXPECT_LE(detail, 92) << e.name;
    }
    // Sets drop duplicates, so a size equal to the number of entries proves that no code is
    // shared. The same holds for the names.
    EXPECT_EQ(codes.size(), 75u);
    EXPECT_EQ(names.size(), 75u);
}
