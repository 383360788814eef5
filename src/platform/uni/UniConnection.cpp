#include "platform/uni/UniConnection.h"

#include "platform/sysutils/AnsiText.h"
#include "platform/uni/ConnectionMessages.h"
#include "platform/uni/DeadlineShutdown.h"
#include "platform/uni/MySQLUniProvider.h"
#include "platform/uni/TcpProbe.h"
#include "platform/uni/TlsFailure.h"
#include "platform/uni/UniErrors.h"

#include <errmsg.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

using namespace std::chrono;

constexpr int kDefaultPort = 3306;
// The workstation's code page is Windows-1252, which is what MariaDB calls latin1.
constexpr const char* kCharacterSet = "latin1";

struct TResultFree {
    void operator()(MYSQL_RES* Result) const { mysql_free_result(Result); }
};
using TResult = std::unique_ptr<MYSQL_RES, TResultFree>;

void InitializeClientLibrary() {
    // Thread-safe once: mysql_init would otherwise run the library's unguarded set-up on first use.
    [[maybe_unused]] static const bool initialized = [] {
        if (mysql_library_init(0, nullptr, nullptr) != 0)
            throw EUniError("Cannot initialize the MySQL client library", CR_UNKNOWN_ERROR);
        return true;
    }();
}

bool TcpConnectFailed(unsigned Code) {
    return Code == CR_CONNECTION_ERROR || Code == CR_CONN_HOST_ERROR;
}

bool ConnectionBroke(unsigned Code) {
    return Code == CR_SERVER_LOST || Code == CR_SERVER_GONE_ERROR || Code == CR_SERVER_LOST_EXTENDED;
}

// The client library ends some of its lost-connection texts with ", system error: <errno>".
int SocketErrorIn(std::string_view Text) {
    constexpr std::string_view marker = "system error: ";
    const auto at = Text.rfind(marker);
    if (at == std::string_view::npos) return 0;
    int code = 0;
    const auto digits = Text.substr(at + marker.size());
    std::from_chars(digits.data(), digits.data() + digits.size(), code);
    return code;
}

// SocketError: what the socket reported, when the library's text does not say it.
std::string LostConnection(unsigned Code, const std::string& Text, int SocketError = 0) {
    const auto direction = Code == CR_SERVER_GONE_ERROR ? TSocketDirection::Writing : TSocketDirection::Reading;
    const int inText = SocketErrorIn(Text);
    return LostConnectionMessage(direction, inText != 0 ? inText : SocketError);
}

// The server writes its messages in the session's character set; the client library's own are ASCII.
std::string ErrorText(MYSQL* Handle) {
    return AnsiToUtf8(mysql_error(Handle));
}

// TimedOut: the wait ended at the library's own time-out, which it reports with the non-blocking socket's
// "try again" (11) where a blocking one reads "timed out" (110).
[[noreturn]] void RaiseLoginError(MYSQL* Handle, bool TimedOut = false) {
    const unsigned code = mysql_errno(Handle);
    const std::string text = ErrorText(Handle);
    if (!ConnectionBroke(code)) throw EUniError(text, static_cast<int>(code));
    if (TimedOut) throw EUniError(LostConnectionMessage(TSocketDirection::Reading, ETIMEDOUT), static_cast<int>(code));
    throw EUniError(LostConnection(code, text), static_cast<int>(code));
}

void SetOptions(MYSQL* Handle, std::optional<int> TimeoutSeconds) {
    if (TimeoutSeconds) {
        const unsigned timeout = static_cast<unsigned>(*TimeoutSeconds);
        mysql_optionsv(Handle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    }
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(Handle, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(Handle, MYSQL_SET_CHARSET_NAME, kCharacterSet);
    // A silent reconnect would run later statements on a session without "SET NAMES".
    const my_bool reconnect = 0;
    mysql_optionsv(Handle, MYSQL_OPT_RECONNECT, &reconnect);
    // The program only reads; the server must not be able to ask for a local file.
    const unsigned localInfile = 0;
    mysql_optionsv(Handle, MYSQL_OPT_LOCAL_INFILE, &localInfile);
}

// Only with Verify on: with it off the connection stays exactly as it always was.
void SetTlsOptions(MYSQL* Handle, const TUniTls& Tls) {
    if (!Tls.Verify) return;
    const my_bool on = 1;
    mysql_optionsv(Handle, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_optionsv(Handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (!Tls.CACertFile.empty()) mysql_optionsv(Handle, MYSQL_OPT_SSL_CA, Tls.CACertFile.c_str());
    if (!Tls.CertFile.empty()) mysql_optionsv(Handle, MYSQL_OPT_SSL_CERT, Tls.CertFile.c_str());
    if (!Tls.KeyFile.empty()) mysql_optionsv(Handle, MYSQL_OPT_SSL_KEY, Tls.KeyFile.c_str());
    // The library resolves the host name of a verified connection itself; a socket bound to the IPv4 wildcard
    // cannot reach an IPv6 address, so it goes on to the host's IPv4 addresses as every connection does.
    mysql_optionsv(Handle, MYSQL_OPT_BIND, "0.0.0.0");
}

// The library runs its non-blocking calls on a stack of its own; its default (60 KB) is tight for a TLS handshake
// and has no guard page below it.
constexpr size_t kLibraryStackSize = size_t{256} * 1024;

// A wait of a statement on its server that ran out: the server sent nothing for the read time-out.
struct TServerSilent {};

// Nothing more is read or written on the socket: a handle closed afterwards (which would read out the rest of a
// result, or wait on a silent server) closes at once.
void ShutDownSocket(MYSQL* Handle) {
    const int socket = mysql_get_socket(Handle);
    if (socket >= 0) shutdown(socket, SHUT_RDWR);
}

// What the client library's non-blocking call waits for, once the socket or a time-out answered. A wait without
// the library's own time-out is the statement's: it ends after ReadTimeoutMs (-1: never) without a byte, raising
// TServerSilent.
int AwaitHandle(MYSQL* Handle, int Status, const TStopSignal& Stop, int ReadTimeoutMs) {
    short events = 0;
    if ((Status & MYSQL_WAIT_READ) != 0) events |= POLLIN;
    if ((Status & MYSQL_WAIT_WRITE) != 0) events |= POLLOUT;
    if ((Status & MYSQL_WAIT_EXCEPT) != 0) events |= POLLPRI;
    const bool libraryTimeout = (Status & MYSQL_WAIT_TIMEOUT) != 0;
    const int timeout = libraryTimeout ? static_cast<int>(mysql_get_timeout_value_ms(Handle)) : ReadTimeoutMs;
    short ready = 0;
    try {
        ready = Stop.Wait(mysql_get_socket(Handle), events, timeout);
    } catch (const EAbort&) {
        ShutDownSocket(Handle);
        throw;
    }
    if (ready == 0 && !libraryTimeout) {
        ShutDownSocket(Handle);
        throw TServerSilent();
    }
    if (ready == 0) return MYSQL_WAIT_TIMEOUT;
    // A socket in error or hung up answers whatever was waited for: the library's next read or write finds out.
    if ((ready & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
    int answered = 0;
    if ((ready & POLLIN) != 0) answered |= MYSQL_WAIT_READ;
    if ((ready & POLLOUT) != 0) answered |= MYSQL_WAIT_WRITE;
    if ((ready & POLLPRI) != 0) answered |= MYSQL_WAIT_EXCEPT;
    return answered;
}

// Carries a call of the client library's non-blocking API to its end, waiting on the connection's socket in
// between: Status is what the call's start returned, Continue runs the call's continuation on a wait's answer.
// The stop is looked at after every step, so that rows already received are not all taken first. True when the
// last wait ended at the library's time-out.
template <class TContinue>
bool Complete(MYSQL* Handle, int Status, const TStopSignal& Stop, int ReadTimeoutMs, TContinue Continue) {
    bool timedOut = false;
    for (;;) {
        if (Stop.Requested()) {
            ShutDownSocket(Handle);
            Stop.Check();
        }
        if (Status == 0) return timedOut;
        const int answered = AwaitHandle(Handle, Status, Stop, ReadTimeoutMs);
        timedOut = answered == MYSQL_WAIT_TIMEOUT;
        Status = Continue(answered);
    }
}

// Runs a statement without waiting inside the library: returns its mysql_real_query result.
int RunStatement(MYSQL* Handle, const std::string& Sql, const TStopSignal& Stop, int ReadTimeoutMs) {
    int failed = 0;
    const int status = mysql_real_query_start(&failed, Handle, Sql.data(), Sql.size());
    Complete(Handle, status, Stop, ReadTimeoutMs,
             [&](int Ready) { return mysql_real_query_cont(&failed, Handle, Ready); });
    return failed;
}

MYSQL_ROW FetchRow(MYSQL* Handle, MYSQL_RES* Result, const TStopSignal& Stop, int ReadTimeoutMs) {
    MYSQL_ROW row = nullptr;
    const int status = mysql_fetch_row_start(&row, Result);
    Complete(Handle, status, Stop, ReadTimeoutMs, [&](int Ready) { return mysql_fetch_row_cont(&row, Result, Ready); });
    return row;
}

// The library puts the socket back into blocking mode after its TCP connection; its plain reads do not block
// anyway, but its TLS reads would, inside the call, where no stop or time-out of ours reaches them. Non-blocking,
// they hand every wait back.
void HandWaitsBack(MYSQL* Handle) {
    const int socket = mysql_get_socket(Handle);
    const int flags = fcntl(socket, F_GETFL);
    if (flags >= 0) fcntl(socket, F_SETFL, flags | O_NONBLOCK);
}

// What is left of the connection time-out, in the whole seconds the client library takes, at least one.
std::optional<int> SecondsLeft(const TDeadline& Deadline) {
    if (!Deadline) return std::nullopt;
    const auto left = ceil<seconds>(*Deadline - steady_clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 1));
}

} // namespace

TUniConnection::TUniConnection(std::string Name) : name_(std::move(Name)) {}

TUniConnection::~TUniConnection() = default;

std::string TUniConnection::HostName() const {
    const auto host = Server.substr(0, Server.find(','));
    return host.empty() ? "localhost" : host;
}

int TUniConnection::ReadTimeoutMs() const {
    return ReadTimeout > 0 ? ReadTimeout * 1000 : -1;
}

void TUniConnection::Connect(std::stop_token Stop) {
    TStopSignal stop(std::move(Stop));
    Connect(stop);
}

void TUniConnection::Connect(TStopSignal& Stop) {
    if (Connected()) return;
    if (!UniProviderRegistered(ProviderName))
        throw EUniError("Provider '" + ProviderName + "' is not registered", CR_UNKNOWN_ERROR);
    InitializeClientLibrary();
    const TDeadline deadline =
        ConnectionTimeout > 0 ? TDeadline(steady_clock::now() + seconds(ConnectionTimeout)) : std::nullopt;
    const auto host = HostName();
    const auto address = ResolveIPv4(host, deadline, Stop, LookupName);
    LogIn(host, address, deadline, Stop);
}

void TUniConnection::LogIn(const std::string& Host, const std::string& Address, const TDeadline& Deadline,
                           TStopSignal& Stop) {
    THandle handle(mysql_init(nullptr));
    if (!handle) throw std::bad_alloc();
    // Every wait on the server is our own, so that a stop can end it at any moment.
    const size_t stackSize = kLibraryStackSize;
    mysql_optionsv(handle.get(), MYSQL_OPT_NONBLOCK, &stackSize);
    SetOptions(handle.get(), SecondsLeft(Deadline));
    SetTlsOptions(handle.get(), Tls);
    if (Compress) mysql_optionsv(handle.get(), MYSQL_OPT_COMPRESS, nullptr);
    const int port = Port == 0 ? kDefaultPort : Port;
    // The server reads the login in the session's character set.
    const std::string username = Utf8ToAnsi(Username);
    const std::string password = Utf8ToAnsi(Password);
    const std::string database = Utf8ToAnsi(Database);
    // The library checks the server's certificate against the host it is given: a verified connection gives it
    // the name from the settings, which it resolves itself, and a plain one the address found above.
    const std::string& target = Tls.Verify ? Host : Address;
    // The library's own waits in the TLS handshake have a time-out each, none for the whole login.
    const TDeadlineShutdown limit(Stop, Deadline);
    MYSQL* connected = nullptr;
    const int status = mysql_real_connect_start(&connected, handle.get(), target.c_str(), username.c_str(),
                                                password.c_str(), database.empty() ? nullptr : database.c_str(),
                                                static_cast<unsigned>(port), nullptr, 0);
    // The socket is there from the first call on; withdrawn before the handle can close.
    const TPublishedSocket published(Stop, mysql_get_socket(handle.get()));
    // The library times its own waits here, and the deadline bounds the whole.
    const bool timedOut = Complete(handle.get(), status, Stop, -1,
                                   [&](int Ready) { return mysql_real_connect_cont(&connected, handle.get(), Ready); });
    if (!connected) {
        // The library's error does not carry the socket's (a refused port reads as "in progress"): a TCP
        // connection of our own finds out why, within what is left of the time-out.
        if (TcpConnectFailed(mysql_errno(handle.get()))) ProbeTcp(Host, Address, port, Deadline, Stop);
        // Past the TCP connection, the deadline cut the login short, whatever the library made of it.
        if (limit.Passed())
            throw EUniError(LostConnectionMessage(TSocketDirection::Reading, ETIMEDOUT),
                            static_cast<int>(CR_SERVER_LOST));
        if (mysql_errno(handle.get()) == CR_SSL_CONNECTION_ERROR)
            throw EUniError(TlsFailureMessage(Host, ErrorText(handle.get())), CR_SSL_CONNECTION_ERROR);
        RaiseLoginError(handle.get(), timedOut);
    }
    if (Tls.Verify) HandWaitsBack(handle.get());
    const std::string setNames = std::string("SET NAMES '") + kCharacterSet + "'";
    try {
        if (RunStatement(handle.get(), setNames, Stop, ReadTimeoutMs()) != 0) RaiseLoginError(handle.get());
    } catch (const TServerSilent&) {
        throw EUniError(LostConnectionMessage(TSocketDirection::Reading, ETIMEDOUT), static_cast<int>(CR_SERVER_LOST));
    }
    handle_ = std::move(handle);
}

void TUniConnection::Disconnect() {
    handle_.reset();
}

void TUniConnection::ExecuteQuery(const std::string& Sql, TMySQLResultReader& Reader, std::stop_token Stop,
                                  TReadActivity* Activity) {
    TStopSignal stop(std::move(Stop), Activity);
    Connect(stop);
    std::optional<TClientError> error;
    try {
        error = Fetch(Sql, Reader, stop);
    } catch (const TServerSilent&) {
        // A silent store is not called again at once: the link that went silent would only keep the run waiting.
        Disconnect();
        throw EMyError(LostConnectionMessage(TSocketDirection::Reading, ETIMEDOUT), static_cast<int>(CR_SERVER_LOST));
    } catch (...) {
        // The statement was given up halfway: its connection cannot serve another one.
        Disconnect();
        throw;
    }
    if (error) RaiseStatementError(*error, stop);
}

std::optional<TUniConnection::TClientError> TUniConnection::Fetch(const std::string& Sql, TMySQLResultReader& Reader,
                                                                  TStopSignal& Stop) {
    MYSQL* mysql = handle_.get();
    const TPublishedSocket published(Stop, mysql_get_socket(mysql));
    const int readTimeout = ReadTimeoutMs();
    // A statement whose connection broke reads "Lost connection" without the socket's error, which errno still
    // holds right after the failing call: it is cleared before each call that reads or writes the socket.
    const auto lastError = [mysql] {
        const int socketError = errno;
        return TClientError{mysql_errno(mysql), ErrorText(mysql), socketError};
    };
    errno = 0;
    if (RunStatement(mysql, Sql, Stop, readTimeout) != 0) return lastError();
    // Rows are taken from the socket one by one: the reader keeps its own compact copy, so the client
    // library never holds the whole result a second time.
    errno = 0;
    const TResult result(mysql_use_result(mysql));
    if (!result) {
        if (mysql_field_count(mysql) != 0) return lastError();
        return std::nullopt;
    }
    try {
        Reader.Columns(mysql_fetch_fields(result.get()), mysql_num_fields(result.get()));
        for (;;) {
            errno = 0;
            const MYSQL_ROW row = FetchRow(mysql, result.get(), Stop, readTimeout);
            if (!row) break;
            Reader.Row(row, mysql_fetch_lengths(result.get()));
        }
    } catch (...) {
        // Freeing a result read halfway reads out the rest, waiting as long as the server takes: nothing more is
        // read, and the connection goes.
        ShutDownSocket(mysql);
        throw;
    }
    if (mysql_errno(mysql) != 0) return lastError();
    return std::nullopt;
}

void TUniConnection::RaiseStatementError(const TClientError& Error, TStopSignal& Stop) {
    const int code = static_cast<int>(Error.Code);
    if (!ConnectionBroke(Error.Code)) throw EMyError(Error.Text, code);
    const auto message = LostConnection(Error.Code, Error.Text, Error.SocketError);
    Disconnect();
    try {
        Connect(Stop);
    } catch (const EDAError&) {
        // The broken connection is what this statement reports; the next Open connects again from the start.
    }
    throw EMyError(message, code);
}
