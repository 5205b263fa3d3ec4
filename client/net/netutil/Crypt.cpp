#include "client/net/netutil/Crypt.h"

#include <mutex>

namespace KrelGame::Network {

namespace {
std::mutex g_keyMutex;
std::vector<uint8_t> g_defaultKey;
}  // namespace

void Crypt::SetKey(const std::vector<uint8_t>& key) {
    _rc4_enc.SetKey(key.data(), key.size());
    _rc4_dec.SetKey(key.data(), key.size());
}

void Crypt::Encrypt(std::vector<uint8_t>& data) { _rc4_enc.Process(data.data(), data.size()); }

void Crypt::Decrpty(std::vector<uint8_t>& data) { _rc4_dec.Process(data.data(), data.size()); }

uint32_t Crypt::RotateLeft(uint32_t value, int bits) {
    bits &= 31;
    return bits == 0 ? value : (value << bits) | (value >> (32 - bits));
}

std::vector<uint8_t> Crypt::DefaultKey() {
    std::lock_guard lock(g_keyMutex);
    return g_defaultKey;
}

void Crypt::SetDefaultKey(std::vector<uint8_t> key) {
    std::lock_guard lock(g_keyMutex);
    g_defaultKey = std::move(key);
}

}  // namespace KrelGame::Network
