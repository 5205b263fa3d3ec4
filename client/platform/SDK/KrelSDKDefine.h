#pragma once
// The texts and numbers of the SDK traffic: record keys, plugin actions,
// reply codes, report data types, pay types and the bridge's fixed names.
#include <cstdint>

namespace krelsdk {

// The keys of the records.
struct AttName {
    static constexpr const char* APP_NAME = "app_name";
    static constexpr const char* APP_KEY = "app_key";
    static constexpr const char* APP_ID = "app_id";
    static constexpr const char* CHANNEL_ID = "channel_id";
    static constexpr const char* SUB_CHANNEL_ID = "sub_channel_id";
    static constexpr const char* CHANNEL_NAME = "channel_name";
    static constexpr const char* USER_NAME = "user_name";
    static constexpr const char* USER_ID = "user_id";
    static constexpr const char* SESSION_ID = "session_id";
    static constexpr const char* ACCOUNT_TYPE = "account_type";
    static constexpr const char* ACCESS_TOKEN = "access_token";
    static constexpr const char* ROLE_ID = "role_id";
    static constexpr const char* ROLE_NAME = "role_name";
    static constexpr const char* ROLE_LEVEL = "role_level";
    static constexpr const char* ROLE_CREATE_TIME = "role_create_time";
    static constexpr const char* ROLE_LEVELUP_TIME = "role_levelup_time";
    static constexpr const char* ROLE_POWER = "role_power";
    static constexpr const char* ROLE_EXP = "role_exp";
    static constexpr const char* SERVER_ID = "server_id";
    static constexpr const char* SERVER_NAME = "server_name";
    static constexpr const char* SAVED_BALANCE = "saved_balance";
    static constexpr const char* VIP_LEVEL = "vip_level";
    static constexpr const char* IS_VIP = "isVip";
    static constexpr const char* LEVEL = "level";
    static constexpr const char* TYPE = "type";
    static constexpr const char* PARTY_NAME = "party_name";
    static constexpr const char* PAY_TYPE = "pay_type";
    static constexpr const char* REAL_PRICE = "real_price";
    static constexpr const char* ORGIN_PRICE = "orgin_price";
    static constexpr const char* ITEM_COUNT = "item_count";
    static constexpr const char* GOODS_NUM = "goods_num";
    static constexpr const char* ITEM_ID = "item_id";
    static constexpr const char* ITEM_LOCAL_ID = "item_local_id";
    static constexpr const char* ITEM_SERVER_ID = "item_server_id";
    static constexpr const char* ITEM_NAME = "item_name";
    static constexpr const char* ITEM_DESC = "item_desc";
    static constexpr const char* BILL_NUMBER = "bill_number";
    static constexpr const char* GIFT_ID = "gift_id";
    static constexpr const char* RATIO = "ratio";
    static constexpr const char* COIN_NUM = "coin_num";
    static constexpr const char* CP_CALLBACK_URL = "cp_callback_url";
    static constexpr const char* DATA_TYPE = "data_type";
    static constexpr const char* EXTRA_PARAMS = "extra_params";
    static constexpr const char* LANGUAGE_NAME = "language_name";
    static constexpr const char* RESULT_CODE = "result_code";
    static constexpr const char* RESULT_MSG = "result_msg";
    static constexpr const char* DEBUG_MODE = "debug_mode";
    static constexpr const char* EVENT_NAME = "event_name";
    static constexpr const char* EVENT_MSG = "event_msg";
    static constexpr const char* SDK_CONFIG_ID = "sdk_config_id";
    static constexpr const char* SDK_TYPE = "sdk_type";
    static constexpr const char* SDK_VERSION = "sdk_version";
    static constexpr const char* FILE_SERVER_URL = "file_server_url";
    static constexpr const char* MY_OP_TYPE = "my_type";
    static constexpr const char* RESERVED_PARAM_1 = "reserved_param_1";
    static constexpr const char* RESERVED_PARAM_2 = "reserved_param_2";
    static constexpr const char* RESERVED_PARAM_3 = "reserved_param_3";
};

// Plugin names and the action texts that travel in a plugin message's "pluginAction".
struct PluginsAttrName {
    static constexpr const char* PUSH = "PUSH";
    static constexpr const char* PUSH_INIT = "INIT";
    static constexpr const char* PUSH_SETDEBUG = "SETDEBUGMODEL";
    static constexpr const char* PUSH_GETTOKEN = "GETTPNSTOKEN";
    static constexpr const char* PUSH_BINDACCOUNT = "BINDACCOUNT";
    static constexpr const char* PUSH_BINDTAG = "BINDTAG";
    // The same text as PUSH_BINDACCOUNT, whatever the name says: the SDK side knows it so.
    static constexpr const char* PUSH_UNBINDACCOUNT = "BINDACCOUNT";
    static constexpr const char* PUSH_UNBINDTAG = "UNBINDTAG";
    static constexpr const char* PUSH_CLEARAllACCOUNT = "CLEARALLACCOUNT";
    static constexpr const char* PUSH_CLEARAllTAG = "CLEARALLTAG";
    static constexpr const char* PUSH_PUSHLOCALNOTICE = "ADDLOCALNOTICE";
    static constexpr const char* PUSH_REMOVEONENOTIFICATIONWITHID = "REMOVELOCALNOTICE";
    // The trailing blank is part of the text the SDK side matches.
    static constexpr const char* PUSH_REMOVEALLNOTIFICATION = "REMOVEALLNOTICE ";
    // The trailing blank is part of the text the SDK side matches.
    static constexpr const char* PUSH_GOTOAPPSYSTEMSETTING = "GOTOAPPSYSTEMSETTING ";
    static constexpr const char* SHARE = "SHARE";
    static constexpr const char* SHARE_GETPRIVACYRIGHTS = "GETPRIVACYRIGHTS";
    static constexpr const char* SHARE_POPUPMENU = "POPUPMENU";
    static constexpr const char* SHARE_POPONLYSHARE = "POPONLYSHARE";
    static constexpr const char* STATISTICS = "STATISTICS";
    static constexpr const char* STATISTICS_USER_ID = "GET_USER_IDENTIFY";
    static constexpr const char* STATISTICS_DEVICE_ID = "GET_DEVICE_ID";
    static constexpr const char* STATISTICS_SUPER_PROPERTIES = "SET_SUPER_PROPERTIES";
    static constexpr const char* STATISTICS_LOGIN = "SET_USER_LOGIN_ID";
    static constexpr const char* STATISTICS_LOGOUT = "LOGIN_OUT";
    static constexpr const char* STATISTICS_TRACK = "TRACK";
};

// Reply codes: 100 is success in every reply; 401 to 403 choose the exit outcome.
struct ErrorCode {
    static constexpr int32_t FAILURE = -100;
    static constexpr int32_t SUCCESS = 100;
    static constexpr int32_t INIT_FAILURE = 101;
    static constexpr int32_t LOGIN_CANCEL = 201;
    static constexpr int32_t LOGIN_FAILURE = 202;
    static constexpr int32_t LOGIN_OTHER = 203;
    static constexpr int32_t SWITCH_FAILURE = 301;
    static constexpr int32_t EXIT_COMFIRM = 401;
    static constexpr int32_t EXIT_CANCEL = 402;
    static constexpr int32_t EXIT_GAME_OWN = 403;
    static constexpr int32_t PAY_FAILURE = 501;
    static constexpr int32_t PAY_CANCEL = 502;
    static constexpr int32_t PAY_PAYING = 503;
    static constexpr int32_t PAY_NOCALLBACK = 504;
    static constexpr int32_t PAY_OTHER = 505;
};

// The "data_type" of a game-data report.
struct DataType {
    static constexpr int32_t ENTER_GAME = 1;
    static constexpr int32_t CREATE_ROLE = 2;
    static constexpr int32_t ROLE_LEVEL_UP = 3;
    static constexpr int32_t EXIT_GAME = 4;
    static constexpr int32_t COMPLETE_TUTORIAL = 5;
    static constexpr int32_t CREATE_ORDER = 6;
    static constexpr int32_t PAY_SUCCESS = 7;
    static constexpr int32_t VIP_LEVEL_UP = 8;
    static constexpr int32_t FRISTE_CHARGE = 9;
    static constexpr int32_t REVIEW_GAME_INIT = 10;
    static constexpr int32_t REVIEW_GAME_INIT_FINISH = 11;
    static constexpr int32_t REVIEW_SDK_INIT = 12;
    static constexpr int32_t REVIEW_SDK_INIT_FINISH = 13;
    static constexpr int32_t REVIEW_SPLASH_START = 14;
    static constexpr int32_t REVIEW_SPLASH_END = 15;
    static constexpr int32_t REVIEW_SDK_ENTER = 16;
    static constexpr int32_t REVIEW_SDK_ENTER_FINISH = 17;
    static constexpr int32_t REVIEW_CLICK_ENTER_GAME = 18;
    static constexpr int32_t REVIEW_ENTER_MAIN_HUD = 19;
    static constexpr int32_t REVIEW_CLICK_EVENT = 20;
    static constexpr int32_t REVIEW_ENTER_PAGE_EVENT = 21;
    static constexpr int32_t REVIEW_PAY_ITEM = 22;
    static constexpr int32_t REVIEW_CALL_SDK = 23;
    static constexpr int32_t REVIEW_CALL_SDK_SUCC = 24;
    static constexpr int32_t REVIEW_CALL_SDK_FAIL = 25;
    static constexpr int32_t REVIEW_EXIT_GAME = 26;
    static constexpr int32_t PLAYER_CHANGE_NAME = 27;
    static constexpr int32_t PASS_WORLD_MAP = 28;
    static constexpr int32_t GUILD_OPERATION = 29;
    static constexpr int32_t FRIEND_OPERATION = 30;
};

// The "pay_type" that the scripts put into an order.
struct PayType {
    static constexpr int32_t NATIVE = 1;
    static constexpr int32_t THIRD = 2;
};

struct Constant {
    static constexpr const char* EVENT_HANDLER_NAME = "KrelSDKEventHandler";
    static constexpr const char* EXTRA_EVENT_PLUGINARRAY = "PluginArray";
    static constexpr const char* EVENT_HW_ZIPHANDLER = "HWZipHandler";
    static constexpr const char* BLUETOOTH_CONNECT = "android.permission.BLUETOOTH_CONNECT";
    static constexpr const char* REQUEST_BLUETOOTH_CONNECT =
        "android.permission.BLUETOOTH_ADVERTISE;android.permission.BLUETOOTH_CONNECT;android.permission.BLUETOOTH_SCAN";
};

}  // namespace krelsdk
