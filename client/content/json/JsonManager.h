#pragma once
// The one place where JSON becomes typed records and records become JSON,
// and the reader of configuration tables.
//
// Input bytes are UTF-8; a byte-order mark selects UTF-8, UTF-16 or UTF-32.
// Comments are allowed. Output is indented by two spaces, members in the
// record's declared order (see JsonRecord.h).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/json/ConfigTable.h"
#include "client/content/json/JsonRecord.h"

namespace KrelGame::Utilities {

// The shared serializer: the JSON library with its default settings.
class JsonSerializer {
public:
    template <class T>
    std::string Serialize(const T& value) const;
    template <class T>
    T Deserialize(std::string_view text) const;
};

class JsonManager {
public:
    using Json = nlohmann::ordered_json;

    // Made on first use and kept for the run.
    static JsonSerializer& Serializer() {
        static JsonSerializer serializer;
        return serializer;
    }

    template <class T>
    static std::string Serialize(const T& value) {
        return Dump(JsonDetail::Write(value));
    }

    // Throw JsonError: for JSON the library refuses, for a value that does not
    // fit T, and for a document that yields nothing (empty or null).
    template <class T>
    static T Deserialize(std::span<const uint8_t> bytes) {
        return Convert<T>(ParseDocument(bytes));
    }
    template <class T>
    static T Deserialize(std::string_view text) {
        return Convert<T>(ParseDocument(text));
    }
    // Logs the path and the failure, then passes the failure on.
    template <class T>
    static T DeserializeFile(const std::string& path) {
        try {
            return Deserialize<T>(std::span<const uint8_t>(ReadFile(path)));
        } catch (const std::exception& e) {
            LogFileFailure(path, e);
            throw;
        }
    }

    // A parsed document that is not null; throws JsonError.
    static Json ParseDocument(std::span<const uint8_t> bytes);
    static Json ParseDocument(std::string_view text);
    static std::string Dump(const Json& json);

    // A new table reset with the bytes' rows; a failure is logged and gives null.
    static std::unique_ptr<ConfigTable> Parse2Table(std::span<const uint8_t> bytes);
    static std::unique_ptr<ConfigTable> Parse2Table(std::string_view text);
    // Resets the shared table with the bytes' rows and returns it, id column or
    // not. Read failures throw JsonError.
    static ConfigTable& Parse2TempTable(std::span<const uint8_t> bytes);
    // The shared table's rows, read at the first step; nothing without an id
    // column. Read failures throw JsonError from begin().
    static ConfigRowSequence ParseConfigRows(std::vector<uint8_t> bytes);
    // The shared table that Parse2TempTable and ParseConfigRows reload.
    static ConfigTable& TempTable();

    // A table file as a list of rows of cell values; throws JsonError.
    static std::vector<ConfigTable::Row> ReadRows(std::span<const uint8_t> bytes);

private:
    template <class T>
    static T Convert(const Json& json) {
        T out{};
        JsonDetail::Read(json, out, "$");
        return out;
    }
    static std::vector<uint8_t> ReadFile(const std::string& path);
    static void LogFileFailure(const std::string& path, const std::exception& e);
};

template <class T>
std::string JsonSerializer::Serialize(const T& value) const {
    return JsonManager::Serialize(value);
}
template <class T>
T JsonSerializer::Deserialize(std::string_view text) const {
    return JsonManager::Deserialize<T>(text);
}

}  // namespace KrelGame::Utilities
