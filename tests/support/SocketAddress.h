#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <stdexcept>
#include <string>

// An IPv4 address and port as the socket calls take them; Host is dotted, never a name.
inline sockaddr_in SocketAddress(const std::string& Host, int Port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Port));
    if (inet_pton(AF_INET, Host.c_str(), &address.sin_addr) != 1)
        throw std::invalid_argument("not an address: " + Host);
    return address;
}
