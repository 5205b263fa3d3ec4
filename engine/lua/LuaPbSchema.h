#pragma once
// The schema the `pb` module keeps per state: types and fields read from
// serialized FileDescriptorSets, laid out for walking Lua tables and wire
// bytes directly. Loading is additive and lenient: a referenced type that is
// never defined exists as an empty placeholder, files may come in any order
// and a reload replaces a type's own contents in place, keeping the fields
// that extensions added to it. Callers that run Lua code
// (hooks) while holding types check the state's generation afterwards.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace google::protobuf {
class FileDescriptorProto;
}

namespace engine::lua::pbschema {

// Field types, numbered as in descriptor.proto.
enum FieldType : uint8_t {
    kDouble = 1, kFloat, kInt64, kUInt64, kInt32, kFixed64, kFixed32, kBool, kString, kGroup, kMessage, kBytes,
    kUInt32, kEnum, kSFixed32, kSFixed64, kSInt32, kSInt64
};

enum class Label : uint8_t { Optional, Required, Repeated };
enum class Kind : uint8_t { Message, Enum, Map };

struct Type;

struct Field {
    std::string name;
    const char* key = nullptr;  // the interned Lua string of `name`, anchored by the state
    int number = 0;
    FieldType type = kInt32;
    Label label = Label::Optional;
    bool packed = false;
    bool hasDefault = false;
    bool skipZero = false;  // a proto3 singular scalar outside any oneof
    bool proto3 = false;    // declared in a proto3 file
    bool extension = false;  // added by an extension, not by the type's own file
    int oneof = -1;
    int index = 0;  // position in the type's field list
    Type* ref = nullptr;  // message or enum type
    std::string defaultValue;
};

struct EnumValue {
    std::string name;
    int number = 0;
};

struct Type {
    std::string name;  // with the leading dot
    std::string basename;
    Kind kind = Kind::Message;
    bool defined = false;  // false: only referenced so far
    bool dead = false;     // removed by clear(type)
    bool proto3 = false;
    std::vector<std::unique_ptr<Field>> fields;  // by number
    std::vector<std::string> oneofs;
    std::vector<EnumValue> values;
    // Lookups rebuilt by Index().
    std::vector<Field*> dense;  // by number, for small numbers
    std::unordered_map<int, Field*> sparse;
    std::unordered_map<std::string, Field*> byName;
    std::vector<std::pair<const char*, Field*>> byKey;
    std::unordered_map<std::string, int> valueByName;
    std::map<int, const EnumValue*> valueByNumber;  // the first name of each number
    bool hook = false, encodeHook = false;  // one is set in the state's hook tables

    Field* FieldByNumber(int n) const {
        if (n >= 0 && size_t(n) < dense.size()) return dense[size_t(n)];
        auto it = sparse.find(n);
        return it == sparse.end() ? nullptr : it->second;
    }
    Field* FieldByName(std::string_view n) const {
        auto it = byName.find(std::string(n));
        return it == byName.end() ? nullptr : it->second;
    }
    Field* FieldByKey(const char* key) const {
        for (const auto& [k, f] : byKey)
            if (k == key) return f;
        return nullptr;
    }
    void Clear();
    void ClearOwn();  // all but the fields extensions added
    void Index();
};

// Why a FileDescriptorProto cannot be loaded.
enum class FileProblem { None, NamelessField, UntypedField };
FileProblem CheckFile(const google::protobuf::FileDescriptorProto& file);

class Schema {
public:
    Type* Find(std::string_view name) const;  // with or without the leading dot; dead types too
    Type* Live(std::string_view name) const {
        Type* t = Find(name);
        return t && !t->dead ? t : nullptr;
    }
    Type* Get(const std::string& dotted, Kind kind);  // finds or creates a placeholder
    void LoadFile(const google::protobuf::FileDescriptorProto& file, std::vector<Type*>& touched);
    void RemoveField(Type* t, Field* f);
    void Reset();
    const std::map<std::string, std::unique_ptr<Type>>& Types() const { return types_; }

private:
    void LoadMessage(const void* message, const std::string& scope, bool proto3, std::vector<Type*>& touched);
    void LoadEnum(const void* enumType, const std::string& scope, std::vector<Type*>& touched);
    void AddField(Type* t, const void* field, bool proto3, bool extension, const std::string& scope);
    std::map<std::string, std::unique_ptr<Type>> types_;
};

// Sends libprotobuf's own log lines (bad UTF-8 in a descriptor set or a
// packet, say) to the engine log as warnings, fatal ones as errors. One
// handler for the program, installed once by whichever user of the library
// comes first (these modules when they open, the packet serializer).
void InstallProtobufLogHandler();
// The calling thread's last library line since the last take, or "": for
// failures the library reports only through its log.
std::string TakeProtobufLogLine();

const char* TypeNameOf(FieldType t);
bool IsPackable(FieldType t);
int WireTypeOf(FieldType t);

}  // namespace engine::lua::pbschema
