// Every branch store of a settings file (those Branches= lists, or the design's three) behind an emulated wide-area
// link of its own, the central store direct: starts a relay (the tests' TLinkRelay) on each branch's own address,
// writes into <folder> two settings files that reach the stores through them, links-off.ini (Compress=off
// everywhere) and links-on.ini (Compress=on for the branches), prints their folder once they are there, and holds
// the links until it is told to end (SIGTERM or SIGINT).
//
//   link_stores <stores.ini> <folder> [round trip ms, 40 by default] [rate Mbit/s each way, 10 by default]

#include "stores/StoreSettings.h"
#include "stores/Stores.h"
#include "support/LinkRelay.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& Items) {
    std::string text;
    for (const auto& item : Items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

// A store's section as the program reads it; the test stores take plain connections.
void WriteStore(std::ostream& Out, const std::string& Section, const TStoreSetting& Setting, bool Compress) {
    Out << "[" << Section << "]\nServer=" << Setting.Server << "\nPassword=" << Setting.Password
        << "\nUser=" << Setting.User << "\nPort=" << Setting.Port << "\nCompress=" << (Compress ? "on" : "off") << "\n";
    if (!Setting.Database.empty()) Out << "Database=" << Setting.Database << "\n";
    if (!Setting.Name.empty()) Out << "Name=" << Setting.Name << "\n";
}

// The settings with the branches' compression as asked; the central store is never compressed, being direct.
void Write(const fs::path& File, const TStoreSettings& Settings, bool Compress) {
    const fs::path draft = File.string() + ".draft";
    {
        std::ofstream out(draft);
        out << "[Stores]\nDatabase=" << Settings.Database << "\n";
        if (!Settings.Branches.empty()) out << "Branches=" << Joined(Settings.Branches) << "\n";
        WriteStore(out, "Central", Settings.Central, false);
        const TStockBranches branches = BranchesOf(Settings);
        for (const auto& branch : branches.Columns())
            WriteStore(out, branch.Section, Settings.Branch(branch.Section), Compress);
        if (!out) throw std::runtime_error("cannot write " + draft.string());
    }
    if (::chmod(draft.c_str(), 0600) != 0) throw std::runtime_error("cannot restrict " + draft.string());
    fs::rename(draft, File);
}

void Run(const fs::path& SettingsFile, const fs::path& Folder, TLink Link) {
    TStoreSettings settings = LoadStoreSettings(SettingsFile);
    std::vector<std::unique_ptr<TLinkRelay>> relays;
    const TStockBranches branches = BranchesOf(settings);
    for (const auto& branch : branches.Columns()) {
        TStoreSetting& setting = settings.Branch(branch.Section);
        relays.push_back(std::make_unique<TLinkRelay>(setting.Server, setting.Port, setting.Server, Link));
        setting.Port = relays.back()->Port();
    }
    fs::create_directories(Folder);
    Write(Folder / "links-off.ini", settings, false);
    Write(Folder / "links-on.ini", settings, true);
    std::printf("%s\n", Folder.c_str());
    std::fflush(stdout);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    int signal = 0;
    sigwait(&ending, &signal);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s <stores.ini> <folder> [round trip ms] [rate Mbit/s]\n", argv[0]);
        return 2;
    }
    // Blocked before any relay's thread starts, so that only sigwait takes them.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    try {
        const TLink link{std::chrono::milliseconds(argc > 3 ? std::stol(argv[3]) : 40),
                         (argc > 4 ? std::stoll(argv[4]) : 10) * 1'000'000};
        Run(argv[1], argv[2], link);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
