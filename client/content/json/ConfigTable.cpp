/*
 * Turns raw rows of cells into a table that is read by id or by index. ResetData finds the id
 * column and replaces each header-object title with its plain name, keeping the sub-titles in a
 * map under that name. GetValue uses that map to decide whether a cell is returned as it is or
 * reshaped. Row reads go through FillRow, which calls GetValue for each title. Data indexes leave
 * out the title row and positions in _datas count it, so the two differ by one.
 */
#include "client/content/json/ConfigTable.h"

#include <nlohmann/json.hpp>

#include "client/content/json/ConfigTableError.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::Utilities {

namespace {

std::string MemberText(const JsonNode& object, std::string_view name) {
    const auto member = object.Member(name);
    if (!member || member->IsNull()) throw ConfigTypeError("the header object has no \"" + std::string(name) + "\"");
    if (member->IsArray() || member->IsObject())
        throw ConfigTypeError("the header object's \"" + std::string(name) + "\" is not text");
    return CellValue::FromNode(*member).ToText();
}

// The sub-title array is looked up under the header's own value: {"header": "cost", "type":
// "normal", "cost": ["id", "num"]} gives the name cost and the sub-titles id and num.
ConfigTable::SecondTitle ReadHeader(const CellValue& title, int32_t position, std::string& header) {
    const JsonNode* node = title.AsNode();
    if (!node || !node->IsObject()) throw ConfigTypeError("the title is " + title.TypeName() + ", not text or a header object");
    const auto h = node->Member("header");
    if (!h || h->kind() != JsonNode::Kind::String) throw ConfigTypeError("the header object has no text \"header\"");
    header = h->json().get<std::string>();
    ConfigTable::SecondTitle second;
    second.index = position;
    second.type = MemberText(*node, "type");
    const auto subs = node->Member(header);
    if (!subs || !subs->IsArray()) throw ConfigTypeError("the header object has no sub-title array \"" + header + "\"");
    const size_t n = subs->Size();
    second.title.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const JsonNode sub = subs->At(i);
        if (sub.IsArray() || sub.IsObject()) throw ConfigTypeError("a sub-title of \"" + header + "\" is not text");
        second.title.push_back(CellValue::FromNode(sub).ToText());
    }
    return second;
}

}  // namespace

// The static empty row gives the returned reference something to point at before any rows are
// loaded.
const ConfigTable::Row& ConfigTable::Title() const {
    static const Row kEmpty;
    return _datas.empty() ? kEmpty : _datas.front();
}

bool ConfigTable::ResetData(std::vector<Row> datas) {
    if (datas.empty()) throw ConfigIndexError("Index was out of range: a table needs at least its title row.");
    _datas = std::move(datas);
    Row& title = _datas.front();
    const size_t titleCount = title.size();
    for (size_t r = 1; r < _datas.size(); ++r) {
        // A short row's missing cells read as null, and GetValue does not reach cells beyond the
        // last title.
        if (_datas[r].size() != titleCount)
            engine::Log::Error(engine::Format("表格第{0}行数据出错，标题数：{1}，列数：{2}", uint64_t(r),
                                              uint64_t(titleCount), uint64_t(_datas[r].size())));
    }
    _secondTitle.clear();
    bool found = false;
    for (size_t p = 0; p < titleCount; ++p) {
        // Only a title that arrives as plain text can be the id column, and the first match wins;
        // a header object named "id" is not considered.
        if (const std::string* text = title[p].AsText()) {
            if (!found && *text == IdKey) {
                _idIndex = int32_t(p);
                found = true;
            }
            continue;
        }
        // A bad header object costs only its own column at load time. The title stays a node, so
        // GetValue gives null for that column and FillRow throws when a whole row is read.
        try {
            std::string header;
            SecondTitle second = ReadHeader(title[p], int32_t(p), header);
            // The name is copied as the key before it is moved into the title cell. GetValue looks
            // the entry up by that name, so for a repeated header the later definition serves both
            // columns.
            _secondTitle.insert_or_assign(header, std::move(second));
            title[p] = CellValue(std::move(header));
        } catch (const std::exception& e) {
            engine::Log::Warning(engine::Format("Config table column {0} has a bad title: {1}", uint64_t(p), e.what()));
        }
    }
    if (!found) {
        engine::Log::Error("数据表中没有id列！！");
        return false;
    }
    return true;
}

int32_t ConfigTable::IdAt(size_t position) const {
    const Row& row = _datas[position];
    if (size_t(_idIndex) >= row.size()) return 0;  // a short row: its missing cells read as null
    return row[size_t(_idIndex)].ToInt32();
}

// The scan goes on after a match, so ids 5, 7, 5 give index 2 for id 5, and an id cell that does
// not convert fails the lookup even when an earlier row matched.
int32_t ConfigTable::IndexOf(int32_t id) const {
    int32_t found = -1;
    for (size_t r = 1; r < _datas.size(); ++r)
        if (IdAt(r) == id) found = int32_t(r - 1);
    return found;
}

int32_t ConfigTable::GetId(int32_t index) const {
    if (index < 0 || index >= Count()) return 0;
    return IdAt(size_t(index) + 1);
}

CellValue ConfigTable::GetValue(int32_t row, int32_t column) const {
    try {
        if (row < 0 || size_t(row) >= _datas.size()) return {};
        const Row& title = Title();
        if (column < 0 || size_t(column) >= title.size()) return {};
        const std::string* name = title[size_t(column)].AsText();
        if (!name) return {};
        const Row& cells = _datas[size_t(row)];
        const auto second = _secondTitle.find(*name);
        if (size_t(column) >= cells.size()) return {};
        const CellValue& cell = cells[size_t(column)];
        if (second == _secondTitle.end()) return cell;
        const SecondTitle& st = second->second;
        const JsonNode* node = cell.AsNode();
        if (st.type == "normal") {
            if (!node || !node->IsArray()) return {};
            CellMap map;
            map.Reserve(st.title.size());
            // With sub-titles id and num, the cell [3, 10] becomes id -> 3, num -> 10. For [3],
            // At(1) throws and the whole cell reads as null; elements beyond the sub-titles are
            // ignored.
            for (size_t j = 0; j < st.title.size(); ++j) map.Add(st.title[j], node->At(j));
            return CellValue(std::move(map));
        }
        if (st.type == "table") {
            if (!node || !node->IsArray()) return {};
            const size_t records = node->Size();
            CellList list;
            list.reserve(records);
            // [[3, 10], [4, 20]] becomes a list of two maps. One record that is too short or not
            // an array makes the whole cell null, not just that record.
            for (size_t k = 0; k < records; ++k) {
                const JsonNode record = node->At(k);
                if (!record.IsArray()) return {};
                CellMap map;
                map.Reserve(st.title.size());
                for (size_t j = 0; j < st.title.size(); ++j) map.Add(st.title[j], CellValue::FromNode(record.At(j)));
                list.emplace_back(std::move(map));
            }
            return CellValue(std::move(list));
        }
        // The type text is not checked when the table loads, so a column of another type shows up
        // here, as nulls.
        return {};
    } catch (const std::exception&) {
        return {};  // the whole cell reads as null
    }
}

// Hands each column's name and value to add, in title order. The index is not checked here: one
// past the last row yields every column with a null value.
template <class Sink>
void ConfigTable::FillRow(int32_t index, Sink&& add) const {
    const Row& title = Title();
    for (size_t c = 0; c < title.size(); ++c) {
        const std::string* name = title[c].AsText();
        if (!name)
            throw ConfigTypeError(engine::Format("Column {0}'s title is {1}, not a column name.", uint64_t(c),
                                                 title[c].TypeName()));
        add(*name, GetValue(index + 1, int32_t(c)));
    }
}

CellMap ConfigTable::GetRowByIndex(int32_t index) const {
    CellMap map;
    map.Reserve(Title().size());
    FillRow(index, [&](const std::string& name, CellValue value) { map.Add(name, std::move(value)); });
    return map;
}

std::optional<CellMap> ConfigTable::GetRow(int32_t id) const {
    const int32_t index = IndexOf(id);
    if (index < 0) return std::nullopt;
    return GetRowByIndex(index);
}

ConfigRow& ConfigTable::UseRowByIndex(int32_t index) {
    // Names from the previous fill must go first, because adding a name that is already present
    // throws DuplicateKeyError.
    _row.Clear();
    FillRow(index, [&](const std::string& name, CellValue value) { _row.Add(name, std::move(value)); });
    return _row;
}

ConfigRow* ConfigTable::UseRow(int32_t id) {
    const int32_t index = IndexOf(id);
    if (index < 0) return nullptr;
    return &UseRowByIndex(index);
}

}  // namespace KrelGame::Utilities
