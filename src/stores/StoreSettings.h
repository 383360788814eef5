#pragma once

#include "platform/sysutils/Exceptions.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The deployment settings of the four store connections, read from stores.ini:
//
//   [Stores]
//   Database=oskavet
//   [Central]
//   Server=192.168.0.10
//   Password=...
//   [Juazeiro] ... [Crato] ... [SaoPedro] (each with Server and Password)
//
// A store's section may also hold Port= (1 to 65535, 3306 when absent) and, for an encrypted connection,
// Tls=verify with TlsCa= (the authority's certificates, PEM; the system's when absent or empty) and TlsCert= with
// TlsKey= (a client certificate and its key, both or neither). A relative file name is taken from the folder of
// stores.ini. User= names the account every store is read as ([Stores]) or one store is read as (its section);
// root when absent, never empty. ReadTimeout= (seconds, 1 to 3600, 60 when absent) is how long a store may send nothing
// in the middle of a statement before its connection is taken for lost. Compress=on asks the store for the
// compressed protocol (off when absent): worth it for a store behind a slow wide-area link, a waste of processor
// time on the office's network.
//
// The branches are the design's three, [Juazeiro], [Crato] and [SaoPedro], unless Branches= in [Stores] lists the
// branch sections in the order of their columns (Branches=Crato,Juazeiro,SaoPedro,Barbalha,Iguatu), from one to
// MaxBranches, each once; then every listed section must be in the file, and a store section it does not list (but
// [Central]) must not. A branch's Name= is what its column, boxes, marks and log call it: its name of today for the
// design's three, the section's name for another, when absent; a name has one to MaxBranchName characters, and no two
// branches have names that differ only in case or accents. Database= in a store's section names that store's
// database, over the one of [Stores].
//
// The file holds passwords, so it must belong to the user or root and be hidden from other users; so must a
// client key.

enum class TStoreTls {
    Off,   // no TLS option at all, as the stores were always reached
    Verify // encrypted, with the server's certificate checked against TlsCa and the host; never plain
};

struct TStoreSetting {
    std::string Server; // empty: localhost
    std::string Password;
    std::string User = "root"; // the store's own User=, else [Stores] User=, else root
    int Port = 3306;
    int ReadTimeout = 60; // seconds
    TStoreTls Tls = TStoreTls::Off;
    bool Compress = false;
    std::filesystem::path TlsCa{}, TlsCert{}, TlsKey{}; // empty: none
    std::string Database{};                             // the store's own Database=; empty: the one of [Stores]
    std::string Name{};                                 // a branch's Name=; empty: its name of today, or its section's
};

// The most branches a file may list.
inline constexpr size_t MaxBranches = 16;
// The longest name a branch may have, in characters.
inline constexpr size_t MaxBranchName = 30;

struct TStoreSettings {
    std::string Database;
    // The design's sections; a branch among them that Branches= leaves out is not read.
    TStoreSetting Central, Juazeiro, Crato, SaoPedro;
    // The branch sections Branches= lists, in its order; empty when the file has no Branches= (the design's three).
    std::vector<std::string> Branches{};
    // The listed sections other than the design's three, by section.
    std::map<std::string, TStoreSetting, std::less<>> Added{};

    // The setting of branch section Section: the design's member or the added one.
    const TStoreSetting& Branch(std::string_view Section) const;
    TStoreSetting& Branch(std::string_view Section);
    // The database the store of Setting reads: its own, else the one of [Stores].
    const std::string& DatabaseOf(const TStoreSetting& Setting) const {
        return Setting.Database.empty() ? Database : Setting.Database;
    }
};

// A settings file that is missing, unsafe or malformed. The message names the file and the fix, never a password.
class ESettingsError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const override { return "ESettingsError"; }
};

// The first of $XDG_CONFIG_HOME/oskavet/stores.ini (default ~/.config/oskavet/stores.ini) and
// /etc/oskavet/stores.ini that exists; raises ESettingsError when none does.
std::filesystem::path FindStoreSettings();

TStoreSettings LoadStoreSettings(const std::filesystem::path& FileName);
