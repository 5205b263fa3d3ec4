#pragma once
// An asset described by a JSON record of properties (materials, clips, fonts...): the headless engine keeps
// what the content says about them and nothing it would need a GPU or a sound card for.
#include <nlohmann/json.hpp>

#include "engine/content/Asset.h"

namespace engine {

class RecordAsset : public Asset {
public:
    RecordAsset() = default;
    explicit RecordAsset(nlohmann::json properties) : properties_(std::move(properties)) {}
    const nlohmann::json& properties() const { return properties_; }
    nlohmann::json& properties() { return properties_; }
    // A number property, or `fallback` when absent or not a number.
    double Number(const char* key, double fallback = 0.0) const;
    std::string Text(const char* key, const std::string& fallback = {}) const;

private:
    nlohmann::json properties_ = nlohmann::json::object();
};

}  // namespace engine
