#include "stores/StoreSettings.h"

#include "platform/sysutils/AnsiText.h"

#include <ini.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view storesSection = "Stores";
constexpr std::string_view databaseKey = "Database";
constexpr std::string_view serverKey = "Server";
constexpr std::string_view passwordKey = "Password";
constexpr std::string_view userKey = "User";
constexpr std::string_view portKey = "Port";
constexpr std::string_view tlsKey = "Tls";
constexpr std::string_view tlsCaKey = "TlsCa";
constexpr std::string_view tlsCertKey = "TlsCert";
constexpr std::string_view tlsKeyKey = "TlsKey";
constexpr std::string_view readTimeoutKey = "ReadTimeout";
constexpr std::string_view compressKey = "Compress";
constexpr int maxReadTimeout = 3600;

struct TStoreSection {
    std::string_view Name;
    TStoreSetting TStoreSettings::*Setting;
};

constexpr TStoreSection storeSections[] = {{"Central", &TStoreSettings::Central},
                                           {"Juazeiro", &TStoreSettings::Juazeiro},
                                           {"Crato", &TStoreSettings::Crato},
                                           {"SaoPedro", &TStoreSettings::SaoPedro}};

const char* const fileLayout = "uma seção [Stores] com Database= e as seções [Central], [Juazeiro], [Crato] e "
                               "[SaoPedro], cada uma com Server= e Password=";

std::string Quoted(const std::filesystem::path& FileName) {
    return "'" + FileName.string() + "'";
}

std::string SettingsFileTitle(const std::filesystem::path& FileName) {
    return "O arquivo de configurações das lojas " + Quoted(FileName);
}

std::string Restrict(const std::filesystem::path& FileName) {
    return "Restrinja-o: chmod 600 " + FileName.string() + " (ou 640 para compartilhá-lo com o seu grupo).";
}

// A file that holds secrets, as its refusals name it.
struct TGuardedFile {
    std::string Title;   // "O arquivo de configurações das lojas '...'"
    std::string Secrets; // what it holds: "senhas"
    std::string Content; // what a replacement should hold
};

TGuardedFile SettingsFile(const std::filesystem::path& FileName) {
    return {SettingsFileTitle(FileName), "senhas", fileLayout};
}

// A whole number from First to Last written as it stands, or none.
std::optional<int> NumberIn(std::string_view Text, int First, int Last) {
    int number = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), number);
    if (error != std::errc() || end != Text.data() + Text.size() || number < First || number > Last)
        return std::nullopt;
    return number;
}

const TStoreSection* FindStoreSection(std::string_view Name) {
    for (const auto& section : storeSections)
        if (section.Name == Name) return &section;
    return nullptr;
}

// Feeds inih one line at a time, counting lines so that a problem found in a value can name its line.
class TSettingsParser {
public:
    TSettingsParser(FILE* File, const std::filesystem::path& FileName) : file_(File), fileName_(FileName) {}

    TStoreSettings Parse() {
        const int errorLine = ini_parse_stream(&TSettingsParser::ReadLine, this, &TSettingsParser::TakeValue, this);
        if (std::ferror(file_)) throw ESettingsError(SettingsFileTitle(fileName_) + " não pode ser lido.");
        // inih reports the first faulty line, whether its syntax or a value was at fault.
        if (errorLine > 0 && (problem_.empty() || errorLine < problemLine_))
            Malformed("a linha " + std::to_string(errorLine) +
                      " não é nem um cabeçalho [Seção] nem uma linha Chave=Valor");
        if (!problem_.empty()) throw ESettingsError(problem_);
        CheckComplete();
        return settings_;
    }

private:
    static char* ReadLine(char* Buffer, int Size, void* Parser) {
        auto& parser = *static_cast<TSettingsParser*>(Parser);
        if (!std::fgets(Buffer, Size, parser.file_)) return nullptr;
        ++parser.line_;
        if (std::strchr(Buffer, '\n') || parser.AtEnd()) return Buffer;
        // inih would take the rest of a long line for a line of its own.
        parser.Fail("a linha é longa demais (no máximo " + std::to_string(Size - 3) + " caracteres)");
        return nullptr;
    }

    static int TakeValue(void* Parser, const char* Section, const char* Key, const char* Value) {
        auto& parser = *static_cast<TSettingsParser*>(Parser);
        std::string* target = parser.Target(Section, Key);
        if (!target) return 0;
        if (!FitsAnsi(Value)) {
            parser.Refuse(Section, Key);
            return 0;
        }
        *target = Value;
        if (target == &parser.converted_) return parser.Convert(Section, Key, Value) ? 1 : 0;
        return 1;
    }

    // A value that is no text as it stands: checked and converted into the store's setting.
    bool Convert(std::string_view Section, std::string_view Key, std::string_view Value) {
        TStoreSetting& setting = settings_.*(FindStoreSection(Section)->Setting);
        const std::string named = std::string(Key) + " da seção [" + std::string(Section) + "]";
        if (Key == portKey) {
            const auto port = NumberIn(Value, 1, 65535);
            if (!port) Fail(named + " deve ser um número de porta de 1 a 65535, não '" + std::string(Value) + "'");
            setting.Port = port.value_or(setting.Port);
            return port.has_value();
        }
        if (Key == readTimeoutKey) {
            const auto timeout = NumberIn(Value, 1, maxReadTimeout);
            if (!timeout)
                Fail(named + " deve ser um número de segundos de 1 a " + std::to_string(maxReadTimeout) + ", não '" +
                     std::string(Value) + "'");
            setting.ReadTimeout = timeout.value_or(setting.ReadTimeout);
            return timeout.has_value();
        }
        if (Key == tlsKey) {
            if (Value != "off" && Value != "verify") {
                Fail(named + " deve ser off ou verify, não '" + std::string(Value) + "'");
                return false;
            }
            setting.Tls = Value == "verify" ? TStoreTls::Verify : TStoreTls::Off;
            return true;
        }
        if (Key == compressKey) {
            if (Value != "off" && Value != "on") {
                Fail(named + " deve ser on ou off, não '" + std::string(Value) + "'");
                return false;
            }
            setting.Compress = Value == "on";
            return true;
        }
        // The certificate and key files: a relative name is taken from the folder of this file.
        const std::filesystem::path file = Value.empty() ? std::filesystem::path() : fileName_.parent_path() / Value;
        if (Key == tlsCaKey) setting.TlsCa = file;
        if (Key == tlsCertKey) setting.TlsCert = file;
        if (Key == tlsKeyKey) setting.TlsKey = file;
        return true;
    }

    bool AtEnd() {
        const int next = std::getc(file_);
        if (next == EOF) return true;
        std::ungetc(next, file_);
        return false;
    }

    // The setting that Section and Key name, or null (with the problem noted) when there is none.
    std::string* Target(std::string_view Section, std::string_view Key) {
        std::string* target = Known(Section, Key);
        if (target && !seen_.insert(std::string(Section) + "." + std::string(Key)).second) {
            Fail("a chave '" + std::string(Key) + "' aparece duas vezes na seção [" + std::string(Section) + "]");
            return nullptr;
        }
        return target;
    }

    std::string* Known(std::string_view Section, std::string_view Key) {
        if (Section.empty()) {
            Fail("a chave '" + std::string(Key) + "' vem antes de qualquer cabeçalho [Seção]");
            return nullptr;
        }
        if (Section == storesSection) {
            if (Key == databaseKey) return &settings_.Database;
            if (Key == userKey) return &allUser_;
            Fail("chave desconhecida '" + std::string(Key) + "' na seção [Stores]; as suas chaves são Database e User");
            return nullptr;
        }
        const TStoreSection* store = FindStoreSection(Section);
        if (!store) {
            Fail("seção desconhecida [" + std::string(Section) +
                 "]; as seções são [Stores], [Central], [Juazeiro], [Crato] e [SaoPedro]");
            return nullptr;
        }
        TStoreSetting& setting = settings_.*(store->Setting);
        if (Key == serverKey) return &setting.Server;
        if (Key == passwordKey) return &setting.Password;
        if (Key == userKey) return &setting.User;
        for (const auto key : {portKey, tlsKey, tlsCaKey, tlsCertKey, tlsKeyKey, readTimeoutKey, compressKey})
            if (Key == key) return &converted_;
        Fail("chave desconhecida '" + std::string(Key) + "' na seção [" + std::string(Section) +
             "]; as suas chaves são Server, Password, User, Port, Tls, TlsCa, TlsCert, TlsKey, ReadTimeout e "
             "Compress");
        return nullptr;
    }

    void CheckComplete() {
        CheckSection(storesSection, {databaseKey});
        for (const auto& store : storeSections) {
            CheckSection(store.Name, {serverKey, passwordKey});
            CheckTls(store.Name, settings_.*(store.Setting));
            SettleUser(store.Name, settings_.*(store.Setting));
        }
        if (settings_.Database.empty())
            Malformed("Database da seção [Stores] está vazia; preencha-a com o nome do banco de dados das lojas");
    }

    // A store's own User= wins over the one of [Stores]; an account with no name cannot log in.
    void SettleUser(std::string_view Section, TStoreSetting& Setting) const {
        const bool own = seen_.count(std::string(Section) + "." + std::string(userKey)) != 0;
        const bool all = seen_.count(std::string(storesSection) + "." + std::string(userKey)) != 0;
        if (!own && all) Setting.User = allUser_;
        if (all && allUser_.empty())
            Malformed("User da seção [Stores] está vazia; dê o nome da conta que lê as lojas, ou tire a chave para "
                      "usar root");
        if (own && Setting.User.empty())
            Malformed("User da seção [" + std::string(Section) +
                      "] está vazia; dê o nome da conta que lê essa loja, ou tire a chave");
    }

    // TLS files named without Tls=verify would leave the connection plain while the file seems to ask for TLS.
    void CheckTls(std::string_view Section, const TStoreSetting& Setting) const {
        const std::string section = "seção [" + std::string(Section) + "]";
        if (Setting.Tls == TStoreTls::Off)
            for (const auto key : {tlsCaKey, tlsCertKey, tlsKeyKey})
                if (seen_.count(std::string(Section) + "." + std::string(key)))
                    Malformed(std::string(key) + " da " + section + " precisa de Tls=verify nessa seção");
        if (Setting.TlsCert.empty() != Setting.TlsKey.empty())
            Malformed("a " + section +
                      " deve ter TlsCert= e TlsKey= (um certificado de cliente e a sua chave) ou nenhum dos dois");
    }

    void CheckSection(std::string_view Section, std::initializer_list<std::string_view> Keys) const {
        std::string missing;
        std::size_t missingCount = 0;
        for (const auto key : Keys) {
            if (seen_.count(std::string(Section) + "." + std::string(key))) continue;
            missing += (missing.empty() ? "" : " e ") + std::string(key) + "=";
            ++missingCount;
        }
        if (missingCount == 0) return;
        if (missingCount == Keys.size())
            Malformed("a seção [" + std::string(Section) + "] falta ou está vazia; acrescente-a com " + missing);
        Malformed("falta " + missing + " na seção [" + std::string(Section) + "]");
    }

    void Fail(const std::string& Problem) { Note(MalformedText("linha " + std::to_string(line_) + ": " + Problem)); }

    // The stores receive the settings in the workstation's code page, Windows-1252. The value may be a password.
    void Refuse(std::string_view Section, std::string_view Key) {
        Note(SettingsFileTitle(fileName_) + " tem, na linha " + std::to_string(line_) + ", na chave " +
             std::string(Key) + " da seção [" + std::string(Section) +
             "], um caractere que a página de código Windows-1252 não representa. Use só caracteres dessa página de "
             "código, com o arquivo gravado em UTF-8.");
    }

    // Only the first problem counts: the later ones often follow from it.
    void Note(std::string Message) {
        if (!problem_.empty()) return;
        problem_ = std::move(Message);
        problemLine_ = line_;
    }

    std::string MalformedText(const std::string& Problem) const {
        return SettingsFileTitle(fileName_) + " está malformado: " + Problem + ".";
    }

    [[noreturn]] void Malformed(const std::string& Problem) const { throw ESettingsError(MalformedText(Problem)); }

    FILE* file_;
    std::filesystem::path fileName_;
    int line_ = 0;
    int problemLine_ = 0;
    std::string problem_; // the whole message of the first problem
    std::set<std::string> seen_;
    std::string converted_; // the text of a value that Convert turns into a setting
    std::string allUser_;   // User= of [Stores]
    TStoreSettings settings_;
};

struct TFileCloser {
    void operator()(FILE* File) const { std::fclose(File); }
};
using TFilePtr = std::unique_ptr<FILE, TFileCloser>;

// Opened without blocking, so that a FIFO in the file's place is reported instead of waited on.
TFilePtr OpenGuarded(const std::filesystem::path& FileName, const TGuardedFile& What) {
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        std::string message = What.Title + " não pode ser aberto: " + std::generic_category().message(error) + ".";
        if (error == ENOENT)
            message += " Crie-o com " + What.Content + ", depois execute chmod 600 " + FileName.string() + ".";
        else
            message += " Ele deve pertencer a você, com chmod 600 " + FileName.string() + ".";
        throw ESettingsError(message);
    }
    TFilePtr file(::fdopen(fd, "r"));
    if (!file) {
        ::close(fd);
        throw ESettingsError(What.Title + " não pode ser lido.");
    }
    return file;
}

// The checks run on the open file, so the file read is the file checked.
void CheckSafe(FILE* File, const std::filesystem::path& FileName, const TGuardedFile& What) {
    struct stat status {};
    if (::fstat(::fileno(File), &status) != 0) throw ESettingsError(What.Title + " não pode ser lido.");
    if (!S_ISREG(status.st_mode))
        throw ESettingsError(What.Title + " não é um arquivo comum. Substitua-o por um arquivo de texto com " +
                             What.Content + ".");
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        throw ESettingsError(What.Title + " pertence ao usuário de id " + std::to_string(status.st_uid) +
                             ", que não é você (id " + std::to_string(::geteuid()) + ") nem root. Use um arquivo seu.");
    if (status.st_mode & S_IROTH)
        throw ESettingsError(What.Title + " guarda " + What.Secrets + ", mas qualquer usuário pode lê-lo. " +
                             Restrict(FileName));
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        throw ESettingsError(What.Title + " pode ser alterado por outros usuários além do seu dono. " +
                             Restrict(FileName));
}

std::string TlsFileTitle(const std::filesystem::path& File, std::string_view Key, std::string_view Section,
                         const std::filesystem::path& FileName) {
    return "O arquivo TLS " + Quoted(File) + " (" + std::string(Key) + " da seção [" + std::string(Section) + "] de " +
           Quoted(FileName) + ")";
}

// The TLS files are checked when the settings are read, so that a missing one is named before any connection;
// a client key is guarded like the settings file.
void CheckTlsFiles(const TStoreSettings& Settings, const std::filesystem::path& FileName) {
    for (const auto& store : storeSections) {
        const TStoreSetting& setting = Settings.*(store.Setting);
        for (const auto& [file, key] : {std::pair{&setting.TlsCa, tlsCaKey}, std::pair{&setting.TlsCert, tlsCertKey}})
            if (!file->empty() && ::access(file->c_str(), R_OK) != 0)
                throw ESettingsError(TlsFileTitle(*file, key, store.Name, FileName) +
                                     " não pode ser lido: " + std::generic_category().message(errno) + ".");
        if (setting.TlsKey.empty()) continue;
        const TGuardedFile what{TlsFileTitle(setting.TlsKey, tlsKeyKey, store.Name, FileName), "uma chave privada",
                                "a chave privada do certificado do cliente em formato PEM"};
        CheckSafe(OpenGuarded(setting.TlsKey, what).get(), setting.TlsKey, what);
    }
}

} // namespace

std::filesystem::path FindStoreSettings() {
    std::vector<std::filesystem::path> places;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (configHome && *configHome)
        places.push_back(std::filesystem::path(configHome) / "oskavet" / "stores.ini");
    else if (home && *home)
        places.push_back(std::filesystem::path(home) / ".config" / "oskavet" / "stores.ini");
    places.emplace_back("/etc/oskavet/stores.ini");

    std::string looked;
    for (const auto& place : places) {
        std::error_code error;
        if (std::filesystem::exists(place, error)) return place;
        looked += (looked.empty() ? "" : " e ") + Quoted(place);
    }
    throw ESettingsError("Nenhum arquivo de configurações das lojas foi encontrado; procurado em " + looked +
                         ". Crie " + Quoted(places.front()) + " com " + fileLayout + ", depois execute chmod 600 " +
                         places.front().string() + ".");
}

TStoreSettings LoadStoreSettings(const std::filesystem::path& FileName) {
    const TGuardedFile what = SettingsFile(FileName);
    TFilePtr file = OpenGuarded(FileName, what);
    CheckSafe(file.get(), FileName, what);
    TStoreSettings settings = TSettingsParser(file.get(), FileName).Parse();
    CheckTlsFiles(settings, FileName);
    return settings;
}

const TStoreSetting& TStoreSettings::Branch(std::string_view Section) const {
    if (Section == "Juazeiro") return Juazeiro;
    if (Section == "Crato") return Crato;
    if (Section == "SaoPedro") return SaoPedro;
    const auto added = Added.find(Section);
    if (added == Added.end()) throw std::out_of_range("no branch section [" + std::string(Section) + "]");
    return added->second;
}

TStoreSetting& TStoreSettings::Branch(std::string_view Section) {
    return const_cast<TStoreSetting&>(std::as_const(*this).Branch(Section));
}
