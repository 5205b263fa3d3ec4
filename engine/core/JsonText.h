#pragma once
// Writing JSON string literals by hand, for the writers that build their text
// without a document tree.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The length of the UTF-8 sequence at s[i], or 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF are not).
size_t Utf8SequenceLength(std::string_view s, size_t i);

// Appends s as a quoted JSON string: quotes, backslashes and control
// characters escaped, other characters kept; bytes that are no UTF-8 become
// U+FFFD, so that any text still makes a valid document.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace engine
