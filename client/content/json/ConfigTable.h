#pragma once
// One loaded configuration table: a title row and data rows of cell values,
// with access by id (the "id" column) and by data index.
//
// A title is a column name, or a header object naming a nested column:
// {"header": H, "type": "normal"|"table", H: [sub-titles]}. A "normal" cell
// is an array read as sub-title -> element node; a "table" cell is an array of
// arrays read as a list of sub-title -> value maps.
//
// UseRow, UseRowByIndex and Iterate refill the table's one shared row, which
// changes at the next such call: copy what you need. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/content/json/CellValue.h"
#include "client/content/json/ConfigRow.h"
#include "client/content/json/ConfigRowSequence.h"

namespace KrelGame::Utilities {

class ConfigTable {
public:
    static constexpr std::string_view IdKey = "id";
    using Row = std::vector<CellValue>;

    struct SecondTitle {
        int32_t index = 0;
        std::vector<std::string> title;
        std::string type;
    };

    ConfigTable() = default;
    ConfigTable(const ConfigTable&) = delete;
    ConfigTable& operator=(const ConfigTable&) = delete;

    // Loads the rows (element 0 is the title row); true when an id column was
    // found. Rows of the wrong length are kept and logged. An empty list of
    // rows throws ConfigIndexError and leaves the table as it was.
    bool ResetData(std::vector<Row> datas);

    int32_t Count() const { return _datas.empty() ? 0 : int32_t(_datas.size() - 1); }
    // Data index of the last row with this id; -1 when none. A missing or null
    // id cell counts as 0; one that does not convert throws CellConversionError.
    int32_t IndexOf(int32_t id) const;
    // The id of a data row; 0 when the index is out of range.
    int32_t GetId(int32_t index) const;
    // One cell at file position `row` (1 is the first data row), read as its
    // column's kind requires; null on any failure.
    CellValue GetValue(int32_t row, int32_t column) const;

    // Fresh maps; row reads throw DuplicateKeyError for repeated titles and
    // ConfigTypeError for a title that is not a name.
    std::optional<CellMap> GetRow(int32_t id) const;
    CellMap GetRowByIndex(int32_t index) const;
    ConfigRow* UseRow(int32_t id);
    ConfigRow& UseRowByIndex(int32_t index);
    ConfigRowSequence Iterate() { return ConfigRowSequence(this); }
    static bool IsJToken(const CellValue&) { return true; }

    const std::vector<Row>& Datas() const { return _datas; }
    const Row& Title() const;
    const std::unordered_map<std::string, SecondTitle>& SecondTitles() const { return _secondTitle; }
    int32_t IdIndex() const { return _idIndex; }

private:
    template <class Sink>
    void FillRow(int32_t index, Sink&& add) const;
    int32_t IdAt(size_t position) const;

    std::vector<Row> _datas;
    std::unordered_map<std::string, SecondTitle> _secondTitle;
    int32_t _idIndex = 0;
    ConfigRow _row;
};

}  // namespace KrelGame::Utilities
