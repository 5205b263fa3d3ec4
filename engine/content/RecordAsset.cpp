/*
 * Looks up one key of the record and returns the fallback when the record is not an object, the
 * key is absent or its value has another JSON type.
 */
#include "engine/content/RecordAsset.h"

namespace engine {

double RecordAsset::Number(const char* key, double fallback) const {
    if (!properties_.is_object()) return fallback;
    auto it = properties_.find(key);
    return it != properties_.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string RecordAsset::Text(const char* key, const std::string& fallback) const {
    if (!properties_.is_object()) return fallback;
    auto it = properties_.find(key);
    return it != properties_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace engine
