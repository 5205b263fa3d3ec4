#pragma once
// An asset kept as the JSON text it was built from; object templates and scenes become live objects through a
// reader registered for their class id (AssetReaders), which reads this text.
#include <string>

#include "engine/content/Asset.h"

namespace engine {

class JsonAsset : public Asset {
public:
    explicit JsonAsset(std::string json = {}) : json_(std::move(json)) {}
    const std::string& json() const { return json_; }

private:
    std::string json_;
};

}  // namespace engine
