/*
 * Turns parsed FileDescriptorProtos into Type and Field records, kept in one map keyed by full
 * dotted name, and routes libprotobuf's log lines to the engine log. LoadFile hands enums and
 * messages to LoadEnum and LoadMessage, which fill a Type and leave each field to AddField;
 * references go through Get, which makes a placeholder for a name not loaded yet. Lookups hold raw
 * pointers into a Type's own lists, so each change to those lists must be followed by Index before
 * the next lookup. CheckFile is a separate test that LoadFile does not run itself.
 */
#include "engine/lua/LuaPbSchema.h"

#include <algorithm>
#include <mutex>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/logging.h>

#include "engine/core/Log.h"

namespace engine::lua::pbschema {

namespace gp = google::protobuf;

namespace {

// An empty name becomes ".", which AddField relies on to spot a reference without a name.
std::string Dotted(const std::string& name) { return !name.empty() && name[0] == '.' ? name : "." + name; }

std::string Basename(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

namespace {
// Per thread, so a failure on one thread is not explained by a line logged on another.
thread_local std::string t_lastLogLine;
}  // namespace

void InstallProtobufLogHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        gp::SetLogHandler([](gp::LogLevel level, const char*, int, const std::string& message) {
            t_lastLogLine = message;
            if (level >= gp::LOGLEVEL_FATAL) engine::Log::Error("protobuf: " + message);
            else engine::Log::Warning("protobuf: " + message);
        });
    });
}

std::string TakeProtobufLogLine() {
    // A moved-from string has unspecified content, hence the explicit clear: a second take must
    // give "".
    std::string line = std::move(t_lastLogLine);
    t_lastLogLine.clear();
    return line;
}

const char* TypeNameOf(FieldType t) {
    static const char* const names[] = {"",       "double", "float",  "int64",   "uint64",   "int32",    "fixed64",
                                        "fixed32", "bool",  "string", "group",   "message",  "bytes",    "uint32",
                                        "enum",   "sfixed32", "sfixed64", "sint32", "sint64"};
    return unsigned(t) < sizeof names / sizeof names[0] ? names[t] : "";
}

// Only numeric kinds can share one length-delimited run; the four excluded kinds need a length or
// an end tag for each element.
bool IsPackable(FieldType t) { return t != kString && t != kBytes && t != kMessage && t != kGroup; }

// The default covers the varint kinds: plain and zigzag integers, bool and enum.
int WireTypeOf(FieldType t) {
    switch (t) {
        case kDouble: case kFixed64: case kSFixed64: return 1;
        case kFloat: case kFixed32: case kSFixed32: return 5;
        case kString: case kBytes: case kMessage: return 2;
        case kGroup: return 3;
        default: return 0;
    }
}

// Drops extension fields too. Index must run at the end, or the lookups would keep pointers to the
// Fields just freed.
void Type::Clear() {
    fields.clear();
    oneofs.clear();
    values.clear();
    Index();
}

void Type::ClearOwn() {
    // Kept extension fields stay the same objects, so pointers to them survive a reload; pointers
    // to the type's own fields do not.
    std::erase_if(fields, [](const auto& f) { return !f->extension; });
    oneofs.clear();
    values.clear();
    Index();
}

namespace {

FileProblem CheckFields(const google::protobuf::RepeatedPtrField<gp::FieldDescriptorProto>& fields) {
    for (const auto& f : fields) {
        if (!f.has_name()) return FileProblem::NamelessField;
        if (!f.has_type() && !f.has_type_name()) return FileProblem::UntypedField;
    }
    return FileProblem::None;
}

// Reports the first problem found: own fields, then extensions declared inside, then nested
// messages, depth first.
FileProblem CheckMessage(const gp::DescriptorProto& m) {
    FileProblem p = CheckFields(m.field());
    if (p == FileProblem::None) p = CheckFields(m.extension());
    for (const auto& n : m.nested_type())
        if (p == FileProblem::None) p = CheckMessage(n);
    return p;
}

}  // namespace

FileProblem CheckFile(const gp::FileDescriptorProto& file) {
    FileProblem p = CheckFields(file.extension());
    for (const auto& m : file.message_type())
        if (p == FileProblem::None) p = CheckMessage(m);
    return p;
}

void Type::Index() {
    // Position follows field number, so `index` may change whenever a field is added or removed.
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a->number < b->number; });
    dense.clear();
    sparse.clear();
    byName.clear();
    byKey.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
        Field* f = fields[i].get();
        f->index = int(i);
        // Numbers 0 to 255 get a direct slot: number 5 alone makes `dense` 6 long, with null in
        // the gaps. A number past its end is looked up in `sparse`, so 300 is found there and an
        // unused 100 gives null.
        if (f->number >= 0 && f->number < 256) {
            if (dense.size() <= size_t(f->number)) dense.resize(size_t(f->number) + 1, nullptr);
            dense[size_t(f->number)] = f;
        } else {
            sparse[f->number] = f;
        }
        byName[f->name] = f;
        // A field whose key is still null gets no entry.
        if (f->key) byKey.emplace_back(f->key, f);
    }
    valueByName.clear();
    valueByNumber.clear();
    for (const EnumValue& v : values) {
        valueByName.emplace(v.name, v.number);
        // With emplace the first entry wins: for A = 0, B = 0 both names give 0, but 0 gives A.
        // The pointer aims into `values`, so growing that list calls for a new Index.
        valueByNumber.emplace(v.number, &v);
    }
}

Type* Schema::Find(std::string_view name) const {
    std::string key = name.empty() || name[0] != '.' ? "." + std::string(name) : std::string(name);
    auto it = types_.find(key);
    return it == types_.end() ? nullptr : it->second.get();
}

// `dotted` is used as the key unchanged, so it must already carry the leading dot. `kind` counts
// only on creation; an existing type keeps its own.
Type* Schema::Get(const std::string& dotted, Kind kind) {
    auto& slot = types_[dotted];
    if (!slot) {
        slot = std::make_unique<Type>();
        slot->name = dotted;
        slot->basename = Basename(dotted);
        slot->kind = kind;
    }
    return slot.get();
}

// Destroys every Type, so all Type and Field pointers held elsewhere become invalid.
void Schema::Reset() { types_.clear(); }

// Frees `f`; the caller must not use it afterwards.
void Schema::RemoveField(Type* t, Field* f) {
    std::erase_if(t->fields, [f](const auto& p) { return p.get() == f; });
    t->Index();
}

// `raw` must point to a FieldDescriptorProto, as the cast is unchecked. Unusable fields are
// dropped silently. The caller runs Index afterwards, which lets LoadMessage add many fields and
// sort once.
void Schema::AddField(Type* t, const void* raw, bool proto3, bool extension, const std::string& scope) {
    const auto& fp = *static_cast<const gp::FieldDescriptorProto*>(raw);
    if (!fp.has_name() || fp.number() <= 0) return;
    auto f = std::make_unique<Field>();
    f->name = fp.name();
    f->number = fp.number();
    f->label = fp.label() == gp::FieldDescriptorProto::LABEL_REPEATED ? Label::Repeated
               : fp.label() == gp::FieldDescriptorProto::LABEL_REQUIRED ? Label::Required
                                                                        : Label::Optional;
    if (fp.has_type()) {
        // FieldType shares descriptor.proto's numbering, so a plain cast is enough.
        f->type = FieldType(fp.type());
    } else if (fp.has_type_name()) {
        // A compiler that left the kind open: an already known enum, else a message.
        Type* known = Find(Dotted(fp.type_name()));
        f->type = known && known->kind == Kind::Enum ? kEnum : kMessage;
    } else {
        return;
    }
    if (f->type == kMessage || f->type == kGroup || f->type == kEnum) {
        std::string refName = Dotted(fp.type_name());
        if (!fp.has_type_name() || refName == ".") return;
        // The pointer stays good when the type is loaded later, because loading fills the
        // placeholder in place.
        f->ref = Get(refName, f->type == kEnum ? Kind::Enum : Kind::Message);
    }
    // Pure-Lua compilers write "nil" as the default of every field with options:
    // only a string keeps it as its text.
    if (fp.has_default_value() && (fp.default_value() != "nil" || f->type == kString || f->type == kBytes)) {
        f->hasDefault = true;
        f->defaultValue = fp.default_value();
    }
    // Needs `oneofs` filled beforehand; an index outside that list leaves the field at -1, as if
    // in no oneof.
    if (!extension && fp.has_oneof_index() && fp.oneof_index() >= 0 && size_t(fp.oneof_index()) < t->oneofs.size())
        f->oneof = fp.oneof_index();
    bool repeated = f->label == Label::Repeated;
    // An explicit packed option wins either way; without one, proto3 packs and proto2 does not.
    if (repeated && IsPackable(f->type))
        f->packed = fp.has_options() && fp.options().has_packed() ? fp.options().packed() : proto3;
    // A proto3 `optional` field arrives from protoc inside a synthetic oneof, so its explicit zero
    // is not skipped.
    f->skipZero = proto3 && !repeated && f->oneof < 0 && f->type != kMessage && f->type != kGroup;
    f->proto3 = proto3;
    f->extension = extension;
    (void)scope;
    // A field of the same number or name is replaced.
    std::erase_if(t->fields, [&](const auto& p) { return p->number == f->number || p->name == f->name; });
    t->fields.push_back(std::move(f));
}

void Schema::LoadEnum(const void* raw, const std::string& scope, std::vector<Type*>& touched) {
    const auto& ep = *static_cast<const gp::EnumDescriptorProto*>(raw);
    Type* t = Get(scope + "." + ep.name(), Kind::Enum);
    t->Clear();
    // Get may have returned a placeholder that an earlier field reference created as a message.
    t->kind = Kind::Enum;
    t->defined = true;
    t->dead = false;
    for (const auto& v : ep.value()) t->values.push_back({v.name(), v.number()});
    t->Index();
    touched.push_back(t);
}

void Schema::LoadMessage(const void* raw, const std::string& scope, bool proto3, std::vector<Type*>& touched) {
    const auto& mp = *static_cast<const gp::DescriptorProto*>(raw);
    std::string name = scope + "." + mp.name();
    Type* t = Get(name, Kind::Message);
    // Extensions loaded earlier stay: loading is additive whatever the order.
    t->ClearOwn();
    t->kind = mp.has_options() && mp.options().map_entry() ? Kind::Map : Kind::Message;
    t->defined = true;
    t->dead = false;
    t->proto3 = proto3;
    // Must come before the AddField calls, which check each oneof index against this list.
    for (const auto& o : mp.oneof_decl()) t->oneofs.push_back(o.name());
    // Nested types first, so that fields without a declared kind find their enums.
    for (const auto& e : mp.enum_type()) LoadEnum(&e, name, touched);
    // The full name becomes the scope: N inside M of package a is stored as ".a.M.N".
    for (const auto& n : mp.nested_type()) LoadMessage(&n, name, proto3, touched);
    for (const auto& f : mp.field()) AddField(t, &f, proto3, false, name);
    t->Index();
    touched.push_back(t);
    for (const auto& x : mp.extension()) {
        if (!x.has_extendee()) continue;
        Type* target = Get(Dotted(x.extendee()), Kind::Message);
        // The extension lands on the extended type, not on the enclosing message, and takes its
        // packing and zero-skipping defaults from that type's syntax rather than this file's.
        AddField(target, &x, target->proto3, true, name);
        target->Index();
        touched.push_back(target);
    }
}

// `touched` collects the types changed, for the caller; one may appear more than once, for example
// when two extensions target it.
void Schema::LoadFile(const gp::FileDescriptorProto& file, std::vector<Type*>& touched) {
    // Without a package the scope is empty, so message M becomes ".M"; with package a.b it becomes
    // ".a.b.M".
    std::string scope = file.package().empty() ? "" : "." + file.package();
    // A file that names no syntax counts as proto2.
    bool proto3 = file.syntax() == "proto3";
    for (const auto& e : file.enum_type()) LoadEnum(&e, scope, touched);
    for (const auto& m : file.message_type()) LoadMessage(&m, scope, proto3, touched);
    for (const auto& x : file.extension()) {
        if (!x.has_extendee()) continue;
        Type* target = Get(Dotted(x.extendee()), Kind::Message);
        AddField(target, &x, target->proto3, true, scope);
        target->Index();
        touched.push_back(target);
    }
}

}  // namespace engine::lua::pbschema
