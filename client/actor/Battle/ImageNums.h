#pragma once
// A set of ten digit sprite names, indexed by digit value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KrelGame::Battle {

class ImageNums {
public:
    static constexpr int32_t kDigits = 10;

    ImageNums() : spriteNames(kDigits) {}
    explicit ImageNums(std::vector<std::string> names) : spriteNames(std::move(names)) {}

    // A set from the names when there are any, else ten empty names.
    static std::shared_ptr<ImageNums> NewInst(const std::vector<std::string>& nums);
    // Out-of-range indexes are ignored.
    void SetNumSprite(int32_t idx, const std::string& spriteName);
    bool Equals(const ImageNums* other) const;
    int32_t GetHashCode() const;

    std::vector<std::string> spriteNames;
};

}  // namespace KrelGame::Battle
