#pragma once
// A Lua value on the native side: what calls by name take and give back.
// Numbers are doubles, 64-bit integers stay boxed, strings are byte strings
// (embedded zeros kept), functions and tables are references, native
// objects are themselves, value types are copied, arrays are vectors.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/lua/LuaClassMeta.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine::lua {

// A native object as a Lua value holds it: its class, its pointer and what
// keeps it (the engine liveness, or a shared owner).
class LuaObject {
public:
    LuaObject() = default;
    LuaObject(void* ptr, const ClassMeta* cls, std::shared_ptr<void> owner);

    template <class T>
    static LuaObject From(T* p) {
        if (!p) return {};
        const ClassMeta* cls = detail::MetaSlot<T>::value;
        if (!cls) throw std::invalid_argument("class is not registered with the script layer");
        return LuaObject(p, cls, nullptr);
    }

    bool IsAlive() const { return ptr_ && (!cls_ || !cls_->IsEngineObject() || !life_.IsNull()); }
    const ClassMeta* cls() const { return cls_; }
    void* ptr() const { return IsAlive() ? ptr_ : nullptr; }
    const std::shared_ptr<void>& owner() const { return owner_; }
    // The object as T (one of its registered classes), or null.
    template <class T>
    T* As() const {
        if (!IsAlive()) return nullptr;
        return static_cast<T*>(detail::CastTo(ptr_, cls_, typeid(T)));
    }
    friend bool operator==(const LuaObject& a, const LuaObject& b) { return a.ptr() == b.ptr(); }

private:
    void* ptr_ = nullptr;
    const ClassMeta* cls_ = nullptr;
    Ref<Object> life_;
    std::shared_ptr<void> owner_;
};

enum class LuaType { Nil, Boolean, Number, Int64, String, Function, Table, Object, Vector2, Vector3, Vector4, Color,
                     Quaternion, Rect, Array, Other };

class LuaValue {
public:
    using Array = std::vector<LuaValue>;

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : v_(b) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    LuaValue(I i) {
        if constexpr (sizeof(I) >= 8) v_ = Int64Box{static_cast<int64_t>(i)};
        else v_ = static_cast<double>(i);
    }
    LuaValue(float d) : v_(static_cast<double>(d)) {}
    LuaValue(double d) : v_(d) {}
    LuaValue(const char* s) {
        if (s) v_ = std::string(s);
    }
    LuaValue(std::string s) : v_(std::move(s)) {}
    LuaValue(std::string_view s) : v_(std::string(s)) {}
    // Emplaced, not assigned: GCC 12 warns of an uninitialised handle on the
    // assignment path of a variant that starts empty.
    LuaValue(LuaFunction f) {
        if (f.IsAlive()) v_.emplace<LuaFunction>(std::move(f));
    }
    LuaValue(LuaTable t) {
        if (t.IsAlive()) v_.emplace<LuaTable>(std::move(t));
    }
    LuaValue(LuaObject o) {
        if (o.IsAlive()) v_.emplace<LuaObject>(std::move(o));
    }
    template <class T, std::enable_if_t<std::is_class_v<T>, int> = 0>
    LuaValue(T* p) : LuaValue(LuaObject::From(p)) {}
    template <class T>
    LuaValue(const Ref<T>& r) : LuaValue(r.Get()) {}
    LuaValue(Vector2 v) : v_(v) {}
    LuaValue(Vector3 v) : v_(v) {}
    LuaValue(Vector4 v) : v_(v) {}
    LuaValue(Color v) : v_(v) {}
    LuaValue(Quaternion v) : v_(v) {}
    LuaValue(Rect v) : v_(v) {}
    LuaValue(Array a) : v_(std::move(a)) {}
    // Any other Lua value (userdata, thread), held by reference.
    static LuaValue Other(LuaRef r) {
        LuaValue v;
        if (r.IsAlive()) v.v_ = OtherBox{std::move(r)};
        return v;
    }

    LuaType type() const { return static_cast<LuaType>(v_.index()); }
    bool IsNil() const;
    bool IsNumber() const { return type() == LuaType::Number || type() == LuaType::Int64; }
    bool IsString() const { return type() == LuaType::String; }

    bool ToBool() const;      // Lua truth: nil and false are false
    double ToNumber() const;  // numbers and boxed integers; throws otherwise
    int64_t ToInt64() const;  // boxed integers exactly; numbers truncated
    const std::string& ToStringRef() const;  // strings only; throws otherwise
    std::string ToString() const;            // any value as text (for logs)
    LuaFunction ToFunction() const;          // null when not a function
    LuaTable ToTable() const;                // null when not a table
    const LuaObject* ToObject() const;       // null when not a native object
    template <class T>
    T* ToObjectAs() const {
        auto* o = ToObject();
        return o ? o->As<T>() : nullptr;
    }
    const Array* ToArray() const { return std::get_if<Array>(&v_); }
    template <class T>
    const T* GetIf() const {
        return std::get_if<T>(&v_);
    }
    LuaRef ToOther() const;

    friend bool operator==(const LuaValue& a, const LuaValue& b);

    struct Int64Box {
        int64_t v;
        bool operator==(const Int64Box&) const = default;
    };
    struct OtherBox {
        LuaRef ref;
        bool operator==(const OtherBox& o) const { return ref == o.ref; }
    };

private:
    using Variant = std::variant<std::monostate, bool, double, Int64Box, std::string, LuaFunction, LuaTable, LuaObject,
                                 Vector2, Vector3, Vector4, Color, Quaternion, Rect, Array, OtherBox>;
    Variant v_;
};

}  // namespace engine::lua
