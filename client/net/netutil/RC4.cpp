/*
 * Derives a byte permutation from a key and XORs data with the stream drawn from it, so the same
 * operation encrypts and decrypts. Both ends must process the same bytes in the same order.
 */
#include "client/net/netutil/RC4.h"

#include <stdexcept>
#include <utility>

namespace KrelGame::Network {

RC4::RC4() {
    for (int i = 0; i < 256; ++i) _key.state[i] = uint8_t(i);
}

void RC4::SetKey(const uint8_t* key, size_t length) {
    if (key == nullptr || length == 0) throw std::invalid_argument("RC4 key must not be empty");
    // Starting from the identity again makes the result independent of any earlier key.
    for (int i = 0; i < 256; ++i) _key.state[i] = uint8_t(i);
    _key.x = 0;
    _key.y = 0;
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = uint8_t(j + _key.state[i] + key[size_t(i) % length]);
        std::swap(_key.state[i], _key.state[j]);
    }
}

void RC4::Process(uint8_t* data, size_t length) {
    uint8_t x = uint8_t(_key.x);
    uint8_t y = uint8_t(_key.y);
    uint8_t* s = _key.state;
    for (size_t n = 0; n < length; ++n) {
        // The 8-bit type does the wrap: 255 + 1 gives 0.
        x = uint8_t(x + 1);
        y = uint8_t(y + s[x]);
        std::swap(s[x], s[y]);
        data[n] ^= s[uint8_t(s[x] + s[y])];
    }
    _key.x = x;
    _key.y = y;
}

}  // namespace KrelGame::Network
