// The three branch stores behind emulated wide-area links, the central store direct: starts a relay (the tests'
// TLinkRelay) on each branch's own address, writes into <folder> two settings files that reach the stores through
// them, links-off.ini (Compress=off everywhere) and links-on.ini (Compress=on for the branches), prints their
// folder once they are there, and holds the links until it is told to end (SIGTERM or SIGINT).
//
//   link_stores <stores.ini> <folder> [round trip ms, 40 by default] [rate Mbit/s each way, 10 by default]

#include "stores/StoreSettings.h"
#include "support/LinkRelay.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TSection {
    const char* Name;
    TStoreSetting TStoreSettings::*Setting;
    bool Branch;
};

constexpr TSection sections[] = {{"Central", &TStoreSettings::Central, false},
                                 {"Juazeiro", &TStoreSettings::Juazeiro, true},
                                 {"Crato", &TStoreSettings::Crato, true},
                                 {"SaoPedro", &TStoreSettings::SaoPedro, true}};

// A settings file as the program reads it; the test stores take plain connections.
void Write(const fs::path& File, const TStoreSettings& Settings, bool Compress) {
    const fs::path draft = File.string() + ".draft";
    {
        std::ofstream out(draft);
        out << "[Stores]\nDatabase=" << Settings.Database << "\n";
        for (const auto& section : sections) {
            const TStoreSetting& setting = Settings.*(section.Setting);
            out << "[" << section.Name << "]\nServer=" << setting.Server << "\nPassword=" << setting.Password
                << "\nUser=" << setting.User << "\nPort=" << setting.Port
                << "\nCompress=" << (Compress && section.Branch ? "on" : "off") << "\n";
        }
        if (!out) throw std::runtime_error("cannot write " + draft.string());
    }
    if (::chmod(draft.c_str(), 0600) != 0) throw std::runtime_error("cannot restrict " + draft.string());
    fs::rename(draft, File);
}

void Run(const fs::path& SettingsFile, const fs::path& Folder, TLink Link) {
    TStoreSettings settings = LoadStoreSettings(SettingsFile);
    std::vector<std::unique_ptr<TLinkRelay>> relays;
    for (const auto& section : sections) {
        TStoreSetting& setting = settings.*(section.Setting);
        if (!section.Branch) continue;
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
