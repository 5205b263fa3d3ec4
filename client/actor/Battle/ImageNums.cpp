/*
 * Holds digit sprite names as a value that can be edited, compared and hashed by content.
 */
#include "client/actor/Battle/ImageNums.h"

#include <functional>

namespace KrelGame::Battle {

std::shared_ptr<ImageNums> ImageNums::NewInst(const std::vector<std::string>& nums) {
    if (nums.empty()) return std::make_shared<ImageNums>();
    return std::make_shared<ImageNums>(nums);
}

void ImageNums::SetNumSprite(int32_t idx, const std::string& spriteName) {
    // Checked against the real size, since a set built from a caller's list keeps that list's
    // length.
    if (idx < 0 || size_t(idx) >= spriteNames.size()) return;
    spriteNames[size_t(idx)] = spriteName;
}

bool ImageNums::Equals(const ImageNums* other) const {
    if (!other) return false;
    return spriteNames == other->spriteNames;
}

int32_t ImageNums::GetHashCode() const {
    uint32_t h = 17;
    // Unsigned arithmetic wraps on overflow, and equal name lists give equal hashes.
    for (const std::string& name : spriteNames) h = h * 31u + uint32_t(std::hash<std::string>{}(name));
    return int32_t(h);
}

}  // namespace KrelGame::Battle
