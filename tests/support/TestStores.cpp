/*
 * Gives the tests their hold on the real store servers: a shell script controls the servers and
 * tells where their settings are, and SQL goes to them through the MySQL client library.
 * Constructing a TestStores runs the script for the settings file's path and loads that file; the
 * SQL calls then pick their store's entry from it. Exec, Query and Load each open a connection of
 * their own, so no session state passes from one call to the next. Failures of the script or of a
 * statement surface as exceptions.
 */
#include "support/TestStores.h"

#include <mysql.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// A handle from mysql_init has to be closed even when connecting failed, which the owning pointer
// sees to.
struct TConnectionCloser {
    void operator()(MYSQL* Connection) const { mysql_close(Connection); }
};
using TConnection = std::unique_ptr<MYSQL, TConnectionCloser>;

struct TResultFreer {
    void operator()(MYSQL_RES* Result) const { mysql_free_result(Result); }
};
using TResult = std::unique_ptr<MYSQL_RES, TResultFreer>;

// pclose waits for the command to end; its exit status is dropped here, so ScriptLine judges by
// the output alone.
struct TPipeCloser {
    void operator()(FILE* Pipe) const { pclose(Pipe); }
};

// Statements of a load are cut at about this size, well under the server's max_allowed_packet.
constexpr std::size_t batchBytes = 1 << 20;

// mysql_error tells of the connection's latest call, so this must come before any other call on
// it.
[[noreturn]] void Fail(TestStores::Store S, const std::string& What, MYSQL* Connection) {
    throw std::runtime_error(std::string("test store ") + TestStores::Name(S) + ": " + What + ": " +
                             mysql_error(Connection));
}

// The script's path in single quotes for the shell.
std::string ShellQuoted(const std::string& Text) {
    // A quote inside the text closes the quoting, is escaped and opens it again: it's becomes
    // 'it'\''s'.
    std::string quoted = "'";
    for (const char c : Text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void AppendNumber(std::string& Sql, const std::optional<double>& Value) {
    if (!Value) {
        Sql += "NULL";
        return;
    }
    char text[32];
    // to_chars writes the shortest digits that read back as the same double, whatever the locale.
    // 1.005 goes out as 1.005, an exact literal that a decimal(12,2) column rounds to 1.01. No
    // terminating zero is written, hence the append up to end.
    const auto end = std::to_chars(text, text + sizeof text, *Value).ptr;
    Sql.append(text, end);
}

const TStoreSetting& SettingOf(TestStores::Store S, const TStoreSettings& Settings) {
    switch (S) {
    case TestStores::Store::Central:
        return Settings.Central;
    case TestStores::Store::Juazeiro:
        return Settings.Juazeiro;
    case TestStores::Store::Crato:
        return Settings.Crato;
    case TestStores::Store::SaoPedro:
        return Settings.SaoPedro;
    }
    // Reached only by a value that is none of the enumerators.
    throw std::invalid_argument("no such store");
}

class TStoreConnection {
public:
    TStoreConnection(TestStores::Store S, const TStoreSettings& Settings)
        : store_(S), connection_(mysql_init(nullptr)) {
        if (!connection_) throw std::runtime_error("mysql_init failed");
        // Options count only when set before mysql_real_connect. If anything below throws,
        // connection_ is already built and closes the handle.
        const unsigned connectTimeout = 10;
        mysql_options(Get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
        // Texts are sent and received as UTF-8, and the server converts them to and from the
        // column's own character set.
        mysql_options(Get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const TStoreSetting& setting = SettingOf(S, Settings);
        // A store that requires TLS takes this helper encrypted; the certificate checks are the program's to test.
        if (setting.Tls == TStoreTls::Verify) {
            const my_bool on = 1;
            mysql_options(Get(), MYSQL_OPT_SSL_ENFORCE, &on);
        }
        // CLIENT_MULTI_STATEMENTS lets one Exec carry several statements parted by semicolons.
        if (!mysql_real_connect(Get(), setting.Server.c_str(), "root", setting.Password.c_str(),
                                Settings.Database.c_str(), static_cast<unsigned>(setting.Port), nullptr,
                                CLIENT_MULTI_STATEMENTS))
            Fail(store_, "connecting", Get());
    }

    void Exec(const std::string& Sql) {
        if (mysql_real_query(Get(), Sql.data(), Sql.size()) != 0) Fail(store_, "statement", Get());
        // The query call reports only the first statement's failure. Each result must be taken
        // before the next, and a later statement's error shows up in mysql_next_result: 0 means
        // another result, below 0 none left, above 0 a failure. Two statements thus go round
        // twice.
        for (;;) {
            TResult result(mysql_store_result(Get()));
            // No result is normal for a statement without rows; a field count above 0 means there
            // were rows and they could not be fetched.
            if (!result && mysql_field_count(Get()) != 0) Fail(store_, "reading a result", Get());
            const int next = mysql_next_result(Get());
            if (next < 0) return;
            if (next > 0) Fail(store_, "statement", Get());
        }
    }

    // For one statement that returns rows. A statement without rows throws, but only after it has
    // run.
    std::vector<TTestRow> Query(const std::string& Sql) {
        if (mysql_real_query(Get(), Sql.data(), Sql.size()) != 0) Fail(store_, "query", Get());
        TResult result(mysql_store_result(Get()));
        if (!result) Fail(store_, "query without rows", Get());
        const unsigned columns = mysql_num_fields(result.get());
        std::vector<TTestRow> rows;
        while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
            // The lengths belong to the row just fetched and keep values with zero bytes whole. A
            // null pointer in row is SQL's NULL, distinct from an empty text.
            const unsigned long* lengths = mysql_fetch_lengths(result.get());
            TTestRow& values = rows.emplace_back();
            for (unsigned i = 0; i < columns; ++i)
                values.push_back(row[i] ? std::optional<std::string>(std::string(row[i], lengths[i])) : std::nullopt);
        }
        return rows;
    }

    void AppendText(std::string& Sql, const std::optional<std::string>& Value) {
        if (!Value) {
            Sql += "NULL";
            return;
        }
        // Escaping at worst doubles every byte and adds a terminating zero. D'AGUA has 6 bytes,
        // gets room for 13 and is cut to the 7 written.
        std::string escaped(Value->size() * 2 + 1, '\0');
        escaped.resize(mysql_real_escape_string(Get(), escaped.data(), Value->data(), Value->size()));
        Sql += '\'';
        Sql += escaped;
        Sql += '\'';
    }

private:
    MYSQL* Get() const { return connection_.get(); }

    TestStores::Store store_;
    TConnection connection_;
};

} // namespace

// settings_ is read from the path in settingsFile_, so settingsFile_ must be declared before it in
// the class.
TestStores::TestStores() : settingsFile_(ScriptLine("settings")), settings_(LoadStoreSettings(settingsFile_)) {}

// Returns the first line the script prints, without its line end; anything after it is ignored,
// and a line over 4095 bytes is cut.
std::string TestStores::ScriptLine(const char* Command) {
    const std::string command = ShellQuoted(Script().string()) + " " + Command;
    std::unique_ptr<FILE, TPipeCloser> pipe(popen(command.c_str(), "r"));
    if (!pipe) throw std::runtime_error("cannot run " + command);
    char line[4096] = {};
    if (!std::fgets(line, sizeof line, pipe.get())) throw std::runtime_error(command + " printed nothing");
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string TestStores::Net() {
    return ScriptLine("net");
}

std::filesystem::path TestStores::Script() {
    // ctest names the source tree of the build; a test run by hand falls back to the tree it was built from.
    const char* root = std::getenv("OSKAVET_TEST_ROOT");
    return std::filesystem::path(root && *root ? root : OSKAVET_SOURCE_DIR) / "scripts" / "teststores.sh";
}

// These words are also arguments of the script, so a change here has to match what it accepts.
const char* TestStores::Name(Store S) {
    switch (S) {
    case Store::Central:
        return "central";
    case Store::Juazeiro:
        return "juazeiro";
    case Store::Crato:
        return "crato";
    case Store::SaoPedro:
        return "saopedro";
    }
    throw std::invalid_argument("no such store");
}

// The reference points into settings_ and is valid only as long as this object.
const TStoreSetting& TestStores::Setting(Store S) const {
    return SettingOf(S, settings_);
}

void TestStores::Exec(Store S, const std::string& Sql) const {
    // The connection is a temporary, closed when the statement ends, so a transaction Sql leaves
    // open is rolled back.
    TStoreConnection(S, settings_).Exec(Sql);
}

std::vector<TTestRow> TestStores::Query(Store S, const std::string& Sql) const {
    return TStoreConnection(S, settings_).Query(Sql);
}

void TestStores::Load(Store S, const std::vector<TTestProduct>& Rows) const {
    TStoreConnection connection(S, settings_);
    // TRUNCATE commits by itself in MySQL, so it cannot be part of the transaction below. With no
    // rows given, the call just empties the table.
    connection.Exec("TRUNCATE TABLE cadprod");
    const std::string insert = "INSERT INTO cadprod (codprod,descricao,und,punit,pcusto,qtestoque,excluido) VALUES ";
    std::string sql;
    sql.reserve(batchBytes + 4096);
    auto flush = [&] {
        connection.Exec(sql);
        sql.clear();
    };
    connection.Exec("START TRANSACTION");
    for (const TTestProduct& row : Rows) {
        // The first row of a batch brings the INSERT's head, the later ones a comma.
        sql += sql.empty() ? insert : ",";
        sql += '(' + std::to_string(row.codprod) + ',';
        connection.AppendText(sql, row.descricao);
        sql += ',';
        connection.AppendText(sql, row.und);
        sql += ',';
        AppendNumber(sql, row.punit);
        sql += ',';
        AppendNumber(sql, row.pcusto);
        sql += ',';
        AppendNumber(sql, row.qtestoque);
        sql += ',';
        connection.AppendText(sql, row.excluido);
        sql += ')';
        // Checked after a whole row, so each batch is a complete statement that may pass the limit
        // by one row; the extra 4096 bytes reserved are for that.
        if (sql.size() >= batchBytes) flush();
    }
    // When the last row has just filled a batch nothing is left, and an empty statement would be
    // an error.
    if (!sql.empty()) flush();
    connection.Exec("COMMIT");
}

void TestStores::RunScript(const char* Command, Store S) const {
    // Built from the script's path and fixed words only.
    const std::string command = ShellQuoted(Script().string()) + " " + Command + " " + Name(S);
    // Waits for the script to end; a nonzero result covers both a failing script and one that
    // could not be started.
    if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
}

void TestStores::Serve(const std::string& Stores) {
    // Built from the script's path and the tests' own fixed words only.
    const std::string command = ShellQuoted(Script().string()) + " serve " + Stores;
    if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
}

std::filesystem::path TestStores::CertificatesFolder() const {
    return settingsFile_.parent_path() / "tls";
}

void TestStores::Stop(Store S) const {
    RunScript("stop", S);
}
void TestStores::Start(Store S) const {
    RunScript("start", S);
}
void TestStores::Restart(Store S) const {
    RunScript("restart", S);
}
