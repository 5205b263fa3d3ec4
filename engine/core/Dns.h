#pragma once
// The operating system's host-name lookup. Tests may set the answer.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Dns {
public:
    static std::string GetHostName();
    // The host's IPv4 and IPv6 addresses as text, in the resolver's order; empty when it has none or the lookup fails.
    static std::vector<std::string> GetHostAddresses(const std::string& host);
    // Every lookup answers this from now on; none goes back to the system's.
    static void SetAddressesForTests(std::optional<std::vector<std::string>> addresses);
};

}  // namespace engine
