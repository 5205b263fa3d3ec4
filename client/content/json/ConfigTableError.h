#pragma once
// Failures that configuration tables and rows hand to their caller.
#include <stdexcept>

namespace KrelGame::Utilities {

class ConfigTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A cell that does not convert to the number asked for (bad text, overflow,
// a node or list).
class CellConversionError : public ConfigTableError {
public:
    using ConfigTableError::ConfigTableError;
};

// A column name added twice to one row or map.
class DuplicateKeyError : public ConfigTableError {
public:
    using ConfigTableError::ConfigTableError;
};

// A column title that is not a name (a title left as it was by a failed reset).
class ConfigTypeError : public ConfigTableError {
public:
    using ConfigTableError::ConfigTableError;
};

// ResetData of an empty list of rows.
class ConfigIndexError : public ConfigTableError {
public:
    using ConfigTableError::ConfigTableError;
};

}  // namespace KrelGame::Utilities
