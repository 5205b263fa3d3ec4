/*
 * Answers host-name queries through the system resolver, unless a process-wide override is set.
 * The mutex guards only the override and is released before the lookup, so a slow resolver blocks
 * no other caller.
 */
#include "engine/core/Dns.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;
std::optional<std::vector<std::string>> g_override;
}  // namespace

std::string Dns::GetHostName() {
    char name[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends a truncated
    // name.
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::vector<std::string> Dns::GetHostAddresses(const std::string& host) {
    {
        std::lock_guard lock(g_mutex);
        if (g_override) return *g_override;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Fixing the socket type keeps the resolver from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> out;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return out;
    for (addrinfo* a = found; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* where = nullptr;
        if (a->ai_family == AF_INET) where = &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
        else if (a->ai_family == AF_INET6) where = &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr;
        if (where && inet_ntop(a->ai_family, where, text, sizeof text)) out.emplace_back(text);
    }
    freeaddrinfo(found);
    return out;
}

void Dns::SetAddressesForTests(std::optional<std::vector<std::string>> addresses) {
    std::lock_guard lock(g_mutex);
    // Passing nullopt brings the system lookup back; an empty list instead makes every lookup find
    // nothing.
    g_override = std::move(addresses);
}

}  // namespace engine
