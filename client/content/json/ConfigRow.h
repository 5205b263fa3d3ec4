#pragma once
// One row of a configuration table: column name to cell value.
#include <optional>
#include <string>
#include <string_view>

#include "client/content/json/CellValue.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::Utilities {

class ConfigRow {
public:
    // The stored value; a null value when the column is missing.
    const CellValue& operator[](std::string_view key) const;
    // Throws DuplicateKeyError for a name already present.
    void Add(std::string key, CellValue value) { _dict.Add(std::move(key), std::move(value)); }
    bool Contains(std::string_view key) const { return _dict.Contains(key); }
    void Clear() { _dict.Clear(); }
    size_t Count() const { return _dict.Count(); }
    const CellMap& Values() const { return _dict; }

    // The value when it is exactly a T (no conversion); T{} when missing or
    // null; another type logs "Cast {0} to {1} : {2}" and gives T{}.
    template <class T>
    T Get(std::string_view key) const;
    // ToInt32 of the value; 0 when missing or null. Throws CellConversionError.
    int32_t GetInt(std::string_view key) const;
    // The value's text form; "" when missing or null.
    std::string GetString(std::string_view key) const;
    // The elements of a JSON array value as plain values; otherwise logs
    // key + " Can't convert to array." and gives nothing.
    std::optional<CellList> GetList(std::string_view key) const;

private:
    static void LogCast(const CellValue& value, const char* type);
    CellMap _dict;
};

template <class T>
T ConfigRow::Get(std::string_view key) const {
    const CellValue* value = _dict.Find(key);
    if (!value || value->IsNull()) return T{};
    T out{};
    if (value->TryGet(out)) return out;
    LogCast(*value, CellTypeName<T>());
    return T{};
}

}  // namespace KrelGame::Utilities
