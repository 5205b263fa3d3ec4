/*
 * Converts the bundle tables to and from JSON text. Reading goes from ReadDict through
 * ForEachMember, which parses the text, to ReadRecord, which matches member names against the
 * Fields table of the record type and converts each value. Conversion is lenient about number,
 * text and null forms, but a value that can't fit raises FileListError and the whole read fails
 * with it. Writing goes through Writer, which puts out indented text in the dictionary's iteration
 * order. Member names are spelled both in Fields and in the Write functions, so the two must
 * change together.
 */
#include "client/content/assetbundle/FileManager/FileListJson.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/JsonText.h"
#include "engine/core/Text.h"

namespace KrelGame::AssetBundleModule {

namespace {
using simdjson::dom::element;
using simdjson::dom::element_type;

// Builds messages such as "ui"."size" is not an integer, so that a bad value can be found by
// record key and member.
[[noreturn]] void Fail(std::string_view key, std::string_view member, const char* what) {
    throw FileListError("\"" + std::string(key) + "\"." + std::string(member) + " is not " + what);
}

// Accepts integers, floating-point numbers, numeric strings and null, then checks the result
// against `lo` and `hi`, both inclusive.
int64_t ToInt64(element e, std::string_view key, std::string_view member, int64_t lo, int64_t hi) {
    int64_t v = 0;
    switch (e.type()) {
        case element_type::INT64: v = int64_t(e); break;
        case element_type::UINT64: {
            uint64_t u = uint64_t(e);
            // 9223372036854775808 is one past the int64_t maximum and fails here instead of
            // wrapping to a negative number.
            if (u > uint64_t(INT64_MAX)) Fail(key, member, "an integer of this size");
            v = int64_t(u);
            break;
        }
        case element_type::DOUBLE: {
            double d = double(e);
            // The limits sit just inside the int64_t range of about 9.22e18, because converting a
            // double outside that range is undefined behaviour.
            if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) Fail(key, member, "an integer of this size");
            // Under the default rounding mode halves go to the even neighbour: 2.5 becomes 2, 3.5
            // becomes 4.
            v = int64_t(std::nearbyint(d));
            break;
        }
        case element_type::STRING: {
            // `t` owns the trimmed text that `s` views, so it must live until the parse is done.
            std::string t = engine::Trim(std::string_view(e));
            std::string_view s = t;
            // std::from_chars doesn't accept a leading plus sign; with it removed, " +42 " reads
            // as 42.
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            auto r = std::from_chars(s.data(), s.data() + s.size(), v);
            // The whole text has to be used up: "4.5" stops at the dot and fails instead of
            // reading as 4.
            if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) Fail(key, member, "an integer");
            break;
        }
        case element_type::NULL_VALUE: return 0;
        default: Fail(key, member, "an integer");
    }
    // This check matters for the 32-bit members: 3000000000 passes the switch but is refused for a
    // downloadLevel.
    if (v < lo || v > hi) Fail(key, member, "an integer of this size");
    return v;
}

// Scalars are taken as text too, so 12 gives "12" and null gives an empty string. Arrays and
// objects fail.
std::string ToText(element e, std::string_view key, std::string_view member) {
    switch (e.type()) {
        case element_type::STRING: return std::string(std::string_view(e));
        case element_type::NULL_VALUE: return {};
        case element_type::INT64: return std::to_string(int64_t(e));
        case element_type::UINT64: return std::to_string(uint64_t(e));
        case element_type::BOOL: return bool(e) ? "true" : "false";
        case element_type::DOUBLE: return simdjson::to_string(e);
        default: Fail(key, member, "text");
    }
}

int32_t ToInt32(element e, std::string_view key, std::string_view member) {
    return int32_t(ToInt64(e, key, member, INT32_MIN, INT32_MAX));
}
int64_t ToInt64(element e, std::string_view key, std::string_view member) {
    return ToInt64(e, key, member, INT64_MIN, INT64_MAX);
}

// Per record type: the member names in order and how each is assigned.
template <class R>
struct Fields;

template <>
struct Fields<AssetBundleMD5> {
    // The position in this array is the case number in Set: "MD5" is index 3 and is assigned by
    // case 3. A new member needs both, at the same index.
    static constexpr std::string_view names[] = {"name", "size", "assetsHash", "MD5", "downloadLevel", "abbLevel"};
    static void Set(AssetBundleMD5& r, size_t i, element e, std::string_view key) {
        switch (i) {
            case 0: r.name = ToText(e, key, names[i]); break;
            case 1: r.size = ToInt64(e, key, names[i]); break;
            case 2: r.assetsHash = ToText(e, key, names[i]); break;
            case 3: r.MD5 = ToText(e, key, names[i]); break;
            case 4: r.downloadLevel = ToInt32(e, key, names[i]); break;
            case 5: r.abbLevel = ToInt32(e, key, names[i]); break;
        }
    }
};

// Only saved members are read; LoadName is derived, the download fields come from the server.
template <>
struct Fields<AssetBundleFileInfo> {
    // A member of the file that isn't listed here is skipped without an error, as happens to the
    // written LoadName.
    static constexpr std::string_view names[] = {"assetBundleName", "internalName", "downloadLevel", "localHash",
                                                 "size",            "abbLevel",     "inAppAssetMark"};
    static void Set(AssetBundleFileInfo& r, size_t i, element e, std::string_view key) {
        switch (i) {
            case 0: r.assetBundleName = ToText(e, key, names[i]); break;
            case 1: r.internalName = ToText(e, key, names[i]); break;
            case 2: r.downloadLevel = ToInt32(e, key, names[i]); break;
            case 3: r.localHash = ToText(e, key, names[i]); break;
            case 4: r.size = ToInt64(e, key, names[i]); break;
            case 5: r.abbLevel = ToInt32(e, key, names[i]); break;
            case 6: r.inAppAssetMark = ToInt32(e, key, names[i]); break;
        }
    }
};

template <>
struct Fields<CacheTempFile> {
    static constexpr std::string_view names[] = {"md5", "assetBundleName", "size"};
    static void Set(CacheTempFile& r, size_t i, element e, std::string_view key) {
        switch (i) {
            case 0: r.md5 = ToText(e, key, names[i]); break;
            case 1: r.assetBundleName = ToText(e, key, names[i]); break;
            case 2: r.size = ToInt64(e, key, names[i]); break;
        }
    }
};

// Fills `r` from one object; members that are absent keep their defaults. An exact name beats one
// that differs in case: for "Size": 5, "size": 7, "SIZE": 9 the result is 7, since 5 is taken
// first, 7 replaces it and 9 finds the state already at 2. With only "Size" and "SIZE" the first
// one wins.
template <class R>
void ReadRecord(element value, R& r, std::string_view key) {
    // A null record isn't an error: `r` keeps its defaults, and ReadDict still enters it under its
    // key.
    if (value.type() == element_type::NULL_VALUE) return;
    simdjson::dom::object obj;
    if (value.get_object().get(obj)) throw FileListError("\"" + std::string(key) + "\" is not an object");
    constexpr size_t n = std::size(Fields<R>::names);
    // Per member: 0 not seen, 1 taken ignoring case, 2 taken exactly.
    uint8_t state[n] = {};
    for (auto field : obj) {
        for (size_t i = 0; i < n; ++i) {
            if (field.key == Fields<R>::names[i]) {
                Fields<R>::Set(r, i, field.value, key);
                state[i] = 2;
                break;
            }
            if (state[i] == 0 && engine::EqualsOrdinalIgnoreCase(field.key, Fields<R>::names[i])) {
                Fields<R>::Set(r, i, field.value, key);
                state[i] = 1;
                break;
            }
        }
    }
}

// One parser per thread lets its buffers be reused between reads. The elements it returns last
// only until the next parse on that thread, so a callback of ForEachMember must not start another
// read and has to copy what it keeps.
simdjson::dom::parser& Parser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

// The top object, or none for a top-level null.
template <class F>
void ForEachMember(std::string_view text, F f) {
    element doc;
    // Called with pointer and length, simdjson copies the text into a padded buffer of its own, so
    // `text` needs no padding.
    auto err = Parser().parse(text.data(), text.size()).get(doc);
    if (err) throw FileListError(std::string("not valid JSON: ") + simdjson::error_message(err));
    if (doc.type() == element_type::NULL_VALUE) return;
    simdjson::dom::object obj;
    if (doc.get_object().get(obj)) throw FileListError("the top level is not an object");
    for (auto field : obj) f(field.key, field.value);
}

// An error in any record leaves through the exception, so a caller never gets a half-filled
// dictionary.
template <class R>
OrderedDict<R> ReadDict(std::string_view text) {
    OrderedDict<R> out;
    ForEachMember(text, [&](std::string_view key, element value) {
        R r{};
        ReadRecord(value, r, key);
        out.Set(std::string(key), std::move(r));
    });
    return out;
}

void AppendInt(std::string& out, int64_t v) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars can't run out of
    // room and its error code needs no test.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, size_t(r.ptr - buf));
}

// Puts out one object of records. The order is BeginRecord, then Text and Int, then EndRecord for
// each record, and Finish once at the end. The two flags decide between an opening and a comma, so
// no comma ever trails.
class Writer {
public:
    explicit Writer(size_t reserve) { out.reserve(reserve); }
    void BeginRecord(std::string_view key) {
        out += first_ ? "{\n  " : ",\n  ";
        first_ = false;
        engine::AppendJsonString(out, key);
        out += ": {";
        // Reset for each record, or its first member would start with a comma.
        firstMember_ = true;
    }
    void Text(std::string_view name, std::string_view v) {
        Member(name);
        engine::AppendJsonString(out, v);
    }
    void Int(std::string_view name, int64_t v) {
        Member(name);
        AppendInt(out, v);
    }
    // A record without members closes on the same line as {}; otherwise the brace gets a line of
    // its own.
    void EndRecord() { out += firstMember_ ? "}" : "\n  }"; }
    std::string Finish() {
        // With no records the opening brace was never written, so both braces are added here.
        out += first_ ? "{}" : "\n}";
        // A class member isn't moved implicitly on return; the explicit move avoids copying the
        // whole text and leaves the writer spent.
        return std::move(out);
    }

private:
    void Member(std::string_view name) {
        out += firstMember_ ? "\n    " : ",\n    ";
        firstMember_ = false;
        engine::AppendJsonString(out, name);
        out += ": ";
    }
    std::string out;
    bool first_ = true;
    bool firstMember_ = true;
};
}  // namespace

FileListDict FileListJson::ReadFileList(std::string_view text) { return ReadDict<AssetBundleMD5>(text); }
FileInfoDict FileListJson::ReadFileInfoDict(std::string_view text) { return ReadDict<AssetBundleFileInfo>(text); }
CacheTempDict FileListJson::ReadCacheTempDict(std::string_view text) { return ReadDict<CacheTempFile>(text); }

NameDict FileListJson::ReadNameDict(std::string_view text) {
    NameDict out;
    ForEachMember(text, [&](std::string_view key, element value) {
        // The values here are plain scalars without a member name, so "value" fills that place in
        // an error message.
        out.Set(std::string(key), ToText(value, key, "value"));
    });
    return out;
}

std::string FileListJson::WriteFileInfoDict(const FileInfoDict& dict) {
    // An estimate of the final length, to save regrowth: 10 records reserve 2608 bytes. Longer
    // names still fit, because the string grows as needed.
    Writer w(dict.Size() * 260 + 8);
    for (const auto& [key, r] : dict) {
        w.BeginRecord(key);
        w.Text("assetBundleName", r.assetBundleName);
        w.Text("internalName", r.internalName);
        w.Int("downloadLevel", r.downloadLevel);
        w.Text("localHash", r.localHash);
        w.Int("size", r.size);
        w.Int("abbLevel", r.abbLevel);
        w.Int("inAppAssetMark", r.inAppAssetMark);
        // Derived from inAppAssetMark and the two names; it is written out but never read back.
        w.Text("LoadName", r.LoadName());
        w.EndRecord();
    }
    return w.Finish();
}

// The bytes downloaded so far are not among the members written, so changing only that count
// leaves the file's text the same.
std::string FileListJson::WriteCacheTempDict(const CacheTempDict& dict) {
    Writer w(dict.Size() * 140 + 8);
    for (const auto& [key, r] : dict) {
        w.BeginRecord(key);
        w.Text("md5", r.md5);
        w.Text("assetBundleName", r.assetBundleName);
        w.Int("size", r.size);
        w.EndRecord();
    }
    return w.Finish();
}

// Writes all six members that ReadFileList knows, so a list written here can be read back in full.
std::string FileListJson::WriteFileList(const FileListDict& dict) {
    Writer w(dict.Size() * 200 + 8);
    for (const auto& [key, r] : dict) {
        w.BeginRecord(key);
        w.Text("name", r.name);
        w.Int("size", r.size);
        w.Text("assetsHash", r.assetsHash);
        w.Text("MD5", r.MD5);
        w.Int("downloadLevel", r.downloadLevel);
        w.Int("abbLevel", r.abbLevel);
        w.EndRecord();
    }
    return w.Finish();
}

}  // namespace KrelGame::AssetBundleModule
