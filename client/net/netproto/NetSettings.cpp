/*
 * Loads the transport key from a JSON settings file and keeps it in one process-wide cache guarded
 * by a mutex. The first request for the key reads the packaged file; an explicit load replaces the
 * cached value, and a reset empties the cache so that the next request reads the packaged file
 * again. Content that cannot be used is logged and ends as an empty key, not as an exception.
 */
#include "client/net/netproto/NetSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace KrelGame::Network {
namespace {

std::mutex g_mutex;
// No value means "not read yet"; an empty vector is a cached result, so a missing file is not
// looked for again on each call.
std::optional<std::vector<uint8_t>> g_key;

// "1aF0" gives the bytes 0x1A and 0xF0; "abc" has an odd length and gives none; an empty text
// gives an empty vector, not none.
std::optional<std::vector<uint8_t>> ParseHex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return out;
}

std::vector<uint8_t> Read(const std::string& path, bool logMissing) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (logMissing) engine::Log::Error("[NetSettings]cannot read " + path);
        return {};
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("[NetSettings]not a JSON object: " + path);
        return {};
    }
    auto it = doc.find("transportKey");
    if (it == doc.end()) return {};
    if (!it->is_string()) {
        engine::Log::Error("[NetSettings]transportKey is not a text");
        return {};
    }
    auto key = ParseHex(it->get<std::string>());
    if (!key) {
        engine::Log::Error("[NetSettings]transportKey is not hexadecimal");
        return {};
    }
    return *key;
}

}  // namespace

std::vector<uint8_t> NetSettings::TransportKey() {
    std::lock_guard lock(g_mutex);
    if (!g_key) g_key = Read(engine::Application::streamingAssetsPath() + "/net_settings.json", false);
    return *g_key;
}

bool NetSettings::Load(const std::string& path) {
    std::ifstream probe(path);
    if (!probe) return false;
    auto key = Read(path, true);
    std::lock_guard lock(g_mutex);
    g_key = key;
    return true;
}

void NetSettings::ResetForTests() {
    std::lock_guard lock(g_mutex);
    g_key.reset();
}

}  // namespace KrelGame::Network
