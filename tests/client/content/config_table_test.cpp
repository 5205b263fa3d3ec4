/*
 * Feeds JSON text and bytes through JsonManager and checks the ConfigTable that results. The first
 * array holds the titles and each later one a row; titles that are objects turn array cells into
 * maps or lists. Rows are found by id or by index and are mostly read through one ConfigRow that
 * the table refills, so a held row shows only the latest read. Failures come in three forms:
 * logged with a default value, logged with a null table, or thrown. Captured log messages add up,
 * which is why tests clear the log before counting again.
 */
#include <gtest/gtest.h>

#include "client/content/json/ConfigTableError.h"
#include "client/content/json/JsonManager.h"
#include "engine/core/Log.h"

using namespace KrelGame::Utilities;

namespace {

// id, name, a "normal" column attr (hp, atk) and a "table" column reward (item, count).
constexpr const char* kTable = R"([
  ["id", "name", {"header": "attr", "type": "normal", "attr": ["hp", "atk"]},
                 {"header": "reward", "type": "table", "reward": ["item", "count"]}],
  [1, "slime", [10, 2.5], [[100, 1], [101, 3]]],
  [7, "bat", [20, 4], []],
  [3, "wolf", [30, 6, "extra"], [[102, 2, "extra"]]],
  [7, "bat king", [40], [[103]]]
])";

// GoogleTest's ASSERT macros return without a value, so a helper that hands back the table has to
// use EXPECT.
std::unique_ptr<ConfigTable> Parse(std::string_view text) {
    auto table = JsonManager::Parse2Table(text);
    EXPECT_NE(table, nullptr);
    return table;
}

ConfigTable::Row Row(std::initializer_list<CellValue> cells) { return ConfigTable::Row(cells); }

}  // namespace

TEST(ConfigTable, NormalAndTableColumnsReadAsMapsAndLists) {
    auto table = Parse(kTable);
    // The title array is not counted, so five arrays give 4 rows.
    EXPECT_EQ(table->Count(), 4);
    EXPECT_EQ(table->Title().size(), 4u);
    EXPECT_EQ(*table->Title()[2].AsText(), "attr");  // header objects become their names
    EXPECT_EQ(table->SecondTitles().at("reward").index, 3);

    ConfigRow* row = table->UseRow(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetInt("id"), 1);
    EXPECT_EQ(row->Get<std::string>("name"), "slime");
    // Cell elements are paired with the sub-titles by position, so [10, 2.5] becomes hp = 10 and
    // atk = 2.5.
    const CellMap attr = row->Get<CellMap>("attr");
    ASSERT_EQ(attr.Count(), 2u);
    // Elements of a "normal" cell stay JSON nodes.
    ASSERT_NE(attr.Find("atk")->AsNode(), nullptr);
    EXPECT_EQ(attr.Find("atk")->AsNode()->json(), 2.5);
    EXPECT_EQ(attr.Find("hp")->ToInt32(), 10);

    // Each inner array becomes one map in the list: [[100, 1], [101, 3]] gives two records, and
    // the second has item 101 and count 3.
    const CellList reward = row->Get<CellList>("reward");
    ASSERT_EQ(reward.size(), 2u);
    EXPECT_EQ(*reward[1].AsMap()->Find("item")->AsInteger(), 101);  // "table" records hold plain values
    EXPECT_EQ(*reward[1].AsMap()->Find("count")->AsInteger(), 3);

    row = table->UseRow(3);
    EXPECT_EQ(row->Get<CellMap>("attr").Count(), 2u);  // elements beyond the sub-titles are ignored
    EXPECT_EQ(row->Get<CellList>("reward")[0].AsMap()->Count(), 2u);
}

TEST(ConfigTable, LookupsByIdAndIndex) {
    auto table = Parse(kTable);
    // Id 7 stands at index 1 and index 3, and the lookup gives 3.
    EXPECT_EQ(table->IndexOf(7), 3);  // duplicate ids: the last row wins
    EXPECT_EQ(table->UseRow(7)->Get<std::string>("name"), "bat king");
    // An unknown id is not an error: the index is -1, the row pointer null and the optional empty.
    EXPECT_EQ(table->IndexOf(99), -1);
    EXPECT_EQ(table->UseRow(99), nullptr);
    EXPECT_FALSE(table->GetRow(99));
    EXPECT_EQ(table->GetId(0), 1);
    EXPECT_EQ(table->GetId(2), 3);
    // An index outside the table gives id 0, which callers cannot tell from a row whose id really
    // is 0.
    EXPECT_EQ(table->GetId(-1), 0);
    EXPECT_EQ(table->GetId(table->Count()), 0);
    // A short "normal" cell and a short "table" record read as null as a whole.
    const CellMap last = table->GetRowByIndex(3);
    // [40] lacks the atk value and [103] lacks the count, and neither yields a partly filled map.
    EXPECT_TRUE(last.Find("attr")->IsNull());
    EXPECT_TRUE(last.Find("reward")->IsNull());
    // An empty "table" cell is an empty list.
    ASSERT_NE(table->GetRow(7), std::nullopt);
    // Index 1 is the first row with id 7, which a lookup by id no longer reaches.
    EXPECT_TRUE(table->GetRowByIndex(1).Find("reward")->AsList()->empty());
    // Cells out of range are null, never read past the row.
    EXPECT_TRUE(table->GetValue(9, 0).IsNull());
    EXPECT_TRUE(table->GetValue(1, 9).IsNull());
    EXPECT_TRUE(table->GetValue(-1, 0).IsNull());
}

TEST(ConfigTable, IterateRefillsTheOneSharedRow) {
    auto table = Parse(kTable);
    std::vector<std::string> names;
    const ConfigRow* shared = nullptr;
    for (ConfigRow& row : table->Iterate()) {
        if (!shared) shared = &row;
        EXPECT_EQ(&row, shared);
        // The name is copied out because the next step overwrites the row it came from.
        names.push_back(row.Get<std::string>("name"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"slime", "bat", "wolf", "bat king"}));
    // UseRowByIndex hands out the same object as the loop, so calling it changes any row reference
    // still held.
    EXPECT_EQ(&table->UseRowByIndex(0), shared);
}

TEST(ConfigTable, RowsOfTheWrongLengthAreKeptAndLogged) {
    engine::ScopedLogCapture log;
    auto table = Parse(R"([["id", "name", "hp"], [1, "a", 5], [2, "b"], [3, "c", 7, "more"]])");
    // Row numbers in the messages start at 1 for the first row after the titles; here three titles
    // meet two cells, and below they meet four.
    EXPECT_TRUE(log->Has(engine::LogType::Error, "表格第2行数据出错，标题数：3，列数：2"));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "表格第3行数据出错，标题数：3，列数：4"));
    EXPECT_EQ(log->Count(engine::LogType::Error), 2u);
    EXPECT_EQ(table->Count(), 3);
    // The missing cell reads as null, and the surplus cell of row 3 is dropped, leaving 3 columns.
    EXPECT_TRUE(table->UseRow(2)->operator[]("hp").IsNull());
    EXPECT_EQ(table->UseRow(3)->Count(), 3u);

    // A row too short to hold its id reads as id 0.
    table = Parse(R"([["name", "id"], ["x"], ["y", 4]])");
    EXPECT_EQ(table->IndexOf(0), 0);
    EXPECT_EQ(table->IndexOf(4), 1);
}

TEST(ConfigTable, IdColumnRules) {
    engine::ScopedLogCapture log;
    // The first "id" is the id column; the second is a duplicate title that breaks row reads.
    auto table = Parse(R"([["name", "id", "id"], ["a", 5, 6]])");
    EXPECT_EQ(table->IdIndex(), 1);
    EXPECT_EQ(table->IndexOf(5), 0);
    // IndexOf needs only the id column and still works, while filling a row keyed by title meets
    // "id" twice.
    EXPECT_THROW(table->UseRow(5), DuplicateKeyError);
    EXPECT_THROW(table->GetRowByIndex(0), DuplicateKeyError);
    EXPECT_THROW(for (auto& row : table->Iterate()) (void)row, DuplicateKeyError);

    // Id cells convert: numeric text, reals, null as 0; bad text is an error to the caller.
    table = Parse(R"([["id"], ["8"], [2.0], [null], [true]])");
    // Row by row the ids come out as 8, 2, 0 and 1, the last one from true.
    EXPECT_EQ(table->IndexOf(8), 0);
    EXPECT_EQ(table->IndexOf(2), 1);
    EXPECT_EQ(table->IndexOf(0), 2);
    EXPECT_EQ(table->GetId(3), 1);
    table = Parse(R"([["id"], [1], ["abc"]])");
    // Looking up the good id 1 fails as well, because the lookup also converts the ids of other
    // rows.
    EXPECT_THROW(table->IndexOf(1), CellConversionError);
    EXPECT_THROW(table->GetId(1), CellConversionError);
    table = Parse(R"([["id"], [[1]]])");
    EXPECT_THROW(table->IndexOf(1), CellConversionError);

    log->Clear();
    ConfigTable none;
    // Returning false only reports the missing id column; the data is still taken over, so the
    // count is 1.
    EXPECT_FALSE(none.ResetData({Row({"name"}), Row({"a"})}));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "数据表中没有id列！！"));
    EXPECT_EQ(none.Count(), 1);
    // Without even a title row there is nothing to install, so this throws instead of returning
    // false.
    EXPECT_THROW(none.ResetData({}), ConfigIndexError);
    EXPECT_EQ(none.Count(), 1);  // a refused reset leaves the table as it was
}

TEST(ConfigTable, BadTitlesWarnAndBreakRowReads) {
    engine::ScopedLogCapture log;
    // In order: a number, null, an array, an object without a header, one without a type, one
    // without its sub-title list, and one whose list is not an array.
    for (const char* title : {"5", "null", "[\"x\"]", R"({"type": "normal", "x": []})",
                              R"({"header": "x", "x": []})", R"({"header": "x", "type": "normal"})",
                              R"({"header": "x", "type": "normal", "x": "notalist"})"}) {
        log->Clear();
        auto table = Parse(std::string(R"([["id", )") + title + R"(], [1, [1]]])");
        EXPECT_EQ(log->Count(engine::LogType::Warning), 1u) << title;
        // The id column is intact, so lookup works; only building a full row needs a usable name
        // for the bad column.
        EXPECT_EQ(table->IndexOf(1), 0);
        EXPECT_THROW(table->UseRow(1), ConfigTypeError) << title;
        EXPECT_TRUE(table->GetValue(1, 1).IsNull());
    }
    // An unknown nested type reads as null cells; the later of two same-named headers holds.
    auto table = Parse(R"([["id", {"header": "x", "type": "other", "x": ["a"]}], [1, [5]]])");
    EXPECT_TRUE(table->UseRow(1)->operator[]("x").IsNull());
    table = Parse(R"([["id", {"header": "x", "type": "normal", "x": ["a"]},
                            {"header": "x", "type": "table", "x": ["b"]}], [1, [5], [[6]]]])");
    // Index 2 is the second "x" column. Both columns keep that name, so filling a row still
    // collides.
    EXPECT_EQ(table->SecondTitles().at("x").index, 2);
    EXPECT_THROW(table->UseRow(1), DuplicateKeyError);
}

TEST(ConfigTable, TypedGetters) {
    engine::ScopedLogCapture log;
    auto table = Parse(R"([["id", "n", "t", "r", "r2", "b", "z", "big", "arr", "obj", "neg"],
                           [1, 12, "12", 2.5, 3.5, true, null, 10000000000, [1, "a", [2]], {"k": 1}, " -4 "]])");
    ConfigRow& row = *table->UseRow(1);
    // GetInt converts and rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Null
    // and missing cells give 0, and spaces around numeric text are ignored.
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"n", 12}, {"t", 12}, {"r", 2}, {"r2", 4}, {"b", 1}, {"z", 0}, {"missing", 0}, {"neg", -4}};
    for (const auto& [key, value] : ints) EXPECT_EQ(row.GetInt(key), value) << key;
    // 10000000000 is above the int32 maximum of 2147483647 and throws instead of wrapping. Arrays
    // and objects have no integer form and throw too.
    EXPECT_THROW(row.GetInt("big"), CellConversionError);
    EXPECT_THROW(row.GetInt("arr"), CellConversionError);
    EXPECT_THROW(row.GetInt("obj"), CellConversionError);

    // Get needs the exact stored type, and integers are stored as 64-bit. A mismatch logs an error
    // and returns the type's default value.
    EXPECT_EQ(row.Get<std::string>("n"), "");
    EXPECT_TRUE(log->Has(engine::LogType::Error, "Cast Int64 to String : 12"));
    EXPECT_EQ(row.Get<int32_t>("n"), 0);  // no conversion, not even between integer sizes
    EXPECT_TRUE(log->Has(engine::LogType::Error, "Cast Int64 to Int32 : 12"));
    // Cleared so that the count of 0 below proves that matching types, nulls and missing columns
    // log nothing.
    log->Clear();
    EXPECT_EQ(row.Get<int64_t>("n"), 12);
    EXPECT_EQ(row.Get<double>("r"), 2.5);
    EXPECT_EQ(row.Get<std::string>("z"), "");
    EXPECT_EQ(row.Get<int64_t>("missing"), 0);
    EXPECT_EQ(log->Count(engine::LogType::Error), 0u);

    // GetString converts where Get does not: true becomes "True", null becomes empty text and an
    // object is printed as indented JSON.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"n", "12"}, {"t", "12"}, {"r", "2.5"}, {"b", "True"}, {"z", ""}, {"missing", ""}, {"obj", "{\n  \"k\": 1\n}"}};
    for (const auto& [key, value] : texts) EXPECT_EQ(row.GetString(key), value) << key;

    const auto list = row.GetList("arr");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(*(*list)[0].AsInteger(), 1);
    EXPECT_EQ(*(*list)[1].AsText(), "a");
    // Numbers and text in the list become plain values, while a nested array stays a JSON node.
    EXPECT_TRUE((*list)[2].AsNode() && (*list)[2].AsNode()->IsArray());
    EXPECT_FALSE(row.GetList("missing"));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "missing Can't convert to array."));
    log->Clear();
    // A cell of the wrong type logs two errors, the failed cast and the failed array conversion,
    // and yields no list.
    EXPECT_FALSE(row.GetList("n"));
    EXPECT_TRUE(log->HasPart("Cast Int64 to"));
    EXPECT_TRUE(log->Has(engine::LogType::Error, "n Can't convert to array."));
}

TEST(ConfigTable, ReadFailuresAndSharedTable) {
    engine::ScopedLogCapture log;
    // Covers broken syntax, a root that is not an array, a table without titles, rows that are not
    // arrays, and a number too large for a double. Each gives null and one logged exception.
    for (const char* bad : {"", "[", "{}", "[]", "[1]", "[[\"id\"], {}]", "[[\"id\"], [1e999]]"}) {
        log->Clear();
        EXPECT_EQ(JsonManager::Parse2Table(std::string_view(bad)), nullptr) << bad;
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1u) << bad;
    }
    const std::string_view bad = "[[\"id\"], [1,]";
    // Unlike Parse2Table, this call passes the parse error on to the caller.
    EXPECT_THROW(JsonManager::Parse2TempTable(std::span<const uint8_t>(
                     reinterpret_cast<const uint8_t*>(bad.data()), bad.size())),
                 JsonError);

    const std::string ok = R"([["id", "v"], [1, "a"], [2, "b"]])";
    ConfigTable& shared = JsonManager::Parse2TempTable(std::vector<uint8_t>(ok.begin(), ok.end()));
    // The result is a reference to one shared table, so its contents last only until something
    // else is parsed into it.
    EXPECT_EQ(&shared, &JsonManager::TempTable());
    EXPECT_EQ(shared.Count(), 2);

    std::vector<int32_t> ids;
    for (ConfigRow& row : JsonManager::ParseConfigRows(std::vector<uint8_t>(ok.begin(), ok.end())))
        ids.push_back(row.GetInt("id"));
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));

    log->Clear();
    const std::string noId = R"([["v"], ["a"]])";
    // The byte vector is a temporary that dies at the end of this statement, while parsing waits
    // for begin(), so the range has to own the bytes.
    auto rows = JsonManager::ParseConfigRows(std::vector<uint8_t>(noId.begin(), noId.end()));
    EXPECT_TRUE(log->Messages().empty());  // nothing is read before the first step
    // The call to begin() does the parsing. Without an id column the range is empty, although the
    // data holds one row.
    EXPECT_TRUE(rows.begin() == rows.end());
    EXPECT_TRUE(log->Has(engine::LogType::Error, "数据表中没有id列！！"));

    auto broken = JsonManager::ParseConfigRows(std::vector<uint8_t>{'[', '['});
    // Creating the range from malformed bytes succeeds; the error appears only when reading
    // starts.
    EXPECT_THROW(broken.begin(), JsonError);
}

TEST(ConfigTable, EncodingsAndNumberKinds) {
    // UTF-16 with its mark, big integers, and invalid UTF-8 read as U+FFFD.
    const std::string json = R"([["id", "v"], [1, 9223372036854775808], [2, -0], [3, 1.0]])";
    std::vector<uint8_t> utf16 = {0xFF, 0xFE};
    // The mark FF FE means little-endian, so each character is its own byte followed by a zero.
    // This works because the text is plain ASCII.
    for (char c : json) utf16.insert(utf16.end(), {uint8_t(c), 0});
    auto table = JsonManager::Parse2Table(std::span<const uint8_t>(utf16));
    ASSERT_NE(table, nullptr);
    // 9223372036854775808 is one more than the largest signed 64-bit integer, so it falls back to
    // a double. Below, -0 stays an integer, while 1.0 is a double because of how it is written.
    EXPECT_EQ(table->UseRow(1)->operator[]("v").kind(), CellValue::Kind::Double);
    EXPECT_EQ(table->UseRow(2)->operator[]("v").kind(), CellValue::Kind::Integer);
    EXPECT_EQ(table->UseRow(3)->operator[]("v").kind(), CellValue::Kind::Double);

    // The leading EF BB BF is the UTF-8 mark and must be skipped. The literal is split before b
    // because a hex escape would otherwise take that letter as another digit.
    table = Parse("\xEF\xBB\xBF[[\"id\", \"v\"], [1, \"a\xFF" "b\"]]");
    EXPECT_EQ(table->UseRow(1)->GetString("v"), "a\xEF\xBF\xBD" "b");
}
