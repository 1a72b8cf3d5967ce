// Where the radio is, as the user writes it; no Hamlib here, so every back end has it.
#include "Funkgeraet.h"

#include <cstdlib>

namespace radio {

bool leseHostPort(const std::string& text, std::string& host, int& port, int standardPort) {
    std::string h, p;
    bool mitPort = false;
    if (!text.empty() && text.front() == '[') {  // an IPv6 address, bracketed
        const auto zu = text.find(']');
        if (zu == std::string::npos) return false;
        h = text.substr(1, zu - 1);
        const std::string rest = text.substr(zu + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        mitPort = !rest.empty();
        if (mitPort) p = rest.substr(1);
    } else {
        const auto doppel = text.find(':');
        if (doppel != text.rfind(':')) return false;  // a bare IPv6 address: bracket it
        mitPort = doppel != std::string::npos;
        h = text.substr(0, doppel);
        if (mitPort) p = text.substr(doppel + 1);
    }
    if (h.empty() || h.find_first_of(" \t/[]") != std::string::npos) return false;
    int n = standardPort;
    if (mitPort) {
        if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
        n = std::atoi(p.c_str());
        if (n < 1 || n > 65535) return false;
    }
    host = h;
    port = n;
    return true;
}

std::string hostPortText(const std::string& host, int port) {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace radio
