/*
 * Sends real TCP traffic on loopback through a TLinkRelay to an echo server in the same process,
 * then checks the bytes, the time they took and how the connection ended. The echoing tests share
 * one path: the server listens on a port of its own, the relay is built on that port, and a client
 * sends to the relay, closes its sending half and reads to the end. That half-close passes through
 * the relay to the server, whose own close passes back, so the end of an echo is seen on the
 * socket and not by counting bytes.
 */
#include "support/LinkRelay.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

const std::string loopback = "127.0.0.1";

sockaddr_in Address(int Port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Port));
    inet_pton(AF_INET, loopback.c_str(), &address.sin_addr);
    return address;
}

// The far end of the link: it sends back whatever it receives, and closes once its client has.
class TEchoServer {
public:
    TEchoServer() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // Port 0 has the kernel choose a free port; getsockname then writes the chosen one over
        // address.
        sockaddr_in address = Address(0);
        socklen_t size = sizeof address;
        if (bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_.Get(), 4) != 0 ||
            getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::jthread([this](const std::stop_token& Stop) { Serve(Stop); });
    }
    int Port() const { return port_; }

private:
    // Takes a single connection and returns at its end, which closes the client's socket. Each
    // poll waits at most 50 ms, so a stop is noticed soon even when nobody connects or sends.
    void Serve(const std::stop_token& Stop) {
        pollfd watched{listener_.Get(), POLLIN, 0};
        while (!Stop.stop_requested() && poll(&watched, 1, 50) <= 0) {
        }
        if (Stop.stop_requested()) return;
        TFileDescriptor client(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        std::vector<char> buffer(std::size_t{64} * 1024);
        while (!Stop.stop_requested()) {
            pollfd readable{client.Get(), POLLIN, 0};
            if (poll(&readable, 1, 50) <= 0) continue;
            const ssize_t got = recv(client.Get(), buffer.data(), buffer.size(), 0);
            // A got of 0 is the client's half-close. The socket blocks, so a slow reader holds
            // this send back instead of cutting it short.
            if (got <= 0 || send(client.Get(), buffer.data(), static_cast<size_t>(got), MSG_NOSIGNAL) != got) return;
        }
    }

    TFileDescriptor listener_;
    int port_ = 0;
    // Declared after listener_, so it is destroyed first: the thread is stopped and joined while
    // its socket is still open.
    std::jthread thread_;
};

TFileDescriptor ConnectTo(int Port) {
    TFileDescriptor client(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Address(Port);
    if (connect(client.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect");
    return client;
}

// Everything the peer sends until it closes, waiting at most ten seconds.
std::string ReadToEnd(int Socket) {
    std::string received;
    char buffer[64 * 1024];
    // The short polls below let this limit be checked even when the peer stays silent.
    const auto deadline = steady_clock::now() + seconds(10);
    while (steady_clock::now() < deadline) {
        pollfd readable{Socket, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) continue;
        const ssize_t got = recv(Socket, buffer, sizeof buffer, 0);
        // An error ends the reading as a close does: a peer that closes with unread bytes may
        // reset the connection.
        if (got <= 0) return received;
        received.append(buffer, static_cast<size_t>(got));
    }
    ADD_FAILURE() << "the peer never closed the connection";
    return received;
}

// Sends Text through the relay to the echo server and back, then closes its side; the time until the echo ended.
steady_clock::duration EchoThrough(const TLinkRelay& Relay, const std::string& Text, std::string& Echoed) {
    const TFileDescriptor client = ConnectTo(Relay.Port());
    const auto start = steady_clock::now();
    std::size_t sent = 0;
    std::string echoed;
    // Sent in pieces while the echo is read, so that neither end waits for the other's buffers.
    while (sent < Text.size()) {
        const ssize_t wrote = send(client.Get(), Text.data() + sent, Text.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (wrote > 0) sent += static_cast<size_t>(wrote);
        char buffer[64 * 1024];
        const ssize_t got = recv(client.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) echoed.append(buffer, static_cast<size_t>(got));
        // Waits only when neither call moved a byte, so the loop does not spin; the poll's answer
        // is not needed, as both calls are simply tried again.
        if (wrote <= 0 && got <= 0) {
            pollfd ready{client.Get(), POLLIN | POLLOUT, 0};
            poll(&ready, 1, 100);
        }
    }
    // Closes the sending half only: the echo still on its way has to be read after it.
    shutdown(client.Get(), SHUT_WR);
    Echoed = echoed + ReadToEnd(client.Get());
    return steady_clock::now() - start;
}

TEST(LinkRelay, PassesEveryByteBothWaysAndTheEndOfTheConnection) {
    TEchoServer echo;
    TLinkRelay relay(loopback, echo.Port(), loopback, {milliseconds(10), 0});
    std::string text(300'000, '\0');
    // The values repeat every 251 bytes, which does not divide the relay's 16 KiB chunks, so two
    // full chunks swapped would change the text.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 7 % 251);
    std::string echoed;
    EchoThrough(relay, text, echoed);
    EXPECT_EQ(echoed, text);
    EXPECT_EQ(relay.Connections(), 1);
}

TEST(LinkRelay, AnAnswerTakesAtLeastTheRoundTrip) {
    TEchoServer echo;
    const milliseconds roundTrip(120);
    TLinkRelay relay(loopback, echo.Port(), loopback, {roundTrip, 0});
    std::string echoed;
    // The byte is held 60 ms on the way out and its echo 60 ms on the way back.
    const auto took = EchoThrough(relay, "x", echoed);
    EXPECT_EQ(echoed, "x");
    EXPECT_GE(took, roundTrip);
}

TEST(LinkRelay, EachDirectionCarriesAtMostItsRate) {
    TEchoServer echo;
    // 400,000 bytes are 3,200,000 bits, so one way takes at least 400 ms.
    const long long rate = 8'000'000; // bits per second: 1 MB/s
    TLinkRelay relay(loopback, echo.Port(), loopback, {milliseconds(0), rate});
    const std::string text(400'000, 'r');
    std::string echoed;
    const auto took = EchoThrough(relay, text, echoed);
    EXPECT_EQ(echoed.size(), text.size());
    // Both ways at once: the echo follows the text closely, so the whole takes a little more than one way.
    EXPECT_GE(took, milliseconds(static_cast<long long>(text.size()) * 8 * 1000 / rate))
        << duration<double>(took).count();
}

TEST(LinkRelay, AStoreThatCannotBeReachedClosesTheClientsConnection) {
    int unused = 0;
    {
        // Lives just long enough to yield a port on which nothing listens any more.
        TEchoServer gone;
        unused = gone.Port();
    }
    TLinkRelay relay(loopback, unused, loopback, {milliseconds(10), 0});
    const TFileDescriptor client = ConnectTo(relay.Port());
    EXPECT_EQ(ReadToEnd(client.Get()), "");
    // The relay counts a client before it tries the store, so the count is already 1 when the
    // close is seen.
    EXPECT_EQ(relay.Connections(), 1);
}

TEST(LinkRelay, GoesWithConnectionsOpenAndBytesOnTheWay) {
    TEchoServer echo;
    std::optional<TLinkRelay> relay;
    // 10,000 bytes are 80,000 bits, 80 seconds one way at this rate, and half the round trip adds
    // 10 more. The optional lets the test destroy the relay while the client is still connected.
    relay.emplace(loopback, echo.Port(), loopback, TLink{seconds(20), 1000});
    const TFileDescriptor client = ConnectTo(relay->Port());
    const std::string text(10'000, 'w');
    ASSERT_EQ(send(client.Get(), text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    // Nothing can have come back yet: the bytes take minutes at this rate.
    relay.reset();
    EXPECT_EQ(ReadToEnd(client.Get()), "");
}

} // namespace
