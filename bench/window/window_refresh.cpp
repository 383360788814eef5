// Two stock refreshes through the real window, with the toolkit's message processing between rows, against the
// test stores as they are loaded: prints for each its time, the process's peak memory and the longest gap between
// two firings of a 1-ms timer in the window's thread (how long the window went without handling its events), the
// first in the format of bench/stock/refresh_once. Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen).
//
//   window_refresh <stores.ini> [silent branches: 0, 1 (Juazeiro) or 3] [their connection time-out, s]
//
// A silent branch store is a listener of this program's own that takes the connection and never answers.

#include "GapMeter.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "window/uEstoque.h"

#include <QApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Listens on 127.0.0.1 and never accepts: the kernel completes the connections, and nothing is ever sent.
class TSilentStore {
public:
    TSilentStore() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket_, 16) != 0 ||
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
    }
    TSilentStore(const TSilentStore&) = delete;
    TSilentStore& operator=(const TSilentStore&) = delete;
    ~TSilentStore() { close(socket_); }

    void Serve(TUniConnection& Connection, int Timeout) const {
        Connection.Server = "127.0.0.1";
        Connection.Port = port_;
        Connection.ConnectionTimeout = Timeout;
    }

private:
    int socket_;
    int port_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s <stores.ini> [silent branches 0|1|3] [time-out s]\n", argv[0]);
        return 2;
    }
    const std::string settingsFile = argv[1];
    const int silentBranches = argc > 2 ? std::stoi(argv[2]) : 0;
    const int timeout = argc > 3 ? std::stoi(argv[3]) : 15;
    return RunApplication(argc, argv, [&] {
        SetFormatSettings({",", "."});
        TForm1 form(LoadStoreSettings(settingsFile));
        const TSilentStore silent;
        if (silentBranches >= 1) silent.Serve(form.Juazeiro, timeout);
        if (silentBranches >= 3) {
            silent.Serve(form.Crato, timeout);
            silent.Serve(form.SaoPedro, timeout);
        }
        // Every box a silent branch brings is answered at once, as a user at the screen would.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        answerer.start(1);
        form.show();
        Application->ProcessMessages();
        // The first refresh fills an empty window; the second replaces what the first left, as a user's next one
        // does.
        for (const char* line : {"refresh", "again"}) {
            const TGapMeter gaps;
            const auto start = std::chrono::steady_clock::now();
            form.Button1Click(form.Button1);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%-12s rows=%d refresh_ms=%.1f peak_rss_kb=%ld gap_ms=%.1f cost=%s sale=%s\n", line,
                        form.memEstoque.RecordCount(), ms, usage.ru_maxrss, gaps.LongestMs(),
                        form.Label3->Caption().c_str(), form.Label4->Caption().c_str());
        }
        return 0;
    });
}
