// How deep the client library's non-blocking calls reach into the stack they run on: a login (with TLS when the
// settings ask for it), "SET NAMES" and a statement whose rows are all read, on a stack of a size no other memory of
// the process has. The stack is mapped fresh, so only the pages the calls touched are in memory: the lowest of them
// tells the depth. Prints the depth in KiB, to size the stack the program gives the library.
//
//   async_stack_depth <stores.ini> <Central|Juazeiro|Crato|SaoPedro>

#include "stores/StoreSettings.h"

#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t stackSize = 1024 * 1024 + 3 * 4096;

// Carries a non-blocking call to its end with a plain poll.
template <class TContinue> void Complete(MYSQL* Handle, int Status, TContinue Continue) {
    while (Status != 0) {
        pollfd watched{mysql_get_socket(Handle), 0, 0};
        if ((Status & MYSQL_WAIT_READ) != 0) watched.events |= POLLIN;
        if ((Status & MYSQL_WAIT_WRITE) != 0) watched.events |= POLLOUT;
        const int timeout =
            (Status & MYSQL_WAIT_TIMEOUT) != 0 ? static_cast<int>(mysql_get_timeout_value_ms(Handle)) : -1;
        const int ready = poll(&watched, 1, timeout);
        int answered = 0;
        if (ready == 0) answered = MYSQL_WAIT_TIMEOUT;
        if ((watched.revents & (POLLIN | POLLERR | POLLHUP)) != 0) answered |= MYSQL_WAIT_READ;
        if ((watched.revents & POLLOUT) != 0) answered |= MYSQL_WAIT_WRITE;
        Status = Continue(answered);
    }
}

const TStoreSetting& Store(const TStoreSettings& Settings, const std::string& Name) {
    if (Name == "Central") return Settings.Central;
    if (Name == "Juazeiro") return Settings.Juazeiro;
    if (Name == "Crato") return Settings.Crato;
    if (Name == "SaoPedro") return Settings.SaoPedro;
    throw std::invalid_argument("no store " + Name);
}

void Run(MYSQL* Handle, const TStoreSettings& Settings, const TStoreSetting& Setting) {
    const size_t stack = stackSize;
    mysql_optionsv(Handle, MYSQL_OPT_NONBLOCK, &stack);
    mysql_optionsv(Handle, MYSQL_SET_CHARSET_NAME, "latin1");
    if (Setting.Tls == TStoreTls::Verify) {
        const my_bool on = 1;
        mysql_optionsv(Handle, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(Handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        if (!Setting.TlsCa.empty()) mysql_optionsv(Handle, MYSQL_OPT_SSL_CA, Setting.TlsCa.c_str());
    }
    MYSQL* connected = nullptr;
    Complete(Handle,
             mysql_real_connect_start(&connected, Handle, Setting.Server.c_str(), "root", Setting.Password.c_str(),
                                      Settings.Database.c_str(), static_cast<unsigned>(Setting.Port), nullptr, 0),
             [&](int Ready) { return mysql_real_connect_cont(&connected, Handle, Ready); });
    if (!connected) throw std::runtime_error(mysql_error(Handle));
    int failed = 0;
    const std::string sql = "select seq from seq_1_to_100000";
    Complete(Handle, mysql_real_query_start(&failed, Handle, sql.data(), sql.size()),
             [&](int Ready) { return mysql_real_query_cont(&failed, Handle, Ready); });
    if (failed != 0) throw std::runtime_error(mysql_error(Handle));
    MYSQL_RES* result = mysql_use_result(Handle);
    for (;;) {
        MYSQL_ROW row = nullptr;
        Complete(Handle, mysql_fetch_row_start(&row, result),
                 [&](int Ready) { return mysql_fetch_row_cont(&row, result, Ready); });
        if (!row) break;
    }
    mysql_free_result(result);
}

// The mapping malloc made for the library's stack: the only one of that size.
std::pair<uintptr_t, uintptr_t> StackMapping() {
    const size_t mapped = (stackSize + 16 + 4095) / 4096 * 4096;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        uintptr_t start = 0;
        uintptr_t end = 0;
        char dash = 0;
        fields >> std::hex >> start >> dash >> end;
        if (end - start == mapped) return {start, end};
    }
    throw std::runtime_error("the library's stack was not found among the mappings");
}

size_t DeepestUse(std::pair<uintptr_t, uintptr_t> Mapping) {
    const size_t pages = (Mapping.second - Mapping.first) / 4096;
    std::vector<unsigned char> resident(pages);
    if (mincore(reinterpret_cast<void*>(Mapping.first), Mapping.second - Mapping.first, resident.data()) != 0)
        throw std::runtime_error("mincore");
    // The first page holds malloc's own header; the stack grows down from the top.
    for (size_t page = 1; page < pages; ++page)
        if (resident[page] & 1) return Mapping.second - (Mapping.first + page * 4096);
    return 0;
}

} // namespace

int main(int Count, char** Arguments) {
    if (Count != 3) {
        std::fprintf(stderr, "usage: async_stack_depth <stores.ini> <store>\n");
        return 2;
    }
    try {
        mysql_library_init(0, nullptr, nullptr);
        const auto settings = LoadStoreSettings(Arguments[1]);
        MYSQL* handle = mysql_init(nullptr);
        Run(handle, settings, Store(settings, Arguments[2]));
        const auto depth = DeepestUse(StackMapping());
        mysql_close(handle);
        std::printf("deepest use of the library's stack: %zu KiB of %zu KiB\n", depth / 1024, stackSize / 1024);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
