/*
 * Holds one string taken in at construction; text, bytes and size all read that buffer, with no
 * conversion or encoding check.
 */
#pragma once
// Text and raw bytes, returned as stored.
#include <string>
#include <string_view>

#include "engine/content/Asset.h"
#include "engine/content/ClassIds.h"

namespace engine {

class TextAsset : public Asset {
public:
    static constexpr int kClassId = ClassId::TextAsset;
    explicit TextAsset(std::string data = {}) : data_(std::move(data)) {}
    int classId() const override { return kClassId; }
    const std::string& text() const { return data_; }
    // The view points into this asset and must not outlive it.
    std::string_view bytes() const { return data_; }
    size_t size() const { return data_.size(); }

private:
    std::string data_;
};

}  // namespace engine
