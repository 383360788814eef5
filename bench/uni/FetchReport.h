#pragma once

// What plain_fetch and uni_fetch share: the statements of a stock refresh and the report of a run.

#include "stores/StoreSettings.h"
#include "stores/StoreStatements.h"
#include "stores/Stores.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

struct TStoreStatement {
    std::string Name; // the refresh's query: qryProdutos, qryJuazeiro, qry<section> of an added branch
    TStoreSetting Store;
    std::string Database;
    std::vector<std::string> Lines;
};

// The central store's statement, then every branch's in the order a refresh opens them: for the design's file
// qryJuazeiro, qryCrato and qrySaoPedro, as the reports always listed them.
inline std::vector<TStoreStatement> StoreStatements(const TStoreSettings& Settings) {
    std::vector<TStoreStatement> statements{
        {"qryProdutos", Settings.Central, Settings.DatabaseOf(Settings.Central), ProductStatement}};
    const TStockBranches branches = BranchesOf(Settings);
    for (const size_t index : branches.OpenOrder()) {
        const std::string& section = branches.Columns()[index].Section;
        const TStoreSetting& store = Settings.Branch(section);
        statements.push_back({"qry" + section, store, Settings.DatabaseOf(store), BranchStatement});
    }
    return statements;
}

inline std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string text;
    for (size_t i = 0; i < Lines.size(); ++i)
        text += (i > 0 ? "\n" : "") + Lines[i];
    return text;
}

inline int Usage(const char* Program) {
    std::fprintf(stderr, "usage: %s <stores.ini>\n", Program);
    return 2;
}

// Times each statement from sending it to holding all its rows (open) and then through reading every field
// (read); at the end prints both per statement, their sums and the process's peak resident memory.
class TFetchReport {
public:
    void Start(const std::string& Name) {
        lines_.push_back({Name, 0, 0, 0});
        mark_ = Clock::now();
    }
    void Opened(unsigned long long Rows) {
        lines_.back().rows = Rows;
        lines_.back().openMs = Lap();
    }
    void Read() { lines_.back().readMs = Lap(); }
    // Keeps the reading of a value from being optimised away.
    void Consume(unsigned long long Value) { sink_ += Value; }

    void Print() const {
        double open = 0, read = 0;
        for (const auto& line : lines_) {
            std::printf("%-12s rows=%llu open_ms=%.1f read_ms=%.1f\n", line.name.c_str(), line.rows, line.openMs,
                        line.readMs);
            open += line.openMs;
            read += line.readMs;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("total        open_ms=%.1f read_ms=%.1f peak_rss_kb=%ld check=%llu\n", open, read, usage.ru_maxrss,
                    sink_);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct TLine {
        std::string name;
        unsigned long long rows;
        double openMs, readMs;
    };
    double Lap() {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - mark_).count();
        mark_ = now;
        return ms;
    }

    std::vector<TLine> lines_;
    Clock::time_point mark_;
    unsigned long long sink_ = 0;
};
