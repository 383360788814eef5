#include "stock/RefreshLog.h"

#include "platform/sysutils/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace {

// Seconds with one decimal and a point, whatever the user's number settings: the log is read by people and scripts
// of any locale.
std::string Seconds(std::chrono::milliseconds Length) {
    const long long tenths = (Length.count() + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// The local time with its offset from UTC, as ISO 8601 writes it: 2026-12-14T06:30:04-03:00.
std::string LocalTime(std::chrono::system_clock::time_point Time) {
    // tzset reads TZ again, so that the time is the machine's local time even after TZ changed.
    ::tzset();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(Time);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string result = text;
    result.insert(result.size() - 2, ":");
    return result;
}

std::string StoreText(const TStoreRead& Store) {
    std::string text = Store.Store + (Store.Read ? " lida " : " não lida ") + Seconds(Store.Time);
    if (Store.Read) return text + " " + std::to_string(Store.Rows) + " linhas";
    return text + ": " + Store.Error;
}

} // namespace

std::string RefreshLogLine(const TRefreshRecord& Record, std::chrono::system_clock::time_point End,
                           std::chrono::milliseconds Length) {
    std::string line = LocalTime(End) + " " + Seconds(Length) + "; " + std::to_string(Record.Products) + " produtos";
    for (const auto& store : Record.Stores)
        line += "; " + StoreText(store);
    if (!Record.Failure.empty()) line += "; interrompida: " + Record.Failure;
    // A reason never spans lines, but a server's text is not ours to trust.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line + "\n";
}

std::filesystem::path RefreshLogPath() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    if (stateHome && *stateHome) return std::filesystem::path(stateHome) / "oskavet" / "refresh.log";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".local" / "state" / "oskavet" / "refresh.log";
}

TRefreshLog::TRefreshLog(std::filesystem::path Path, std::uintmax_t Limit) : path_(std::move(Path)), limit_(Limit) {}

void TRefreshLog::Append(const std::string& Line) {
    try {
        Write(Line);
    } catch (const std::exception& failure) {
        if (warned_) return;
        warned_ = true;
        std::cerr << "Atenção: Não foi possível gravar o registro das atualizações " << path_.string() << ": "
                  << failure.what() << std::endl;
    }
}

void TRefreshLog::Write(const std::string& Line) {
    std::filesystem::create_directories(path_.parent_path());
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    if (!error && size + Line.size() > limit_) std::filesystem::rename(path_, path_.string() + ".1");
    // The log tells which stores failed and when: only its owner reads it.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    const ssize_t written = ::write(fd, Line.data(), Line.size());
    const int writeError = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(Line.size())) throw std::system_error(writeError, std::generic_category());
}

void RefreshStockLogged(TStockTables& Tables, const TStockQueries& Queries, TStockRefreshHost& Host, TRefreshLog& Log) {
    const auto start = std::chrono::steady_clock::now();
    TRefreshRecord record;
    const auto append = [&] {
        const auto length =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        Log.Append(RefreshLogLine(record, std::chrono::system_clock::now(), length));
    };
    try {
        RefreshStock(Tables, Queries, Host, record);
    } catch (const EAbort&) {
        record.Failure = "a janela foi fechada";
        append();
        throw;
    } catch (const std::exception& failure) {
        record.Failure = FailureReason(failure);
        append();
        throw;
    }
    append();
}
