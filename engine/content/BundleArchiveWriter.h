#pragma once
// Writes the bundle container described in BundleArchive.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BundleArchiveWriter {
public:
    explicit BundleArchiveWriter(std::string bundleName) : name_(std::move(bundleName)) {}

    void SetHoldsScenes(bool scenes) { scenes_ = scenes; }
    // Returns the new entry's index; `parent` is the index of its main asset for sub-assets, -1 otherwise.
    int32_t Add(std::string name, int32_t classId, std::vector<uint8_t> bytes, int32_t parent = -1);
    int32_t Add(std::string name, int32_t classId, std::string_view bytes, int32_t parent = -1);

    std::vector<uint8_t> ToBytes() const;
    // Written to a temporary file renamed into place; false with `error` on failure.
    bool WriteFile(const std::string& path, std::string& error) const;

private:
    struct Item {
        std::string name;
        int32_t classId;
        int32_t parent;
        std::vector<uint8_t> bytes;
    };
    std::string name_;
    bool scenes_ = false;
    std::vector<Item> items_;
};

// Writes bytes to `path` through a temporary file in the same folder and a rename.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace engine
