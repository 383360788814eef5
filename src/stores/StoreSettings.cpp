#include "stores/StoreSettings.h"

#include "platform/sysutils/AnsiText.h"
#include "stock/StockBranches.h"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view storesSection = "Stores";
constexpr std::string_view centralSection = "Central";
constexpr std::string_view databaseKey = "Database";
constexpr std::string_view branchesKey = "Branches";
constexpr std::string_view serverKey = "Server";
constexpr std::string_view passwordKey = "Password";
constexpr std::string_view userKey = "User";
constexpr std::string_view nameKey = "Name";
constexpr std::string_view portKey = "Port";
constexpr std::string_view tlsKey = "Tls";
constexpr std::string_view tlsCaKey = "TlsCa";
constexpr std::string_view tlsCertKey = "TlsCert";
constexpr std::string_view tlsKeyKey = "TlsKey";
constexpr std::string_view readTimeoutKey = "ReadTimeout";
constexpr std::string_view compressKey = "Compress";
constexpr int maxReadTimeout = 3600;

// A store's keys whose text is turned into a setting of another kind: a number, a choice, a file.
constexpr std::string_view convertedKeys[] = {portKey,   tlsKey,         tlsCaKey,   tlsCertKey,
                                              tlsKeyKey, readTimeoutKey, compressKey};

// Without Branches=, the design's three in the order their sections were always checked, and so refused.
constexpr std::string_view designCheckOrder[] = {"Juazeiro", "Crato", "SaoPedro"};

const char* const fileLayout = "uma seção [Stores] com Database= e as seções [Central], [Juazeiro], [Crato] e "
                               "[SaoPedro] (ou [Central] e as filiais que Branches= da seção [Stores] lista), cada "
                               "uma com Server= e Password=";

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

bool IsConverted(std::string_view Key) {
    return std::ranges::find(convertedKeys, Key) != std::end(convertedKeys);
}

bool IsDesignBranch(std::string_view Section) {
    return std::ranges::find(DesignBranchSections, Section) != std::end(DesignBranchSections);
}

// The branch sections of read settings: those Branches= lists, else the design's three.
std::vector<std::string> ReadBranchSections(const TStoreSettings& Settings) {
    if (!Settings.Branches.empty()) return Settings.Branches;
    return {std::begin(designCheckOrder), std::end(designCheckOrder)};
}

std::string Trimmed(std::string_view Text) {
    constexpr std::string_view spaces = " \t\n\v\f\r";
    const std::size_t first = Text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    return std::string(Text.substr(first, Text.find_last_not_of(spaces) - first + 1));
}

// The items of a list separated by commas, without the spaces around them; an empty item is kept, to be refused.
std::vector<std::string> ListItems(std::string_view List) {
    std::vector<std::string> items;
    for (;;) {
        const std::size_t comma = List.find(',');
        items.push_back(Trimmed(List.substr(0, comma)));
        if (comma == std::string_view::npos) return items;
        List.remove_prefix(comma + 1);
    }
}

// What is wrong with the items of Branches=, as the end of a sentence about it; empty when nothing is.
std::string ListProblem(const std::vector<std::string>& Items) {
    const auto empty = [](const std::string& Item) { return Item.empty(); };
    if (std::ranges::all_of(Items, empty))
        return "está vazia; liste as seções das filiais separadas por vírgulas, ou tire a chave para ler [Juazeiro], "
               "[Crato] e [SaoPedro]";
    if (std::ranges::any_of(Items, empty)) return "tem um item vazio entre vírgulas; tire a vírgula que sobra";
    for (const auto& item : Items) {
        if (item == centralSection) return "lista [Central], que é a loja central, não uma filial";
        if (item == storesSection) return "lista [Stores], que não é a seção de uma loja";
        if (std::ranges::count(Items, item) > 1) return "lista a seção [" + item + "] duas vezes";
    }
    if (Items.size() > MaxBranches)
        return "lista " + std::to_string(Items.size()) + " filiais; o máximo é " + std::to_string(MaxBranches);
    return {};
}

// The length of a value in characters. Every value read fits Windows-1252, where a character is one byte.
std::size_t Characters(std::string_view Value) {
    return Utf8ToAnsi(Value).size();
}

// A name as the branches are told apart: the columns' titles are in capitals, and a name that differs from another
// only in its accents would look like a misprint of it.
std::string Folded(std::string_view Name) {
    // Windows-1252's capitals from À (0xC0) to ß (0xDF), their accents taken off; Æ, Ð, ×, Þ and ß have none.
    constexpr std::string_view unaccented = "AAAAAA\xC6"
                                            "CEEEEIIII\xD0"
                                            "NOOOOO\xD7"
                                            "OUUUUY\xDE\xDF";
    std::string ansi = Utf8ToAnsi(BranchTitle(Name));
    for (char& byte : ansi) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0xC0 && code < 0xE0) byte = unaccented[code - 0xC0];
    }
    return ansi;
}

// A Key=Value line of the file.
struct TEntry {
    std::string Section, Key, Value;
    int Line;
};

// Feeds inih one line at a time, counting lines so that a problem found in a value can name its line. The file is
// read whole before any value is taken: which sections it may have depends on Branches=, which may stand anywhere.
class TSettingsParser {
public:
    TSettingsParser(FILE* File, const std::filesystem::path& FileName) : file_(File), fileName_(FileName) {}

    TStoreSettings Parse() {
        const int errorLine = ini_parse_stream(&TSettingsParser::ReadLine, this, &TSettingsParser::Collect, this);
        if (std::ferror(file_)) throw ESettingsError(SettingsFileTitle(fileName_) + " não pode ser lido.");
        FindList();
        TakeValues();
        // inih reports the first line whose syntax is at fault; the first faulty line is the one reported.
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
        parser.Fail(parser.line_, "a linha é longa demais (no máximo " + std::to_string(Size - 3) + " caracteres)");
        return nullptr;
    }

    static int Collect(void* Parser, const char* Section, const char* Key, const char* Value) {
        auto& parser = *static_cast<TSettingsParser*>(Parser);
        parser.entries_.push_back({Section, Key, Value, parser.line_});
        return 1;
    }

    bool AtEnd() {
        const int next = std::getc(file_);
        if (next == EOF) return true;
        std::ungetc(next, file_);
        return false;
    }

    // The sections Branches= lists are the branches wherever it stands. A faulty list is refused when its line is
    // taken; until then its items are taken as they are.
    void FindList() {
        const auto list = std::ranges::find_if(
            entries_, [](const TEntry& Entry) { return Entry.Section == storesSection && Entry.Key == branchesKey; });
        if (list == entries_.end()) return;
        listed_ = ListItems(list->Value);
        for (const auto& section : *listed_)
            if (!section.empty() && !IsDesignBranch(section) && section != centralSection && section != storesSection)
                settings_.Added.try_emplace(section);
    }

    // The values in the order of their lines, up to the first faulty one.
    void TakeValues() {
        for (const auto& entry : entries_) {
            if (!problem_.empty() && entry.Line >= problemLine_) return;
            Take(entry);
        }
    }

    void Take(const TEntry& Entry) {
        std::string* target = Target(Entry);
        if (!target) return;
        if (!FitsAnsi(Entry.Value)) {
            Refuse(Entry);
            return;
        }
        *target = Entry.Value;
        Check(Entry);
    }

    // A value that is more than its text: checked, and turned into its setting.
    void Check(const TEntry& Entry) {
        if (Entry.Section == storesSection) {
            if (Entry.Key == branchesKey) ListBranches(Entry);
            return;
        }
        if (Entry.Key == databaseKey && Entry.Value.empty())
            Fail(Entry.Line, "Database da seção [" + Entry.Section +
                                 "] está vazia; dê o nome do banco de dados dessa loja, ou tire a chave para usar o "
                                 "da seção [Stores]");
        if (Entry.Key == nameKey) CheckName(Entry);
        if (IsConverted(Entry.Key)) Convert(Entry);
    }

    void ListBranches(const TEntry& Entry) {
        std::vector<std::string> items = ListItems(Entry.Value);
        const std::string problem = ListProblem(items);
        if (!problem.empty()) {
            Fail(Entry.Line, "Branches da seção [Stores] " + problem);
            return;
        }
        settings_.Branches = std::move(items);
    }

    void CheckName(const TEntry& Entry) {
        const std::string named = "Name da seção [" + Entry.Section + "]";
        if (Entry.Value.empty()) {
            Fail(Entry.Line, named + " está vazia; dê o nome que essa filial mostra, ou tire a chave para usar '" +
                                 DefaultBranchName(Entry.Section) + "'");
            return;
        }
        const std::size_t length = Characters(Entry.Value);
        if (length > MaxBranchName)
            Fail(Entry.Line, named + " tem " + std::to_string(length) +
                                 " caracteres; o nome de uma filial tem no máximo " + std::to_string(MaxBranchName));
    }

    void Convert(const TEntry& Entry) {
        TStoreSetting& setting = *StoreOf(Entry.Section);
        const std::string_view key = Entry.Key;
        const std::string& value = Entry.Value;
        const std::string named = Entry.Key + " da seção [" + Entry.Section + "]";
        if (key == portKey) {
            const auto port = NumberIn(value, 1, 65535);
            if (!port) Fail(Entry.Line, named + " deve ser um número de porta de 1 a 65535, não '" + value + "'");
            setting.Port = port.value_or(setting.Port);
            return;
        }
        if (key == readTimeoutKey) {
            const auto timeout = NumberIn(value, 1, maxReadTimeout);
            if (!timeout)
                Fail(Entry.Line, named + " deve ser um número de segundos de 1 a " + std::to_string(maxReadTimeout) +
                                     ", não '" + value + "'");
            setting.ReadTimeout = timeout.value_or(setting.ReadTimeout);
            return;
        }
        if (key == tlsKey) {
            if (value != "off" && value != "verify")
                Fail(Entry.Line, named + " deve ser off ou verify, não '" + value + "'");
            setting.Tls = value == "verify" ? TStoreTls::Verify : TStoreTls::Off;
            return;
        }
        if (key == compressKey) {
            if (value != "off" && value != "on") Fail(Entry.Line, named + " deve ser on ou off, não '" + value + "'");
            setting.Compress = value == "on";
            return;
        }
        // The certificate and key files: a relative name is taken from the folder of this file.
        const std::filesystem::path file = value.empty() ? std::filesystem::path() : fileName_.parent_path() / value;
        if (key == tlsCaKey) setting.TlsCa = file;
        if (key == tlsCertKey) setting.TlsCert = file;
        if (key == tlsKeyKey) setting.TlsKey = file;
    }

    // The setting that the entry names, or null (with the problem noted) when there is none.
    std::string* Target(const TEntry& Entry) {
        std::string* target = Known(Entry);
        if (target && !seen_.try_emplace({Entry.Section, Entry.Key}, Entry.Line).second) {
            Fail(Entry.Line, "a chave '" + Entry.Key + "' aparece duas vezes na seção [" + Entry.Section + "]");
            return nullptr;
        }
        return target;
    }

    std::string* Known(const TEntry& Entry) {
        if (Entry.Section.empty()) {
            Fail(Entry.Line, "a chave '" + Entry.Key + "' vem antes de qualquer cabeçalho [Seção]");
            return nullptr;
        }
        if (Entry.Section == storesSection) return StoresKey(Entry);
        TStoreSetting* store = StoreOf(Entry.Section);
        if (!store) {
            Fail(Entry.Line, UnknownSection(Entry.Section));
            return nullptr;
        }
        return StoreKey(Entry, *store);
    }

    std::string* StoresKey(const TEntry& Entry) {
        if (Entry.Key == databaseKey) return &settings_.Database;
        if (Entry.Key == userKey) return &allUser_;
        if (Entry.Key == branchesKey) return &converted_;
        Fail(Entry.Line, "chave desconhecida '" + Entry.Key +
                             "' na seção [Stores]; as suas chaves são Database e User, além de Branches");
        return nullptr;
    }

    std::string* StoreKey(const TEntry& Entry, TStoreSetting& Store) {
        if (Entry.Key == serverKey) return &Store.Server;
        if (Entry.Key == passwordKey) return &Store.Password;
        if (Entry.Key == userKey) return &Store.User;
        if (Entry.Key == databaseKey) return &Store.Database;
        if (IsConverted(Entry.Key)) return &converted_;
        // The central store has no column, so no name to show.
        const bool branch = Entry.Section != centralSection;
        if (branch && Entry.Key == nameKey) return &Store.Name;
        Fail(Entry.Line, "chave desconhecida '" + Entry.Key + "' na seção [" + Entry.Section +
                             "]; as suas chaves são Server, Password, User, Port, Tls, TlsCa, TlsCert, TlsKey, "
                             "ReadTimeout e Compress, além de " +
                             (branch ? "Database e Name" : "Database"));
        return nullptr;
    }

    // The setting of a store section the file may have, or null.
    TStoreSetting* StoreOf(std::string_view Section) {
        if (Section == centralSection) return &settings_.Central;
        if (!IsBranch(Section)) return nullptr;
        return &settings_.Branch(Section);
    }

    bool IsBranch(std::string_view Section) const {
        if (!listed_) return IsDesignBranch(Section);
        return std::ranges::find(*listed_, Section) != listed_->end();
    }

    std::string UnknownSection(const std::string& Section) const {
        if (listed_)
            return "a seção [" + Section +
                   "] não está em Branches= da seção [Stores]; acrescente-a a Branches= ou tire-a do arquivo";
        return "seção desconhecida [" + Section +
               "]; as seções são [Stores], [Central], [Juazeiro], [Crato] e [SaoPedro], ou as filiais que Branches= "
               "da seção [Stores] lista";
    }

    void CheckComplete() {
        CheckSection(storesSection, {databaseKey});
        CheckStore(centralSection, settings_.Central);
        for (const auto& section : ReadBranchSections(settings_))
            CheckStore(section, settings_.Branch(section));
        if (settings_.Database.empty())
            Malformed("Database da seção [Stores] está vazia; preencha-a com o nome do banco de dados das lojas");
        CheckNames();
    }

    void CheckStore(std::string_view Section, TStoreSetting& Setting) {
        CheckSection(Section, {serverKey, passwordKey});
        CheckTls(Section, Setting);
        SettleUser(Section, Setting);
    }

    // A store's own User= wins over the one of [Stores]; an account with no name cannot log in.
    void SettleUser(std::string_view Section, TStoreSetting& Setting) const {
        const bool own = Seen(Section, userKey);
        const bool all = Seen(storesSection, userKey);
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
                if (Seen(Section, key))
                    Malformed(std::string(key) + " da " + section + " precisa de Tls=verify nessa seção");
        if (Setting.TlsCert.empty() != Setting.TlsKey.empty())
            Malformed("a " + section +
                      " deve ter TlsCert= e TlsKey= (um certificado de cliente e a sua chave) ou nenhum dos dois");
    }

    void CheckSection(std::string_view Section, std::initializer_list<std::string_view> Keys) const {
        std::string missing;
        std::size_t missingCount = 0;
        for (const auto key : Keys) {
            if (Seen(Section, key)) continue;
            missing += (missing.empty() ? "" : " e ") + std::string(key) + "=";
            ++missingCount;
        }
        if (missingCount == 0) return;
        if (missingCount == Keys.size()) Malformed(Absent(Section) + "; acrescente-a com " + missing);
        Malformed("falta " + missing + " na seção [" + std::string(Section) + "]");
    }

    // A listed section that is missing was asked for on the line of Branches=.
    std::string Absent(std::string_view Section) const {
        const std::string section = "a seção [" + std::string(Section) + "]";
        if (std::ranges::find(settings_.Branches, Section) == settings_.Branches.end())
            return section + " falta ou está vazia";
        return "linha " + std::to_string(LineOf(storesSection, branchesKey)) + ": " + section +
               ", que Branches da seção [Stores] lista, falta ou está vazia";
    }

    // Each branch is told apart by its name: in its column's title, its box, its marks and the log.
    void CheckNames() const {
        const std::vector<std::string> sections = ReadBranchSections(settings_);
        for (std::size_t index = 0; index < sections.size(); ++index) {
            CheckDefaultName(sections[index]);
            for (std::size_t earlier = 0; earlier < index; ++earlier)
                CheckDistinct(sections[earlier], sections[index]);
        }
    }

    // A section's name shown for want of a Name= must be as short as a Name=.
    void CheckDefaultName(const std::string& Section) const {
        if (!settings_.Branch(Section).Name.empty()) return;
        const std::size_t length = Characters(DefaultBranchName(Section));
        if (length <= MaxBranchName) return;
        MalformedAt(NameLine(Section), "a filial da seção [" + Section + "] mostra o nome da seção, que tem " +
                                           std::to_string(length) + " caracteres; dê-lhe um Name= de no máximo " +
                                           std::to_string(MaxBranchName));
    }

    void CheckDistinct(const std::string& First, const std::string& Second) const {
        const std::string first = ShownName(First);
        const std::string second = ShownName(Second);
        if (Folded(first) != Folded(second)) return;
        const std::string names =
            first == second ? "o mesmo nome, '" + first + "'"
                            : "nomes que só diferem em maiúsculas ou acentos, '" + first + "' e '" + second + "'";
        MalformedAt(std::max(NameLine(First), NameLine(Second)), "as filiais das seções [" + First + "] e [" + Second +
                                                                     "] têm " + names + "; dê a uma delas outro Name=");
    }

    std::string ShownName(std::string_view Section) const {
        const std::string& name = settings_.Branch(Section).Name;
        return name.empty() ? DefaultBranchName(Section) : name;
    }

    // The line that gives a branch its name: its Name=, else Branches=, whose item is the name.
    int NameLine(std::string_view Section) const {
        const int line = LineOf(Section, nameKey);
        return line != 0 ? line : LineOf(storesSection, branchesKey);
    }

    // The line of a key taken, or 0.
    int LineOf(std::string_view Section, std::string_view Key) const {
        const auto found = seen_.find({std::string(Section), std::string(Key)});
        return found == seen_.end() ? 0 : found->second;
    }

    bool Seen(std::string_view Section, std::string_view Key) const { return LineOf(Section, Key) != 0; }

    void Fail(int Line, const std::string& Problem) {
        Note(MalformedText("linha " + std::to_string(Line) + ": " + Problem), Line);
    }

    // The stores receive the settings in the workstation's code page, Windows-1252. The value may be a password.
    void Refuse(const TEntry& Entry) {
        Note(SettingsFileTitle(fileName_) + " tem, na linha " + std::to_string(Entry.Line) + ", na chave " + Entry.Key +
                 " da seção [" + Entry.Section +
                 "], um caractere que a página de código Windows-1252 não representa. Use só caracteres dessa "
                 "página de código, com o arquivo gravado em UTF-8.",
             Entry.Line);
    }

    // Only the problem of the earliest line counts: the later ones often follow from it.
    void Note(std::string Message, int Line) {
        if (!problem_.empty() && problemLine_ <= Line) return;
        problem_ = std::move(Message);
        problemLine_ = Line;
    }

    std::string MalformedText(const std::string& Problem) const {
        return SettingsFileTitle(fileName_) + " está malformado: " + Problem + ".";
    }

    [[noreturn]] void Malformed(const std::string& Problem) const { throw ESettingsError(MalformedText(Problem)); }

    [[noreturn]] void MalformedAt(int Line, const std::string& Problem) const {
        Malformed("linha " + std::to_string(Line) + ": " + Problem);
    }

    FILE* file_;
    std::filesystem::path fileName_;
    int line_ = 0; // the lines read
    std::vector<TEntry> entries_;
    std::optional<std::vector<std::string>> listed_; // the items of Branches=, when the file has it
    int problemLine_ = 0;
    std::string problem_;                                     // the whole message of the first problem
    std::map<std::pair<std::string, std::string>, int> seen_; // the keys taken, by section and key: their lines
    std::string converted_;                                   // the text of a value that Check turns into a setting
    std::string allUser_;                                     // User= of [Stores]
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

void CheckTlsFilesOf(std::string_view Section, const TStoreSetting& Setting, const std::filesystem::path& FileName) {
    for (const auto& [file, key] : {std::pair{&Setting.TlsCa, tlsCaKey}, std::pair{&Setting.TlsCert, tlsCertKey}})
        if (!file->empty() && ::access(file->c_str(), R_OK) != 0)
            throw ESettingsError(TlsFileTitle(*file, key, Section, FileName) +
                                 " não pode ser lido: " + std::generic_category().message(errno) + ".");
    if (Setting.TlsKey.empty()) return;
    const TGuardedFile what{TlsFileTitle(Setting.TlsKey, tlsKeyKey, Section, FileName), "uma chave privada",
                            "a chave privada do certificado do cliente em formato PEM"};
    CheckSafe(OpenGuarded(Setting.TlsKey, what).get(), Setting.TlsKey, what);
}

// The TLS files are checked when the settings are read, so that a missing one is named before any connection;
// a client key is guarded like the settings file.
void CheckTlsFiles(const TStoreSettings& Settings, const std::filesystem::path& FileName) {
    CheckTlsFilesOf(centralSection, Settings.Central, FileName);
    for (const auto& section : ReadBranchSections(Settings))
        CheckTlsFilesOf(section, Settings.Branch(section), FileName);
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
