#pragma once
// Stream cipher of the prefixed transports: one RC4 state per direction.
#include <cstdint>
#include <vector>

#include "client/net/netutil/RC4.h"

namespace KrelGame::Network {

class Crypt {
public:
    void SetKey(const std::vector<uint8_t>& key);
    void Encrypt(std::vector<uint8_t>& data);
    void Decrpty(std::vector<uint8_t>& data);
    static uint32_t RotateLeft(uint32_t value, int bits);

    // The 8-byte key the connection hands every fresh transport. A setting
    // with no built-in value: empty until configured.
    static std::vector<uint8_t> DefaultKey();
    static void SetDefaultKey(std::vector<uint8_t> key);

private:
    RC4 _rc4_enc;
    RC4 _rc4_dec;
    uint32_t _enc_mask = 0xFFFFFFFFu;
    uint32_t _dec_mask = 0xFFFFFFFFu;
};

}  // namespace KrelGame::Network
