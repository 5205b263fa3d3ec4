/*
 * Turns a std::type_index into readable text. Both public functions demangle the name first; one
 * then rewrites each "::" as ".", the other keeps only what follows the last scope outside
 * template arguments.
 */
#include "client/startup/Base/StartUpTypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace KrelGame::StartUp {

namespace {
std::string Demangled(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence free as the deleter. A non-zero status falls
    // back to the raw type.name().
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}
}  // namespace

std::string TypeFullName(std::type_index type) {
    std::string name = Demangled(type);
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out.push_back('.');
            ++i;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

std::string TypeShortName(std::type_index type) {
    std::string full = Demangled(type);
    // Skip template arguments when looking for the last scope.
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        // For "A::B<C::D>" the cut stops at 3, as depth is 1 inside the brackets, giving
        // "B<C::D>".
        if (full[i] == '<') ++depth;
        else if (full[i] == '>') --depth;
        else if (depth == 0 && full[i] == ':' && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

}  // namespace KrelGame::StartUp
