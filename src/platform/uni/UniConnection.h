#pragma once

#include "platform/uni/ReadActivity.h"
#include "platform/uni/TcpProbe.h"

#include <mysql.h>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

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
// the stop token they are given: the wait ends at once, wherever it is (in the TLS handshake too), the connection
// is closed and EAbort raised. Every wait has an end: the whole login is bounded by ConnectionTimeout, and a
// server that sends nothing for ReadTimeout in the middle of a statement is taken for a lost connection.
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
    bool LoginPrompt = false; // no dialog exists below the window: the settings are always used as they are
    int ConnectionTimeout =
        15;               // seconds for the name lookup, the TCP connection, the TLS handshake and the login; 0: none
    int ReadTimeout = 60; // seconds without a byte from the server in the middle of a statement; 0: no limit
    TUniTls Tls;
    bool Compress = false; // the compressed protocol: fewer bytes on a slow link, more processor time at both ends
    // Starts the lookup of a host name; the system's resolver unless a test stands in for it.
    TNameLookupStart LookupName = StartSystemLookup;

    bool Connected() const { return handle_ != nullptr; }
    // Resolves the host, opens the TCP connection, logs in and sets the character set. Raises EUniError.
    void Connect(std::stop_token Stop = {});
    void Disconnect();

    // Runs a statement, connecting first when not connected, and hands its whole result to Reader (nothing
    // for a statement that gives no result set). Raises EMyError; when the connection broke, one new
    // connection is tried at once before raising.
    // Activity, when given, is told of every wait on the server.
    void ExecuteQuery(const std::string& Sql, TMySQLResultReader& Reader, std::stop_token Stop = {},
                      TReadActivity* Activity = nullptr);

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
    int ReadTimeoutMs() const;
    void Connect(TStopSignal& Stop);
    void LogIn(const std::string& Host, const std::string& Address, const TDeadline& Deadline, TStopSignal& Stop);
    std::optional<TClientError> Fetch(const std::string& Sql, TMySQLResultReader& Reader, TStopSignal& Stop);
    [[noreturn]] void RaiseStatementError(const TClientError& Error, TStopSignal& Stop);

    std::string name_;
    THandle handle_;
};
