/*
 * Fixes the integer codes that start-up and login report, and declares two lookups over them. The
 * codes fall into blocks by their hundreds, with 101xx, 103xx, 105xx and 107xx in use. All()
 * exposes the constants as pairs of name and code, so a caller can get from a number to its name,
 * while DownloadOtherConfigFail computes a code from a list position. A new constant therefore has
 * to appear in the table behind All() too, at its declared place.
 */
#pragma once
// Error codes of start-up and login, shown to the player or logged with a
// MessageType. Every code but NONE is 10000 + 100 * area + detail.
#include <cstdint>
#include <span>
#include <string_view>

namespace KrelGame::StartUp {

class StartUpErrorCode {
public:
    // The one value outside the scheme, so a code can be tested against zero: the others all lie
    // between 10101 and 10792.
    static constexpr int32_t NONE = 0;
    static constexpr int32_t LOGO_LOAD_ERROR = 10101;
    static constexpr int32_t LOGO_SHOW_ERROR = 10102;
    static constexpr int32_t LANGUAGE_INIT1_ERROR = 10111;
    static constexpr int32_t LANGUAGE_INIT2_ERROR = 10112;
    static constexpr int32_t CLEAR_CACHE_ERROR = 10301;
    static constexpr int32_t CLEAR_CACHE_GOSTEP2_ERROR = 10302;
    static constexpr int32_t LOAD_WEB_SERVER_URL_ERROR = 10303;
    static constexpr int32_t NETWORK_NOT_REACHABLE = 10304;
    static constexpr int32_t DOWNLOAD_PACKAGE_CONFIG_FAIL = 10311;
    static constexpr int32_t DOWNLOAD_PRODUCT_CONFIG_FAIL = 10312;
    static constexpr int32_t DOWNLOAD_GROUP_CONFIG_FAIL = 10313;
    static constexpr int32_t DOWNLOAD_SERVERLIST_CONFIG_FAIL = 10314;
    static constexpr int32_t DOWNLOAD_NOTICE_CONFIG_FAIL = 10315;
    static constexpr int32_t DOWNLOAD_WEB_CONFIG_FAIL = 10316;
    // These nine must stay consecutive, because DownloadOtherConfigFail computes them from the
    // position: 3 gives 10320 + 3 = 10323, while 0 or 10 falls back to 10321. So 10321 alone does
    // not prove that the first file failed.
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_1 = 10321;
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_2 = 10322;
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_3 = 10323;
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_4 = 10324;
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_5 = 10325;
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_6 = 10326;
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_7 = 10327;
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_8 = 10328;
    static constexpr int32_t DOWNLOAD_OTHER_CONFIG_FAIL_9 = 10329;
    static constexpr int32_t DOWNLOAD_CLIENT_VERSION_FAIL = 10351;
    static constexpr int32_t DOWNLOAD_FILE_LIST_FAIL = 10352;
    static constexpr int32_t DOWNLOAD_AB_COMMON_FAIL = 10501;
    static constexpr int32_t RESOURCE_COMMON_ERROR = 10502;
    static constexpr int32_t LOGIN_ACCOUNT_PASSWORD_EMPTY = 10701;
    // Details 11 to 14 stand for connect error, timeout, cancel and closed, in that order. The
    // same four open the blocks at 10721, 10741 and 10751, so a timeout ends in 2 in each of them.
    static constexpr int32_t LOGIN_VERIFY_CONNECT_ERROR = 10711;
    static constexpr int32_t LOGIN_VERIFY_TIMEOUT = 10712;
    static constexpr int32_t LOGIN_VERIFY_CANCEL = 10713;
    static constexpr int32_t LOGIN_VERIFY_CLOSED = 10714;
    static constexpr int32_t LOGIN_VERIFY_FAILED_PARAM_ERROR = 10715;
    static constexpr int32_t LOGIN_VERIFY_FAILED_PASSWORD_ERROR = 10716;
    static constexpr int32_t LOGIN_VERIFY_FAILED_ACTIVATE_ERROR = 10717;
    static constexpr int32_t LOGIN_VERIFY_FAILED_FIRSTCREATE_ERROR = 10718;
    static constexpr int32_t LOGIN_VERIFY_FAILED_NUMLIMIT_ERROR = 10719;
    // Takes the last number before the role sync block at 10721, so the verify block cannot grow
    // without a jump in its numbering.
    static constexpr int32_t LOGIN_VERIFY_FAILED_UNKNOWED_ERROR = 10720;
    static constexpr int32_t LOGIN_ROLES_SYNC_CONNECT_ERROR = 10721;
    static constexpr int32_t LOGIN_ROLES_SYNC_TIMEOUT = 10722;
    static constexpr int32_t LOGIN_ROLES_SYNC_CANCEL = 10723;
    static constexpr int32_t LOGIN_ROLES_SYNC_CLOSED = 10724;
    static constexpr int32_t LOGIN_ROLES_SYNC_ERROR = 10725;
    static constexpr int32_t LOGIN_SET_ZONE_ERROR = 10731;
    static constexpr int32_t GAME_VERIFY_CONNECT_ERROR = 10741;
    static constexpr int32_t GAME_VERIFY_TIMEOUT = 10742;
    static constexpr int32_t GAME_VERIFY_CANCEL = 10743;
    static constexpr int32_t GAME_VERIFY_CLOSED = 10744;
    static constexpr int32_t GAME_VERIFY_FAILED_PARAM_ERROR = 10745;
    static constexpr int32_t GAME_VERIFY_FAILED_VERIFY_ERROR = 10746;
    static constexpr int32_t GAME_VERIFY_FAILED_OVERLOAD_ERROR = 10747;
    static constexpr int32_t GAME_VERIFY_FAILED_SEQ_ERROR = 10748;
    static constexpr int32_t GAME_VERIFY_FAILED_UNKNOWN_ERROR = 10749;
    static constexpr int32_t LOGIN_ACTIVATE_CONNECT_ERROR = 10751;
    static constexpr int32_t LOGIN_ACTIVATE_TIMEOUT = 10752;
    static constexpr int32_t LOGIN_ACTIVATE_CANCEL = 10753;
    static constexpr int32_t LOGIN_ACTIVATE_CLOSED = 10754;
    static constexpr int32_t LOGIN_ACTIVATE_FAILED_PARAM_ERROR = 10755;
    static constexpr int32_t LOGIN_ACTIVATE_FAILED_NOCODE_ERROR = 10756;
    static constexpr int32_t LOGIN_ACTIVATE_FAILED_REUSE_ERROR = 10757;
    static constexpr int32_t LOGIN_ACTIVATE_FAILED_UNKONOWN_ERROR = 10758;
    static constexpr int32_t LOGOUT_REASON_SERVER_CLOSE = 10761;
    static constexpr int32_t LOGOUT_REASON_KICKOUT = 10762;
    static constexpr int32_t LOGOUT_REASON_REPLACE = 10763;
    static constexpr int32_t LOGOUT_REASON_UNKNOWN = 10764;
    static constexpr int32_t LIST_ROLE_FAILED_PARAM_ERROR = 10771;
    // The unknown case is not the highest number of its block here: 10773 and, further down, 10783
    // and 10784 are specific failures that follow one, so code must not treat the last number as
    // the catch-all.
    static constexpr int32_t LIST_ROLE_FAILED_UNKNOWN_ERROR = 10772;
    static constexpr int32_t LIST_ROLE_FAILED_SERVER_OVERLOAD = 10773;
    static constexpr int32_t CREATE_ROLE_FAILED_NAME_ILLEGAL = 10781;
    static constexpr int32_t CREATE_ROLE_FAILED_UNKNOWN_ERROR = 10782;
    static constexpr int32_t CREATE_ROLE_FAILED_NAME_DUPLICATE = 10783;
    static constexpr int32_t CREATE_ROLE_FAILED_SERVER_FULL = 10784;
    static constexpr int32_t ENTER_GAME_FAILED_PARAM_ERROR = 10791;
    static constexpr int32_t ENTER_GAME_FAILED_UNKNOWN_ERROR = 10792;

    // One row of the table. The name is a view that owns no characters, so it must point at text
    // that outlives the table, such as a string literal.
    struct Entry {
        std::string_view name;
        int32_t code;
    };
    // Every constant in declaration order.
    static std::span<const Entry> All();

    // Code of a failed extra configuration file by its 1-based position in the
    // list: 10320 + n up to the ninth; other positions share the first code.
    static int32_t DownloadOtherConfigFail(int32_t position);
};

}  // namespace KrelGame::StartUp
