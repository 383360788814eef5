#pragma once

#include "stock/StockRefresh.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

// One line per refresh for whoever supports the shop, appended to RefreshLogPath():
//
//   2026-12-14T06:30:04-03:00 3.2 s; 2841 produtos; Juazeiro lida 0.9 s 2790 linhas; Crato não lida 0.0 s: Can't ...
//
// the end in local time with its offset, the length, the products, then each store as the run took it: read or
// not, the time its read took, its rows or the first line of its failure. A run that failed ends with "interrompida:"
// and its failure's first line. Nothing of the settings goes in, so never a password.
std::string RefreshLogLine(const TRefreshRecord& Record, std::chrono::system_clock::time_point End,
                           std::chrono::milliseconds Length);

// $XDG_STATE_HOME/oskavet/refresh.log, ~/.local/state/oskavet/refresh.log when it is not set.
std::filesystem::path RefreshLogPath();

// The log file, kept to about Limit bytes: past it the file becomes refresh.log.1 (replacing the older copy).
class TRefreshLog {
public:
    explicit TRefreshLog(std::filesystem::path Path = RefreshLogPath(), std::uintmax_t Limit = 1 << 20);

    // Appends the line. A log that cannot be written never stops a refresh: the first failure of this object is
    // told on standard error, the later ones are not.
    void Append(const std::string& Line);

private:
    void Write(const std::string& Line);

    std::filesystem::path path_;
    std::uintmax_t limit_;
    bool warned_ = false;
};

// RefreshStock, with its line appended to Log however the run ends.
void RefreshStockLogged(TStockTables& Tables, const TStockQueries& Queries, TStockRefreshHost& Host, TRefreshLog& Log);
