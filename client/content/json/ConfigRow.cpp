/*
 * Looks up cells by column name and converts them, with a missing column giving an empty result
 * rather than an exception. The accessors differ on bad values: GetInt lets the conversion error
 * out, while GetString and GetList log and return empty.
 */
#include "client/content/json/ConfigRow.h"

namespace KrelGame::Utilities {

const CellValue& ConfigRow::operator[](std::string_view key) const {
    // One shared null lets a missing column still return a valid reference.
    static const CellValue kNull;
    const CellValue* value = _dict.Find(key);
    return value ? *value : kNull;
}

void ConfigRow::LogCast(const CellValue& value, const char* type) {
    std::string text;
    // A failing text conversion must not hide the message, so its error text takes the place of
    // the value.
    try {
        text = value.ToText();
    } catch (const std::exception& e) {
        text = e.what();
    }
    engine::Log::Error(engine::Format("Cast {0} to {1} : {2}", value.TypeName(), type, text));
}

int32_t ConfigRow::GetInt(std::string_view key) const {
    const CellValue* value = _dict.Find(key);
    if (!value) return 0;
    return value->ToInt32();
}

std::string ConfigRow::GetString(std::string_view key) const {
    const CellValue* value = _dict.Find(key);
    if (!value) return {};
    try {
        return value->ToText();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("GetString Error:") + e.what());
        return {};
    }
}

std::optional<CellList> ConfigRow::GetList(std::string_view key) const {
    const CellValue* value = _dict.Find(key);
    if (value && !value->IsNull()) {
        // Only a JSON array node counts; a cell holding a CellList logs the cast and then the
        // final error line.
        const JsonNode* node = value->AsNode();
        if (node && node->IsArray()) {
            CellList list;
            const size_t n = node->Size();
            list.reserve(n);
            for (size_t i = 0; i < n; ++i) list.push_back(CellValue::FromNode(node->At(i)));
            return list;
        }
        LogCast(*value, "JsonArray");
    }
    engine::Log::Error(std::string(key) + " Can't convert to array.");
    return std::nullopt;
}

}  // namespace KrelGame::Utilities
