/*
 * Reads JSON bytes by two routes. Documents meant for records become an nlohmann tree; tables go
 * through simdjson, whose elements are copied straight into cells. Both routes check the
 * byte-order mark first, decoding UTF-16 and UTF-32 and skipping the UTF-8 mark. Parse2TempTable
 * and ParseConfigRows load into one shared table, so a later load replaces the rows an earlier
 * caller is still looking at, while Parse2Table gives each caller its own.
 */
#include "client/content/json/JsonManager.h"

#include <simdjson.h>

#include "client/content/utilities/FileHelper.h"
#include "client/content/utilities/TextEncoding.h"
#include "engine/core/Log.h"

namespace KrelGame::Utilities {

namespace {

constexpr const char* kNullDocument = "Json.Deserialize出错，得到null，请检查配置格式！！";

// The little-endian UTF-32 mark FF FE 00 00 begins with the UTF-16 one, so the two-byte test
// catches it too; only the big-endian 00 00 FE FF needs a test of its own.
bool HasUnicodeBom(std::span<const uint8_t> b) {
    return (b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) ||
           (b.size() >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF);
}

bool HasUtf8Bom(std::string_view s) { return s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0; }

std::string_view AsText(std::span<const uint8_t> b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

using Row = ConfigTable::Row;

// The parser owns the document its elements point into, and the next parse reuses that memory, so
// Rows copies everything into cells before Read returns.
class RowReader {
public:
    std::vector<Row> Read(std::string_view text) {
        simdjson::dom::element doc;
        // simdjson reads a little past the end of its input; the true argument lets it copy the
        // text into a padded buffer of its own.
        auto error = parser_.parse(text.data(), text.size(), true).get(doc);
        if (error == simdjson::UTF8_ERROR) {
            // Invalid sequences read as U+FFFD, as a text decoder would give them.
            const std::string clean = TextEncoding::ToValidUtf8(text);
            // Only text that failed the UTF-8 check pays for the cleaning and a second parse. If
            // that parse fails too, its error is the one reported below.
            error = parser_.parse(clean.data(), clean.size(), true).get(doc);
            if (!error) return Rows(doc);
        }
        if (error) throw JsonError(std::string("the table is not valid JSON: ") + simdjson::error_message(error));
        return Rows(doc);
    }

private:
    std::vector<Row> Rows(simdjson::dom::element doc) {
        simdjson::dom::array top;
        if (doc.get_array().get(top)) throw JsonError("a table must be a JSON array of rows");
        std::vector<Row> rows;
        rows.reserve(top.size());
        size_t position = 0;
        for (simdjson::dom::element item : top) {
            simdjson::dom::array cells;
            if (item.get_array().get(cells))
                throw JsonError("table row " + std::to_string(position) + " is not a JSON array");
            Row& row = rows.emplace_back();
            row.reserve(cells.size());
            for (simdjson::dom::element cell : cells) row.push_back(Cell(cell));
            ++position;
        }
        return rows;
    }

    CellValue Cell(simdjson::dom::element e) {
        using T = simdjson::dom::element_type;
        switch (e.type()) {
            case T::INT64: return CellValue(int64_t(e.get_int64().value_unsafe()));
            // A double cannot hold every integer this large: 9223372036854775809 becomes
            // 9223372036854775808.
            case T::UINT64: return CellValue(double(e.get_uint64().value_unsafe()));  // beyond int64
            case T::DOUBLE: return CellValue(e.get_double().value_unsafe());
            case T::STRING: return CellValue(std::string(e.get_string().value_unsafe()));
            case T::BOOL: return CellValue(e.get_bool().value_unsafe());
            case T::NULL_VALUE: return CellValue();
            case T::ARRAY:
            case T::OBJECT: {
                // Kept as text; the tree is built only if someone reads it.
                builder_.clear();
                builder_.append(e);
                // This view points into the builder's buffer, which the next nested cell clears,
                // so the node gets a copy.
                const std::string_view json = builder_.str();
                return CellValue(JsonNode::FromText(std::string(json), e.type() == T::ARRAY ? JsonNode::Kind::Array
                                                                                            : JsonNode::Kind::Object));
            }
        }
        return CellValue();
    }

    simdjson::dom::parser parser_;
    simdjson::internal::string_builder<> builder_;
};

}  // namespace

JsonManager::Json JsonManager::ParseDocument(std::string_view text) {
    if (HasUtf8Bom(text)) text.remove_prefix(3);
    Json json;
    try {
        json = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        // Empty input reads as nothing rather than as a syntax error.
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) throw JsonError(kNullDocument);
        throw JsonError(e.what());
    } catch (const Json::exception& e) {
        // Not every refusal is a parse_error: a number too large for a double, such as 1e999,
        // arrives as out_of_range.
        throw JsonError(e.what());
    }
    if (json.is_null()) throw JsonError(kNullDocument);
    return json;
}

JsonManager::Json JsonManager::ParseDocument(std::span<const uint8_t> bytes) {
    if (HasUnicodeBom(bytes)) return ParseDocument(std::string_view(TextEncoding::Decode(bytes)));
    return ParseDocument(AsText(bytes));
}

// With the replace handler, invalid UTF-8 inside a string is written as U+FFFD; the default
// handler would throw.
std::string JsonManager::Dump(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace); }

std::vector<uint8_t> JsonManager::ReadFile(const std::string& path) { return FileHelper::ReadAllBytes(path); }

void JsonManager::LogFileFailure(const std::string& path, const std::exception& e) {
    engine::Log::Error(path);
    engine::Log::Exception(e);
}

std::vector<ConfigTable::Row> JsonManager::ReadRows(std::span<const uint8_t> bytes) {
    // One parser per thread keeps its buffers between tables.
    thread_local RowReader reader;
    if (HasUnicodeBom(bytes)) return reader.Read(TextEncoding::Decode(bytes));
    std::string_view text = AsText(bytes);
    if (HasUtf8Bom(text)) text.remove_prefix(3);
    return reader.Read(text);
}

// The result of ResetData is ignored, so a table without an id column is still returned; null
// means that reading the rows failed or that there were none.
std::unique_ptr<ConfigTable> JsonManager::Parse2Table(std::span<const uint8_t> bytes) {
    try {
        auto table = std::make_unique<ConfigTable>();
        table->ResetData(ReadRows(bytes));
        return table;
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        return nullptr;
    }
}

std::unique_ptr<ConfigTable> JsonManager::Parse2Table(std::string_view text) {
    return Parse2Table(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

ConfigTable& JsonManager::TempTable() {
    static ConfigTable table;
    return table;
}

ConfigTable& JsonManager::Parse2TempTable(std::span<const uint8_t> bytes) {
    ConfigTable& table = TempTable();
    // ReadRows finishes before the table is touched, so bytes that do not parse leave the previous
    // rows in place. An empty array parses, but ResetData refuses it with ConfigIndexError.
    table.ResetData(ReadRows(bytes));
    return table;
}

ConfigRowSequence JsonManager::ParseConfigRows(std::vector<uint8_t> bytes) {
    ConfigTable* table = &TempTable();
    // The closure owns the bytes because they are parsed only at begin(), after this call has
    // returned. Until then the shared table keeps its old rows, and a second begin() parses the
    // bytes again.
    return ConfigRowSequence(table, [table, bytes = std::move(bytes)] {
        return table->ResetData(ReadRows(std::span<const uint8_t>(bytes)));
    });
}

}  // namespace KrelGame::Utilities
