#pragma once

#include "platform/sysutils/Exceptions.h"

#include <filesystem>
#include <string>

// The deployment settings of the four store connections, read from stores.ini:
//
//   [Stores]
//   Database=oskavet
//   [Central]
//   Server=192.168.0.10
//   Password=...
//   [Juazeiro] ... [Crato] ... [SaoPedro] (each with Server and Password)
//
// The file holds passwords, so it must belong to the user or root and be hidden from other users.

struct TStoreSetting {
    std::string Server; // empty: localhost
    std::string Password;
};

struct TStoreSettings {
    std::string Database;
    TStoreSetting Central, Juazeiro, Crato, SaoPedro;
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
