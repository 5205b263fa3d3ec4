#pragma once
// Static scene-object, time-text and file helpers of native code.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

class UtilityHelp {
public:
    // 1970-01-01 00:00 UTC, in milliseconds since then.
    static constexpr int64_t dt_origin = 0;

    template <class T>
    static T* GetOrAddComponent(engine::GameObject* go) {
        if (!go) return nullptr;
        if (T* c = go->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }

    // Throws std::logic_error when the condition is false.
    static void Assert(bool condition);
    // Depth first, each child before its own children; null when none.
    static engine::Transform* FindInChildren(engine::Transform* parent, const std::string& name);
    static engine::GameObject* FindObjectInChildren(engine::GameObject* parent, const std::string& name);
    static void ForeachChildDo(engine::GameObject* go, const std::function<void(engine::GameObject*)>& handler);
    static void SetChildrenActive(engine::GameObject* go, bool active);

    static engine::Color RGBColor(float r, float g, float b);
    static std::string RGB16Str(int32_t r, int32_t g, int32_t b);
    // Local time of dt_origin plus the seconds, as local milliseconds since 1970.
    static int64_t GetLocalDTBySec(int64_t seconds);

    static std::string GetDetailTimeSringWithDHMS(int64_t sec);
    static std::string GetDetailTimeSringWithChineseDHMS(int64_t sec);
    static std::string GetDetailTimeSringWithDHMS_colon(int64_t sec, bool needTimeWord);
    static std::string GetDetailTimeSringWithHMS(int64_t sec, bool needTimeWord);

    // Date "y-m-d" and time "h:m:s" as milliseconds since 1970 of that
    // civil time; otherwise logged, and the current UTC time.
    static int64_t ConvertDateTime(const std::string& DateStr, const std::string& TimeStr);
    // `now`'s date (milliseconds since 1970) with the time "h:m:s"; otherwise logged, and `now`.
    static int64_t ConvertDateTime(int64_t now, const std::string& TimeStr);

    static int32_t GetMaxValueFromList(const std::vector<int32_t>* list);
    // In UTF-16 units, as the rest of the client counts characters.
    static int32_t GetStringByteLen(const std::string& text);
    static int32_t GetStringByteLenWithMaxLen(const std::string& text, int32_t maxLen, std::string& out);
    static int64_t GetPeriodSeconds(const std::string& text);
    static float GetPercent(int32_t present, int32_t max);
    static float GetPercent(float present, float max);

    // The file's text in UTF-8 (a UTF-8 byte-order mark dropped); none when it cannot be read.
    static std::optional<std::string> ReadAllBytes(const std::string& path);
    // The file's bytes; none when it cannot be read.
    static std::optional<std::string> ReadAllBytes2(const std::string& path);
    static bool CheckFileExists(const std::string& path);
};
