#pragma once
// A JSON document that does not parse, or does not fit the type it is read into.
#include <stdexcept>

namespace KrelGame::Utilities {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace KrelGame::Utilities
