#pragma once

#include "platform/uni/TcpProbe.h"

#include <mysql.h>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

// Receives a statement's result as it arrives from the server: the column descriptions once, then every
// row as the server's text, one value per column (null pointer for null).
class TMySQLResultReader {
public:
    virtual void Columns(const MYSQL_FIELD* Fields, unsigned Count) = 0;
    virtual void Row(const MYSQL_ROW Values, const unsigned long* Lengths) = 0;

protected:
    ~TMySQLResultReader() = default;
};

// An encrypted connection's settings. Off, the connection sets no TLS option at all.
struct TUniTls {
    bool Verify = false;    // encrypted, with the server's certificate checked; never plain
    std::string CACertFile; // the authorities that may sign the server's certificate; empty: the system's
    std::string CertFile;   // a client certificate, with its key; empty: none
    std::string KeyFile;    // never shown in any message
};

// A connection to one store's MySQL database. It connects when its query first opens and stays connected
// until it is destroyed; a connection found broken by a statement is replaced at once by a new one.
// One thread at a time uses it. Connecting and running a statement can be given up from any thread through
// the stop token they are given: the wait ends at once, the connection is closed and EAbort raised.
class TUniConnection {
public:
    explicit TUniConnection(std::string Name);
    TUniConnection(const TUniConnection&) = delete;
    TUniConnection& operator=(const TUniConnection&) = delete;
    ~TUniConnection();

    const std::string& Name() const { return name_; }

    std::string ProviderName = "MySQL";
    std::string Server; // the host up to its first comma; empty means "localhost"
    int Port = 3306;    // 0 also means 3306
    std::string Username = "root";
    std::string Password; // never shown in any message
    std::string Database;
    bool LoginPrompt = false;   // no dialog exists below the window: the settings are always used as they are
    int ConnectionTimeout = 15; // seconds for the TCP connection and the login; 0: no limit
    TUniTls Tls;

    bool Connected() const { return handle_ != nullptr; }
    // Resolves the host, opens the TCP connection, logs in and sets the character set. Raises EUniError.
    void Connect(std::stop_token Stop = {});
    void Disconnect();

    // Runs a statement, connecting first when not connected, and hands its whole result to Reader (nothing
    // for a statement that gives no result set). Raises EMyError; when the connection broke, one new
    // connection is tried at once before raising.
    void ExecuteQuery(const std::string& Sql, TMySQLResultReader& Reader, std::stop_token Stop = {});

private:
    struct THandleCloser {
        void operator()(MYSQL* Handle) const { mysql_close(Handle); }
    };
    using THandle = std::unique_ptr<MYSQL, THandleCloser>;
    struct TClientError {
        unsigned Code;
        std::string Text;
        int SocketError; // errno right after the failing call; 0 when the socket reported none
    };

    std::string HostName() const;
    void Connect(const TStopSignal& Stop);
    void LogIn(const std::string& Host, const std::string& Address, const TDeadline& Deadline, const TStopSignal& Stop);
    std::optional<TClientError> Fetch(const std::string& Sql, TMySQLResultReader& Reader, const TStopSignal& Stop);
    [[noreturn]] void RaiseStatementError(const TClientError& Error, const TStopSignal& Stop);

    std::string name_;
    THandle handle_;
    std::jthread lookup_; // the last host name lookup, which may still run after a wait for it was given up
};
