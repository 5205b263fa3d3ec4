#pragma once
// Assets named by the configuration holder template. Its load, which needs the
// facade's synchronous template load and the single-asset holder, is not here
// yet; nothing calls it.
#include <cstdint>
#include <memory>

#include "client/startup/Client/ConfigurableEnum.h"

class ConfigFacade {
public:
    static inline ConfigurableEnum ModelNodeName;

    // Serves nothing for any index.
    template <class T>
    static std::shared_ptr<T> GetAsset(int32_t) {
        return nullptr;
    }
};
