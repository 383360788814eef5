#pragma once

#include "platform/sysutils/FileDescriptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <vector>

// A TCP listener on 127.0.0.1 that never accepts: the kernel completes the connections it has room for, and
// nothing is ever sent on them.
class TSilentListener {
public:
    explicit TSilentListener(int Backlog) : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(socket_.Get(), Backlog) != 0 ||
            getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
    }
    int Port() const { return port_; }
    // The listening socket: readable once a connection waits in its queue.
    int Descriptor() const { return socket_.Get(); }

    // Connects until the queue is full, so that the kernel drops the next connection's SYN.
    void FillQueue() {
        for (;;) {
            auto client =
                std::make_unique<TFileDescriptor>(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(port_));
            // In progress at once; poll tells whether the kernel completed it.
            (void)connect(client->Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd watched{client->Get(), POLLOUT, 0};
            const bool connected = poll(&watched, 1, 300) == 1;
            clients_.push_back(std::move(client));
            if (!connected) return;
        }
    }

private:
    TFileDescriptor socket_;
    int port_ = 0;
    std::vector<std::unique_ptr<TFileDescriptor>> clients_;
};
