/*
 * Builds and destroys LuaValue objects by hand in raw memory. data_ points either at the inline
 * buffer or at a heap block, and comparing it with Inline() is how the code tells which. A heap
 * block changes owner by pointer, while inline values have to be moved one by one. An object that
 * already holds values must go through Release before TakeFrom.
 */
#pragma once
// The values of one call into Lua (arguments or results): a vector of
// LuaValue that keeps up to four values inline, so that the common short
// call by name allocates nothing.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <utility>

#include "engine/lua/LuaValue.h"

namespace engine::lua {

class LuaResults {
public:
    using value_type = LuaValue;
    using iterator = LuaValue*;
    using const_iterator = const LuaValue*;
    using size_type = size_t;
    static constexpr size_t kInline = 4;

    // User-provided, so that value-initialisation does not clear the inline buffer.
    LuaResults() noexcept {}
    LuaResults(std::initializer_list<LuaValue> values) {
        reserve(values.size());
        for (const LuaValue& v : values) push_back(v);
    }
    LuaResults(const LuaResults& o) {
        reserve(o.size_);
        for (const LuaValue& v : o) push_back(v);
    }
    LuaResults(LuaResults&& o) noexcept { TakeFrom(o); }
    LuaResults& operator=(const LuaResults& o) {
        if (this != &o) {
            // The copy is made first, so one that throws leaves the target unchanged.
            LuaResults copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    LuaResults& operator=(LuaResults&& o) noexcept {
        if (this != &o) {
            Release();
            TakeFrom(o);
        }
        return *this;
    }
    ~LuaResults() { Release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return cap_; }
    LuaValue* data() { return data_; }
    const LuaValue* data() const { return data_; }
    LuaValue* begin() { return data_; }
    LuaValue* end() { return data_ + size_; }
    const LuaValue* begin() const { return data_; }
    const LuaValue* end() const { return data_ + size_; }
    LuaValue& operator[](size_t i) { return data_[i]; }
    const LuaValue& operator[](size_t i) const { return data_[i]; }
    LuaValue& front() { return data_[0]; }
    LuaValue& back() { return data_[size_ - 1]; }

    void reserve(size_t n) {
        if (n <= cap_) return;
        // Room for exactly n values. Each element is moved over and its old copy destroyed, so
        // pointers and iterators into the old storage are dead afterwards.
        auto* fresh = static_cast<LuaValue*>(::operator new(n * sizeof(LuaValue)));
        for (size_t i = 0; i < size_; ++i) {
            new (fresh + i) LuaValue(std::move(data_[i]));
            data_[i].~LuaValue();
        }
        if (data_ != Inline()) ::operator delete(data_);
        data_ = fresh;
        cap_ = n;
    }
    template <class... A>
    LuaValue& emplace_back(A&&... args) {
        // Capacity is at least four and doubles: without a reserve, the fifth value moves the list
        // into a heap block of eight.
        if (size_ == cap_) reserve(cap_ * 2);
        LuaValue* v = new (data_ + size_) LuaValue(std::forward<A>(args)...);
        ++size_;
        return *v;
    }
    void push_back(const LuaValue& v) { emplace_back(v); }
    void push_back(LuaValue&& v) { emplace_back(std::move(v)); }
    void clear() {
        // Storage and capacity stay, so refilling up to cap_ allocates nothing.
        for (size_t i = 0; i < size_; ++i) data_[i].~LuaValue();
        size_ = 0;
    }

    friend bool operator==(const LuaResults& a, const LuaResults& b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    LuaValue* Inline() { return std::launder(reinterpret_cast<LuaValue*>(inline_)); }
    void Release() {
        clear();
        if (data_ != Inline()) ::operator delete(data_);
        data_ = Inline();
        cap_ = kInline;
    }
    // Expects this object to hold no elements and no heap block, because data_ is overwritten
    // without a look at it. Afterwards o is empty, back on its inline buffer and usable again.
    void TakeFrom(LuaResults& o) {
        if (o.data_ != o.Inline()) {
            data_ = o.data_;
            cap_ = o.cap_;
            size_ = o.size_;
            o.data_ = o.Inline();
            o.cap_ = kInline;
            o.size_ = 0;
            return;
        }
        data_ = Inline();
        cap_ = kInline;
        for (size_t i = 0; i < o.size_; ++i) {
            new (data_ + i) LuaValue(std::move(o.data_[i]));
            o.data_[i].~LuaValue();
        }
        size_ = o.size_;
        o.size_ = 0;
    }

    alignas(LuaValue) unsigned char inline_[kInline * sizeof(LuaValue)];
    // While inline, this points into the object itself, so a bytewise copy would refer to the
    // source's buffer; hence the written-out copy and move operations.
    LuaValue* data_ = Inline();
    size_t size_ = 0;
    size_t cap_ = kInline;
};

}  // namespace engine::lua
