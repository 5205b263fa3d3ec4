#pragma once
// The RC4 stream cipher; the state runs on across calls.
#include <cstddef>
#include <cstdint>

namespace KrelGame::Network {

class RC4 {
public:
    struct KEY {
        uint8_t state[256];
        int32_t x = 0;
        int32_t y = 0;
    };

    RC4();
    // Throws std::invalid_argument for an empty key.
    void SetKey(const uint8_t* key, size_t length);
    // XORs the data with the next keystream bytes, in place.
    void Process(uint8_t* data, size_t length);

private:
    KEY _key;
};

}  // namespace KrelGame::Network
