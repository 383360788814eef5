// The store settings file as a user may write it: any bytes, read through inih as the program reads stores.ini. Each
// input is either read or refused with ESettingsError naming the file (and, for a faulty line, a line the file has);
// never a crash or another exception. A file that is read, written back as text from the settings read, reads back
// to the same settings.
#include "FuzzCheck.h"

#include "stores/StoreSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of this process's own, made once and removed at the run's end: every input is the same file in it, as
// stores.ini is.
class TFuzzFolder {
public:
    TFuzzFolder() {
        std::string pattern = (fs::temp_directory_path() / "oskavet-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, [] { return std::string("mkdtemp failed"); });
        path_ = pattern;
    }
    TFuzzFolder(const TFuzzFolder&) = delete;
    TFuzzFolder& operator=(const TFuzzFolder&) = delete;
    ~TFuzzFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& Folder() {
    static const TFuzzFolder folder;
    return folder.Path();
}

void WriteFile(const fs::path& File, const std::string& Text) {
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
    // The settings hold passwords: a file others may read is refused before its text is.
    ::chmod(File.c_str(), 0600);
}

// A TLS file's name as the file gave it: a relative name was taken from the file's folder.
std::string FileValue(const fs::path& Setting) {
    const std::string prefix = Folder().string() + "/";
    const std::string text = Setting.string();
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

std::string SectionText(const std::string& Name, const TStoreSetting& Setting) {
    std::string text = "[" + Name + "]\nServer=" + Setting.Server + "\nPassword=" + Setting.Password +
                       "\nUser=" + Setting.User + "\nPort=" + std::to_string(Setting.Port) +
                       "\nReadTimeout=" + std::to_string(Setting.ReadTimeout) +
                       "\nTls=" + (Setting.Tls == TStoreTls::Verify ? "verify" : "off") +
                       "\nCompress=" + (Setting.Compress ? "on" : "off") + "\n";
    if (!Setting.TlsCa.empty()) text += "TlsCa=" + FileValue(Setting.TlsCa) + "\n";
    if (!Setting.TlsCert.empty()) text += "TlsCert=" + FileValue(Setting.TlsCert) + "\n";
    if (!Setting.TlsKey.empty()) text += "TlsKey=" + FileValue(Setting.TlsKey) + "\n";
    // Empty is absent for both: an empty Database= or Name= is refused.
    if (!Setting.Database.empty()) text += "Database=" + Setting.Database + "\n";
    if (!Setting.Name.empty()) text += "Name=" + Setting.Name + "\n";
    return text;
}

// Branches= as the settings list the branches; none for the design's three.
std::string ListText(const std::vector<std::string>& Branches) {
    if (Branches.empty()) return "";
    std::string text = "Branches=" + Branches.front();
    for (auto section = Branches.begin() + 1; section != Branches.end(); ++section)
        text += "," + *section;
    return text + "\n";
}

std::string BranchesText(const TStoreSettings& Settings) {
    if (Settings.Branches.empty())
        return SectionText("Juazeiro", Settings.Juazeiro) + SectionText("Crato", Settings.Crato) +
               SectionText("SaoPedro", Settings.SaoPedro);
    std::string text;
    for (const auto& section : Settings.Branches)
        text += SectionText(section, Settings.Branch(section));
    return text;
}

// The settings as a file that holds every key, each store's account named in its own section.
std::string SettingsText(const TStoreSettings& Settings) {
    return "[Stores]\nDatabase=" + Settings.Database + "\n" + ListText(Settings.Branches) +
           SectionText("Central", Settings.Central) + BranchesText(Settings);
}

bool operator==(const TStoreSetting& A, const TStoreSetting& B) {
    return A.Server == B.Server && A.Password == B.Password && A.User == B.User && A.Port == B.Port &&
           A.ReadTimeout == B.ReadTimeout && A.Tls == B.Tls && A.Compress == B.Compress && A.TlsCa == B.TlsCa &&
           A.TlsCert == B.TlsCert && A.TlsKey == B.TlsKey && A.Database == B.Database && A.Name == B.Name;
}

// Not the map's own ==: called from namespace std, it could find the operator above only by argument-dependent
// lookup, which does not look into this unnamed namespace.
bool SameAdded(const TStoreSettings& A, const TStoreSettings& B) {
    return std::ranges::equal(A.Added, B.Added, [](const auto& First, const auto& Second) {
        return First.first == Second.first && First.second == Second.second;
    });
}

bool operator==(const TStoreSettings& A, const TStoreSettings& B) {
    return A.Database == B.Database && A.Central == B.Central && A.Juazeiro == B.Juazeiro && A.Crato == B.Crato &&
           A.SaoPedro == B.SaoPedro && A.Branches == B.Branches && SameAdded(A, B);
}

// The line a refusal of the file's text names, or 0 when it names none. Only the opening is looked at: a value quoted
// further on may say anything.
long NamedLine(const std::string& Message, const fs::path& File) {
    const std::string title = "O arquivo de configurações das lojas '" + File.string() + "'";
    for (const std::string& opening : {title + " está malformado: linha ", title + " tem, na linha "})
        if (Message.starts_with(opening)) return std::strtol(Message.c_str() + opening.size(), nullptr, 10);
    return 0;
}

long Lines(const std::string& Text) {
    long lines = 1;
    for (const char c : Text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    const fs::path file = Folder() / "stores.ini";
    WriteFile(file, input);
    TStoreSettings settings;
    try {
        settings = LoadStoreSettings(file);
    } catch (const ESettingsError& refused) {
        const std::string message = refused.Message();
        Require(message.find("'" + file.string() + "'") != std::string::npos,
                [&] { return "a refusal without the file's name: " + Quote(message); });
        const long line = NamedLine(message, file);
        Require(line >= 0 && line <= Lines(input),
                [&] { return "a refusal naming a line the file does not have: " + Quote(message); });
        return 0;
    }
    const std::string written = SettingsText(settings);
    WriteFile(file, written);
    try {
        Require(LoadStoreSettings(file) == settings,
                [&] { return "read back otherwise: " + Quote(input) + " written as " + Quote(written); });
    } catch (const ESettingsError& refused) {
        Require(false, [&] {
            return "written back and refused: " + Quote(input) + " written as " + Quote(written) + ": " +
                   Quote(refused.Message());
        });
    }
    return 0;
}
