/*
 * Exercises the loading and the finding of the INI file that holds the servers and passwords of a
 * central store and its branches. Many cases sit in tables of file texts, made by small edits of
 * one good text or built section by section, which are written to a temporary folder with a chosen
 * mode and then loaded. Good texts are compared with expected settings; bad ones must raise
 * ESettingsError, whose Portuguese message is matched in part or in whole. Line numbers in those
 * messages refer to the text as produced, so adding a line to a shared text shifts them. The
 * search tests also change HOME and XDG_CONFIG_HOME for the whole process and rely on their
 * fixture to put them back.
 */
#include "stores/StoreSettings.h"
#include "common/EnvironmentScope.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string goodFile = "[Stores]\n"
                             "Database=oskavet\n"
                             "[Central]\n"
                             "Server=192.168.0.10\n"
                             "Password=pw-central\n"
                             "[Juazeiro]\n"
                             "Server=192.168.1.10\n"
                             "Password=pw-juazeiro\n"
                             "[Crato]\n"
                             "Server=192.168.2.10\n"
                             "Password=pw-crato\n"
                             "[SaoPedro]\n"
                             "Server=192.168.3.10\n"
                             "Password=pw-saopedro\n";

// Every password any case below uses; none may show in a message.
const std::vector<std::string> passwords = {"pw-central", "pw-juazeiro", "pw-crato", "pw-saopedro", "pw-second"};

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
    // When From is not in Text, find gives npos and replace throws std::out_of_range. A misspelt
    // edit thus cannot leave the good text silently unchanged; in a table it ends the program
    // during static initialisation, before a test runs.
    return Text.replace(Text.find(From), From.size(), To);
}

// Turns each line feed into a carriage return and line feed. Text is taken by value, so the
// caller's string stays as it was.
std::string CrLf(std::string Text) {
    // The insertion moves the line feed to at + 1, so the search goes on at at + 2; starting any
    // earlier would find the same line feed again and never end. For "a\nb", at is 1, the text
    // becomes "a\r\nb" and the next search starts at 3.
    for (std::size_t at = Text.find('\n'); at != std::string::npos; at = Text.find('\n', at + 2))
        Text.insert(at, "\r");
    return Text;
}

// Creates the parent folders too, which the search tests need for paths such as
// home/.config/oskavet. An existing file of that name is overwritten, so a test may write the same
// path twice. The path is returned so that the call can be nested in a load.
fs::path WriteFile(const fs::path& FileName, const std::string& Content, mode_t Mode = 0600) {
    fs::create_directories(FileName.parent_path());
    // The temporary stream is closed at the end of this statement, so the content is on file
    // before the mode changes; that is how a file of mode 0400 still gets its text. Binary mode
    // keeps the line ends exactly as the case gives them.
    std::ofstream(FileName, std::ios::binary) << Content;
    // A new file's mode is cut down by the umask, so it is set explicitly here. Otherwise a case
    // such as 0660 could end up as 0640, which is an accepted mode, and the case would test
    // nothing.
    if (::chmod(FileName.c_str(), Mode) != 0) throw std::runtime_error("chmod failed");
    return FileName;
}

// Turns a refusal into a plain string that tests can compare. Only ESettingsError is caught: an
// exception of another type leaves the function and fails the test.
std::string LoadError(const fs::path& FileName) {
    try {
        LoadStoreSettings(FileName);
    } catch (const ESettingsError& error) {
        return error.Message();
    }
    // A load that unexpectedly succeeds gives this text, which matches none of the expected
    // messages, so the test fails and shows the reason.
    return "(no error)";
}

// Checks that each fragment occurs somewhere in Message, in no particular order, and that no
// listed password does. An empty list of fragments leaves just the password check. The checks are
// non-fatal, so one run reports each fragment that is absent.
void ExpectFragments(const std::string& Message, const std::vector<std::string>& Fragments) {
    for (const auto& fragment : Fragments)
        EXPECT_NE(Message.find(fragment), std::string::npos) << Message;
    // Applied to each message passed in, including those about lines that have nothing to do with
    // a password, because an error that quotes the faulty line could leak one.
    for (const auto& password : passwords)
        EXPECT_EQ(Message.find(password), std::string::npos) << Message;
}

// One accepted file: its text, the mode it is written with and the settings it must give. Name
// also becomes part of the test's name.
struct TGoodCase {
    const char* Name;
    std::string Content;
    mode_t Mode;
    TStoreSettings Expected;
};

// The settings that goodFile stands for. The initialiser is positional: the database, then
// Central, Juazeiro, Crato and SaoPedro, each with its server and password; the remaining members
// keep their defaults. Changing the order of the members in the type would mix up the stores here.
const TStoreSettings goodSettings{"oskavet",
                                  {"192.168.0.10", "pw-central"},
                                  {"192.168.1.10", "pw-juazeiro"},
                                  {"192.168.2.10", "pw-crato"},
                                  {"192.168.3.10", "pw-saopedro"}};

// Gives goodSettings with one store replaced, chosen by pointer to member. The whole TStoreSetting
// is replaced, not merged, so Setting must repeat the server even when just the password differs.
TStoreSettings With(TStoreSetting TStoreSettings::*Store, TStoreSetting Setting) {
    TStoreSettings settings = goodSettings;
    settings.*Store = std::move(Setting);
    return settings;
}

const TGoodCase goodCases[] = {
    {"Complete", goodFile, 0600, goodSettings},
    {"GroupReadable", goodFile, 0640, goodSettings},
    {"OwnerReadOnly", goodFile, 0400, goodSettings},
    {"EmptyServerAndPassword", Replaced(Replaced(goodFile, "192.168.2.10", ""), "pw-crato", ""), 0600,
     With(&TStoreSettings::Crato, {"", ""})},
    {"SpacesCommentsAndBlankLines",
     "; deployment of the four stores\n\n# the central store first\n" +
         Replaced(goodFile, "Server=192.168.0.10", "  Server =  192.168.0.10  ; the central server"),
     0600, goodSettings},
    {"SectionsInAnyOrder", goodFile.substr(goodFile.find("[Central]")) + "[Stores]\nDatabase=oskavet\n", 0600,
     goodSettings},
    // Only a semicolon after a space starts a comment; '=' after the first belongs to the value.
    {"PasswordWithSeparators", Replaced(goodFile, "pw-central", "pw-central;x=y#z"), 0600,
     With(&TStoreSettings::Central, {"192.168.0.10", "pw-central;x=y#z"})},
    {"WindowsLineEnds", CrLf(goodFile), 0600, goodSettings},
    {"NoFinalLineEnd", goodFile.substr(0, goodFile.size() - 1), 0600, goodSettings},
    // Every character of Windows-1252 is taken, kept as UTF-8.
    {"PortugueseLetters",
     Replaced(Replaced(goodFile, "Database=oskavet", "Database=estoque_são"), "pw-crato", "pw-crato-ção€"), 0600,
     [] {
         // With changes one store, so the database is set on its result afterwards. The lambda is
         // called on the spot, which lets these two steps stand as one value in the table.
         TStoreSettings settings = With(&TStoreSettings::Crato, {"192.168.2.10", "pw-crato-ção€"});
         settings.Database = "estoque_são";
         return settings;
     }()},
};

// ctest shows the parameter next to the test's name: the case's name says it.
void PrintTo(const TGoodCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Ties the suite's name to its parameter type; GetParam then gives the case being run.
class StoreSettingsGoodFile : public testing::TestWithParam<TGoodCase> {};

TEST_P(StoreSettingsGoodFile, Loads) {
    TTempDir dir;
    const TGoodCase& c = GetParam();
    const TStoreSettings settings = LoadStoreSettings(WriteFile(dir.Path() / "stores.ini", c.Content, c.Mode));
    EXPECT_EQ(settings.Database, c.Expected.Database);
    // Pointers to members let one loop compare the same store on both sides. Server and Password
    // are compared here; port, user, timeout, compression and TLS have tests of their own.
    for (auto store :
         {&TStoreSettings::Central, &TStoreSettings::Juazeiro, &TStoreSettings::Crato, &TStoreSettings::SaoPedro}) {
        EXPECT_EQ((settings.*store).Server, (c.Expected.*store).Server);
        EXPECT_EQ((settings.*store).Password, (c.Expected.*store).Password);
    }
}

// The lambda gives the case's name as the test's suffix in place of an index. GoogleTest accepts
// letters, digits and underscores there and wants each name to be unique within the suite, which
// limits what Name may hold.
INSTANTIATE_TEST_SUITE_P(Cases, StoreSettingsGoodFile, testing::ValuesIn(goodCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// One refused file: its text, its mode and what the message must contain.
struct TBadCase {
    const char* Name;
    std::string Content;
    mode_t Mode;
    // Parts of the message rather than the whole, so a case pins the words that matter to it. The
    // opening with the file's path is not listed, since the test adds it.
    std::vector<std::string> Fragments;
};

const TBadCase badCases[] = {
    {"ReadableByEveryone", goodFile, 0644, {"guarda senhas, mas qualquer usuário pode lê-lo", "chmod 600 ", "ou 640"}},
    {"WritableByGroup", goodFile, 0660, {"pode ser alterado por outros usuários além do seu dono", "chmod 600 "}},
    {"WritableByOthers", goodFile, 0602, {"pode ser alterado por outros usuários além do seu dono", "chmod 600 "}},
    {"NotIni",
     Replaced(goodFile, "Password=pw-crato\n", "Password pw-crato\n"),
     0600,
     {"está malformado: a linha 11 não é nem um cabeçalho [Seção] nem uma linha Chave=Valor"}},
    {"UnclosedSection",
     Replaced(goodFile, "[Crato]", "[Crato"),
     0600,
     {"a linha 9 não é nem um cabeçalho [Seção] nem uma linha Chave=Valor"}},
    {"UnknownSection",
     goodFile + "[Barbalha]\nServer=192.168.4.10\n",
     0600,
     {"linha 16: seção desconhecida [Barbalha]; as seções são [Stores], [Central], [Juazeiro], [Crato] e [SaoPedro]"}},
    {"SectionNameInOtherCase",
     Replaced(goodFile, "[SaoPedro]", "[saopedro]"),
     0600,
     {"linha 13: seção desconhecida [saopedro]"}},
    {"UnknownStoreKey",
     Replaced(goodFile, "Server=192.168.1.10", "Host=192.168.1.10"),
     0600,
     {"linha 7: chave desconhecida 'Host' na seção [Juazeiro]; as suas chaves são Server, Password, User, Port, "
      "Tls, TlsCa, TlsCert, TlsKey, ReadTimeout e Compress"}},
    {"UnknownStoresKey",
     Replaced(goodFile, "Database=oskavet\n", "Database=oskavet\nPort=3306\n"),
     0600,
     {"linha 3: chave desconhecida 'Port' na seção [Stores]; as suas chaves são Database e User"}},
    {"KeyBeforeAnySection",
     "Database=oskavet\n" + goodFile,
     0600,
     {"linha 1: a chave 'Database' vem antes de qualquer cabeçalho [Seção]"}},
    {"DuplicateKey",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nPassword=pw-second\n"),
     0600,
     {"linha 12: a chave 'Password' aparece duas vezes na seção [Crato]"}},
    {"DuplicateKeyInRepeatedSection",
     goodFile + "[Central]\nPassword=pw-second\n",
     0600,
     {"linha 16: a chave 'Password' aparece duas vezes na seção [Central]"}},
    {"MissingSection",
     goodFile.substr(0, goodFile.find("[SaoPedro]")),
     0600,
     {"a seção [SaoPedro] falta ou está vazia; acrescente-a com Server= e Password="}},
    {"EmptySection",
     Replaced(goodFile, "Server=192.168.3.10\nPassword=pw-saopedro\n", ""),
     0600,
     {"a seção [SaoPedro] falta ou está vazia"}},
    {"MissingStoresSection",
     goodFile.substr(goodFile.find("[Central]")),
     0600,
     {"a seção [Stores] falta ou está vazia; acrescente-a com Database="}},
    {"MissingKey", Replaced(goodFile, "Password=pw-crato\n", ""), 0600, {"falta Password= na seção [Crato]"}},
    {"EmptyDatabase",
     Replaced(goodFile, "Database=oskavet", "Database=  "),
     0600,
     {"Database da seção [Stores] está vazia; preencha-a com o nome do banco de dados das lojas"}},
    {"LineTooLong",
     Replaced(goodFile, "pw-juazeiro", "pw-juazeiro" + std::string(300, 'x')),
     0600,
     {"linha 8: a linha é longa demais"}},
    // The first faulty line is reported even when a later one holds a wrong key.
    {"FirstOfTwoProblems",
     Replaced(Replaced(goodFile, "Database=oskavet", "Database oskavet"), "Server=192.168.3.10", "Host=x"),
     0600,
     {"a linha 2 não é nem"}},
    {"PortNotANumber",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nPort=33o6\n"),
     0600,
     {"linha 12: Port da seção [Crato] deve ser um número de porta de 1 a 65535, não '33o6'"}},
    {"PortZero",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nPort=0\n"),
     0600,
     {"linha 12: Port da seção [Crato] deve ser um número de porta de 1 a 65535, não '0'"}},
    {"PortTooLarge",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nPort=65536\n"),
     0600,
     {"linha 12: Port da seção [Crato] deve ser um número de porta de 1 a 65535, não '65536'"}},
    {"PortNegative",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nPort=-1\n"),
     0600,
     {"linha 12: Port da seção [Crato] deve ser um número de porta de 1 a 65535, não '-1'"}},
    {"ReadTimeoutZero",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nReadTimeout=0\n"),
     0600,
     {"linha 12: ReadTimeout da seção [Crato] deve ser um número de segundos de 1 a 3600, não '0'"}},
    {"ReadTimeoutTooLarge",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nReadTimeout=3601\n"),
     0600,
     {"linha 12: ReadTimeout da seção [Crato] deve ser um número de segundos de 1 a 3600, não '3601'"}},
    {"ReadTimeoutWithUnit",
     Replaced(goodFile, "Password=pw-juazeiro\n", "Password=pw-juazeiro\nReadTimeout=30s\n"),
     0600,
     {"linha 9: ReadTimeout da seção [Juazeiro] deve ser um número de segundos de 1 a 3600, não '30s'"}},
    {"ReadTimeoutTwice",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nReadTimeout=30\nReadTimeout=40\n"),
     0600,
     {"linha 13: a chave 'ReadTimeout' aparece duas vezes na seção [Crato]"}},
    {"CompressNeitherOnNorOff",
     Replaced(goodFile, "Password=pw-juazeiro\n", "Password=pw-juazeiro\nCompress=yes\n"),
     0600,
     {"linha 9: Compress da seção [Juazeiro] deve ser on ou off, não 'yes'"}},
    {"CompressInOtherCase",
     Replaced(goodFile, "Password=pw-saopedro\n", "Password=pw-saopedro\nCompress=On\n"),
     0600,
     {"linha 15: Compress da seção [SaoPedro] deve ser on ou off, não 'On'"}},
    {"CompressEmpty",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nCompress=\n"),
     0600,
     {"linha 12: Compress da seção [Crato] deve ser on ou off, não ''"}},
    {"CompressTwice",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nCompress=on\nCompress=off\n"),
     0600,
     {"linha 13: a chave 'Compress' aparece duas vezes na seção [Crato]"}},
    {"CompressForAllStores",
     Replaced(goodFile, "Database=oskavet\n", "Database=oskavet\nCompress=on\n"),
     0600,
     {"linha 3: chave desconhecida 'Compress' na seção [Stores]; as suas chaves são Database e User"}},
    {"EmptyUserForAll",
     Replaced(goodFile, "Database=oskavet\n", "Database=oskavet\nUser=\n"),
     0600,
     {"User da seção [Stores] está vazia"}},
    {"EmptyUserOfAStore",
     Replaced(goodFile, "Password=pw-crato\n", "Password=pw-crato\nUser= \n"),
     0600,
     {"User da seção [Crato] está vazia"}},
    {"TlsNeitherOffNorVerify",
     Replaced(goodFile, "Password=pw-central\n", "Password=pw-central\nTls=yes\n"),
     0600,
     {"linha 6: Tls da seção [Central] deve ser off ou verify, não 'yes'"}},
    {"TlsFileWithoutTls",
     Replaced(goodFile, "Password=pw-central\n", "Password=pw-central\nTlsCa=/etc/ssl/certs/ca-certificates.crt\n"),
     0600,
     {"TlsCa da seção [Central] precisa de Tls=verify nessa seção"}},
    {"TlsCertWithoutTlsKey",
     Replaced(goodFile, "Password=pw-central\n", "Password=pw-central\nTls=verify\nTlsCert=/etc/hostname\n"),
     0600,
     {"a seção [Central] deve ter TlsCert= e TlsKey= (um certificado de cliente e a sua chave) ou nenhum dos dois"}},
    {"WrongKeyBeforeBadLine",
     Replaced(Replaced(goodFile, "Database=oskavet", "Base=oskavet"), "Server=192.168.3.10", "Server"),
     0600,
     {"linha 2: chave desconhecida 'Base'"}},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as TBadCase. Without it the object would be printed as raw bytes.
void PrintTo(const TBadCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Keeps the refused files in a suite of their own, with TBadCase as the parameter.
class StoreSettingsBadFile : public testing::TestWithParam<TBadCase> {};

// A value with a character that Windows-1252 lacks, or that is no UTF-8 at all: the message names the file, the
// line, the key and the section, never the value.
struct TUnrepresentableCase {
    const char* Name;
    // The edit applied to goodFile through Replaced, so From must occur in that text and its first
    // occurrence is the one changed.
    std::string From, To;
    // The part of the message that says where the character is. It is fitted into a sentence that
    // the test compares in full, so it must match to the letter, without surrounding commas.
    std::string Place;
};

// The edits replace text within a line, so the line numbers are those of goodFile: 5, 14, 2 and 7.
// In the last case the byte E3 would open a three-byte UTF-8 sequence, but the letter o that
// follows is no continuation byte, so the text is invalid UTF-8. The escape ends before that o
// because o is not a hexadecimal digit.
const TUnrepresentableCase unrepresentableCases[] = {
    {"PasswordWithACheckMark", "pw-central", "pw-central\u2713", "na linha 5, na chave Password da seção [Central]"},
    {"PasswordWithAnEmoji", "pw-saopedro", "pw-saopedro\U0001F600",
     "na linha 14, na chave Password da seção [SaoPedro]"},
    {"DatabaseWithLatinExtended", "Database=oskavet", "Database=estoque_\u0109",
     "na linha 2, na chave Database da seção [Stores]"},
    {"ServerInLatin1Bytes", "Server=192.168.1.10", "Server=s\xE3o-pedro",
     "na linha 7, na chave Server da seção [Juazeiro]"},
};

void PrintTo(const TUnrepresentableCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Separate from the other refusals because here the whole message is compared, not fragments.
class StoreSettingsUnrepresentable : public testing::TestWithParam<TUnrepresentableCase> {};

TEST_P(StoreSettingsUnrepresentable, IsRefusedNamingFileSectionAndKeyButNotTheValue) {
    TTempDir dir;
    const TUnrepresentableCase& c = GetParam();
    const fs::path file = WriteFile(dir.Path() / "stores.ini", Replaced(goodFile, c.From, c.To));
    const std::string message = LoadError(file);
    // The complete sentence is compared, so nothing extra, such as the value or the offending
    // character, can slip into it.
    EXPECT_EQ(message, "O arquivo de configurações das lojas '" + file.string() + "' tem, " + c.Place +
                           ", um caractere que a página de código Windows-1252 não representa. Use só caracteres "
                           "dessa página de código, com o arquivo gravado em UTF-8.");
    // No fragments are left to look for after the full comparison; the call is made for its
    // password check.
    ExpectFragments(message, {});
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreSettingsUnrepresentable, testing::ValuesIn(unrepresentableCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Writes the case's text with its mode, loads it and checks the message for the case's fragments
// and for the file's path.
TEST_P(StoreSettingsBadFile, IsRefusedNamingFileAndFix) {
    TTempDir dir;
    const TBadCase& c = GetParam();
    const fs::path file = WriteFile(dir.Path() / "stores.ini", c.Content, c.Mode);
    std::vector<std::string> fragments = c.Fragments;
    // The path is known only once the temporary folder exists, so this fragment cannot stand in
    // the table. It is added to a copy because GetParam gives a const case.
    fragments.push_back("O arquivo de configurações das lojas '" + file.string() + "'");
    ExpectFragments(LoadError(file), fragments);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreSettingsBadFile, testing::ValuesIn(badCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The file is never written; just its path is made. The message must carry the system's reason,
// the sections to write and a chmod command with the full path.
TEST(StoreSettingsFile, MissingFileTellsHowToCreateIt) {
    TTempDir dir;
    const fs::path file = dir.Path() / "stores.ini";
    ExpectFragments(LoadError(file),
                    {"'" + file.string() + "' não pode ser aberto: No such file or directory",
                     "Crie-o com uma seção [Stores] com Database=", "[SaoPedro]", "chmod 600 " + file.string()});
}

TEST(StoreSettingsFile, DirectoryIsNotARegularFile) {
    TTempDir dir;
    // A folder can be opened for reading on Linux, so a loader that merely tried to open the path
    // would not notice the mistake at that step. The message must name the wrong kind of file.
    fs::create_directory(dir.Path() / "stores.ini");
    ExpectFragments(LoadError(dir.Path() / "stores.ini"), {"não é um arquivo comum"});
}

// Opening a FIFO for reading normally blocks until some process opens it for writing. No one does
// here, so a loader that opened it that way would hang the test instead of failing it.
TEST(StoreSettingsFile, FifoIsRefusedWithoutWaitingForAWriter) {
    TTempDir dir;
    const fs::path fifo = dir.Path() / "stores.ini";
    // A fatal check, because without the FIFO the load would fail as for a missing file and the
    // next check would mislead.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectFragments(LoadError(fifo), {"não é um arquivo comum"});
}

// Root may read any file whatever its owner, so the refusal must come from a check of the owner
// and not from a failed open.
TEST(StoreSettingsFile, FileOfAnotherUserIsRefused) {
    // Handing a file to another user needs root's rights; for an ordinary user the chown below
    // would fail. The same condition makes the "id 0" in the expected message right.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TTempDir dir;
    const fs::path file = WriteFile(dir.Path() / "stores.ini", goodFile);
    // The id needs no account on the machine, since chown takes any number; the message must
    // repeat it as a number.
    ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
    ExpectFragments(LoadError(file), {"pertence ao usuário de id 4242, que não é você (id 0) nem root"});
}

// The checks of kind, owner and mode must apply to the file the link leads to. On Linux a link's
// own mode reads as 0777, which would be refused if it were looked at.
TEST(StoreSettingsFile, SymlinkToAGoodFileIsFollowed) {
    TTempDir dir;
    const fs::path file = WriteFile(dir.Path() / "real.ini", goodFile);
    fs::create_symlink(file, dir.Path() / "stores.ini");
    EXPECT_EQ(LoadStoreSettings(dir.Path() / "stores.ini").SaoPedro.Password, "pw-saopedro");
}

// goodFile with five more lines in [Juazeiro]. TlsCa and TlsCert are relative and TlsKey is
// absolute, so both ways of giving a path are covered. The "/keys/" in it is a marker that
// WriteTlsFiles exchanges for a real folder; the text is not meant to be loaded as it stands.
const std::string tlsFile = Replaced(goodFile, "Password=pw-juazeiro\n",
                                     "Password=pw-juazeiro\nPort=3307\nTls=verify\nTlsCa=ca.pem\n"
                                     "TlsCert=client.pem\nTlsKey=/keys/client.key\n");

// Writes the settings with Port and TLS keys for Juazeiro, its certificate files and its key with the given mode.
fs::path WriteTlsFiles(const TTempDir& Dir, mode_t KeyMode) {
    // The files hold plain words, not PEM data, so the tests that expect these settings to load
    // depend on loading not parsing the certificates. This one and the next are written with the
    // default mode 0600; KeyMode affects the key alone.
    WriteFile(Dir.Path() / "ca.pem", "authority");
    WriteFile(Dir.Path() / "client.pem", "certificate");
    WriteFile(Dir.Path() / "keys" / "client.key", "key", KeyMode);
    // The key's folder is made absolute inside the temporary folder. The slash is added by hand
    // because the path's text does not end in one, while the marker being replaced does.
    return WriteFile(Dir.Path() / "stores.ini", Replaced(tlsFile, "/keys/", (Dir.Path() / "keys").string() + "/"));
}

// TlsCa=ca.pem must come back as the full path in the folder of stores.ini, not relative to the
// folder the program runs in. The absolute TlsKey must come back unchanged.
TEST(StoreSettingsTls, PortAndTlsKeysLoadAndRelativeFilesAreBesideTheSettings) {
    TTempDir dir;
    const TStoreSettings settings = LoadStoreSettings(WriteTlsFiles(dir, 0600));
    EXPECT_EQ(settings.Juazeiro.Port, 3307);
    EXPECT_EQ(settings.Juazeiro.Tls, TStoreTls::Verify);
    EXPECT_EQ(settings.Juazeiro.TlsCa, dir.Path() / "ca.pem");
    EXPECT_EQ(settings.Juazeiro.TlsCert, dir.Path() / "client.pem");
    EXPECT_EQ(settings.Juazeiro.TlsKey, dir.Path() / "keys" / "client.key");
    EXPECT_EQ(settings.Juazeiro.Password, "pw-juazeiro");
}

// Loads a file with none of the optional keys and checks the defaults of the four stores, so that
// files written without those keys keep their meaning.
TEST(StoreSettingsTls, WithoutTheNewKeysAStoreIsPlainOnPort3306) {
    TTempDir dir;
    const TStoreSettings settings = LoadStoreSettings(WriteFile(dir.Path() / "stores.ini", goodFile));
    for (auto store :
         {&TStoreSettings::Central, &TStoreSettings::Juazeiro, &TStoreSettings::Crato, &TStoreSettings::SaoPedro}) {
        EXPECT_EQ((settings.*store).Port, 3306);
        EXPECT_EQ((settings.*store).Tls, TStoreTls::Off);
        EXPECT_TRUE((settings.*store).TlsCa.empty());
        EXPECT_TRUE((settings.*store).TlsKey.empty());
    }
}

// Uses both ends of the accepted range, 3600 and 1, as the counterpart of the refused 3601 and 0
// in badCases. The blanks in "ReadTimeout= 1 " must be dropped before the number is read. A value
// given to one store must not reach the others, which keep 60.
TEST(StoreSettingsFile, ReadTimeoutIsTheStoresOwnAndSixtySecondsWhenAbsent) {
    TTempDir dir;
    const auto file =
        WriteFile(dir.Path() / "stores.ini", Replaced(Replaced(goodFile, "pw-crato\n", "pw-crato\nReadTimeout=3600\n"),
                                                      "pw-saopedro\n", "pw-saopedro\nReadTimeout= 1 \n"));
    const TStoreSettings settings = LoadStoreSettings(file);
    EXPECT_EQ(settings.Central.ReadTimeout, 60);
    EXPECT_EQ(settings.Juazeiro.ReadTimeout, 60);
    EXPECT_EQ(settings.Crato.ReadTimeout, 3600);
    EXPECT_EQ(settings.SaoPedro.ReadTimeout, 1);
}

// Crato is switched on and SaoPedro is explicitly off, with blanks around the value. Central and
// Juazeiro leave the key out and must also be off.
TEST(StoreSettingsFile, CompressIsTheStoresOwnAndOffWhenAbsent) {
    TTempDir dir;
    const auto file =
        WriteFile(dir.Path() / "stores.ini", Replaced(Replaced(goodFile, "pw-crato\n", "pw-crato\nCompress=on\n"),
                                                      "pw-saopedro\n", "pw-saopedro\nCompress= off \n"));
    const TStoreSettings settings = LoadStoreSettings(file);
    EXPECT_FALSE(settings.Central.Compress);
    EXPECT_FALSE(settings.Juazeiro.Compress);
    EXPECT_TRUE(settings.Crato.Compress);
    EXPECT_FALSE(settings.SaoPedro.Compress);
}

// The order of precedence is the store's own User, then the one in [Stores], then "root". Crato
// shows each in turn: root from the plain file, then leitor_crato even though [Stores] names
// leitor.
TEST(StoreSettingsFile, UserIsRootUnlessStoresOrTheStoresOwnSectionNamesAnother) {
    TTempDir dir;
    EXPECT_EQ(LoadStoreSettings(WriteFile(dir.Path() / "stores.ini", goodFile)).Crato.User, "root");
    // Overwrites the file loaded just above; that load is finished, so the two do not disturb each
    // other.
    const auto file = WriteFile(dir.Path() / "stores.ini",
                                Replaced(Replaced(goodFile, "Database=oskavet\n", "Database=oskavet\nUser=leitor\n"),
                                         "pw-crato\n", "pw-crato\nUser=leitor_crato\n"));
    const TStoreSettings settings = LoadStoreSettings(file);
    EXPECT_EQ(settings.Central.User, "leitor");
    EXPECT_EQ(settings.Juazeiro.User, "leitor");
    EXPECT_EQ(settings.Crato.User, "leitor_crato");
    EXPECT_EQ(settings.SaoPedro.User, "leitor");
}

TEST(StoreSettingsTls, OffIsTheDefaultSpelledOut) {
    TTempDir dir;
    // An explicit Tls=off must be accepted and give the same value as leaving the key out.
    const auto file = WriteFile(dir.Path() / "stores.ini", Replaced(goodFile, "pw-crato\n", "pw-crato\nTls=off\n"));
    EXPECT_EQ(LoadStoreSettings(file).Crato.Tls, TStoreTls::Off);
}

// One mode that is too open for a private key file, and the words the refusal must contain.
struct TKeyCase {
    const char* Name;
    mode_t Mode;
    // Both the complaint and the start of the chmod command, up to the space before the path.
    const char* Fragment;
};

void PrintTo(const TKeyCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// 0644 lets others read the key. 0620 lets the group write to it but gives others nothing, so the
// complaint is about altering and not about reading.
const TKeyCase keyCases[] = {
    {"ReadableByEveryone", 0644, "guarda uma chave privada, mas qualquer usuário pode lê-lo. Restrinja-o: chmod 600 "},
    {"WritableByGroup", 0620, "pode ser alterado por outros usuários além do seu dono. Restrinja-o: chmod 600 "},
};

class StoreSettingsLooseKey : public testing::TestWithParam<TKeyCase> {};

// The settings file itself is written with mode 0600, so the key file is the one thing that can be
// refused. The message must name both files, along with the key and section that link them.
TEST_P(StoreSettingsLooseKey, IsRefusedLikeALooseSettingsFile) {
    TTempDir dir;
    const fs::path file = WriteTlsFiles(dir, GetParam().Mode);
    const fs::path key = dir.Path() / "keys" / "client.key";
    ExpectFragments(LoadError(file),
                    {"O arquivo TLS '" + key.string() + "' (TlsKey da seção [Juazeiro] de '" + file.string() + "')",
                     GetParam().Fragment, "ou 640"});
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreSettingsLooseKey, testing::ValuesIn(keyCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(StoreSettingsTls, MissingAuthorityFileIsNamed) {
    TTempDir dir;
    const fs::path file = WriteTlsFiles(dir, 0600);
    // The settings are complete and valid at this point; removing the file afterwards leaves its
    // absence as the only fault.
    fs::remove(dir.Path() / "ca.pem");
    ExpectFragments(LoadError(file),
                    {"O arquivo TLS '" + (dir.Path() / "ca.pem").string() + "' (TlsCa da seção [Juazeiro] de '" +
                     file.string() + "') não pode ser lido: No such file or directory."});
}

// Like the missing authority file, except that the message for a key says it cannot be opened,
// where the one for the authority says it cannot be read.
TEST(StoreSettingsTls, MissingKeyFileIsNamed) {
    TTempDir dir;
    const fs::path file = WriteTlsFiles(dir, 0600);
    fs::remove(dir.Path() / "keys" / "client.key");
    ExpectFragments(LoadError(file), {"(TlsKey da seção [Juazeiro] de '", "não pode ser aberto: No such file"});
}

// The search reads XDG_CONFIG_HOME and HOME; each test sets them and gets the previous values back.
class StoreSettingsSearch : public testing::Test {
protected:
    // Runs after the members are constructed, so the environment scopes already exist when the
    // variables change. HOME points into the temporary folder, which keeps the user's real
    // settings out of the search. XDG_CONFIG_HOME starts unset, and a test that needs it sets it
    // itself. The home folder is not created here; WriteFile makes it when a test puts a file
    // there.
    void SetUp() override {
        ::setenv("HOME", (dir_.Path() / "home").c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }

    // The system-wide file lies outside the temporary folder, so a test cannot arrange its
    // absence, only ask about it and skip.
    static bool SystemFileExists() { return fs::exists("/etc/oskavet/stores.ini"); }

    // Where the search must look when XDG_CONFIG_HOME is unset or empty. The path follows from the
    // HOME set in SetUp and says nothing about whether the file exists.
    fs::path HomeFile() const { return dir_.Path() / "home" / ".config" / "oskavet" / "stores.ini"; }
    fs::path ConfigHomeFile() const { return dir_.Path() / "config" / "oskavet" / "stores.ini"; }
    // Sets the variable without creating the folder or a file, so a test can have a configured
    // place with nothing in it.
    void SetConfigHome() const { ::setenv("XDG_CONFIG_HOME", (dir_.Path() / "config").c_str(), 1); }

    // Members are destroyed in reverse order, so the temporary folder goes first and the variables
    // are put back after it.
    TEnvironmentScope configHome_{"XDG_CONFIG_HOME"};
    TEnvironmentScope home_{"HOME"};
    TTempDir dir_;
};

// Both files exist, so the result shows which place has precedence and not merely which file was
// there.
TEST_F(StoreSettingsSearch, ConfigHomeComesFirst) {
    SetConfigHome();
    WriteFile(ConfigHomeFile(), goodFile);
    WriteFile(HomeFile(), goodFile);
    EXPECT_EQ(FindStoreSettings(), ConfigHomeFile());
}

TEST_F(StoreSettingsSearch, HomeConfigFolderWithoutConfigHome) {
    WriteFile(HomeFile(), goodFile);
    EXPECT_EQ(FindStoreSettings(), HomeFile());
}

// The XDG convention treats an empty variable like an unset one. Taken literally, the empty value
// would give a path outside the home folder.
TEST_F(StoreSettingsSearch, EmptyConfigHomeMeansTheHomeConfigFolder) {
    ::setenv("XDG_CONFIG_HOME", "", 1);
    WriteFile(HomeFile(), goodFile);
    EXPECT_EQ(FindStoreSettings(), HomeFile());
}

TEST_F(StoreSettingsSearch, NoneFoundNamesThePlacesAndTheFix) {
    // The message is only produced when the system-wide file is absent too; on a machine that has
    // it, the search would succeed.
    if (SystemFileExists()) GTEST_SKIP() << "/etc/oskavet/stores.ini exists on this machine";
    SetConfigHome();
    // A set XDG_CONFIG_HOME replaces ~/.config: a file there is not looked at.
    WriteFile(HomeFile(), goodFile);
    // Caught by hand and not through LoadError, because that function calls the loader and this is
    // the search.
    try {
        FindStoreSettings();
        // Reached only when the search returns. FAIL records a failure and leaves the test.
        FAIL() << "no error";
    } catch (const ESettingsError& error) {
        // The places must be listed in the order they are searched, and the file to create is the
        // first of them, the one under XDG_CONFIG_HOME.
        ExpectFragments(error.Message(), {"Nenhum arquivo de configurações das lojas foi encontrado; procurado em '" +
                                              ConfigHomeFile().string() + "' e '/etc/oskavet/stores.ini'",
                                          "Crie '" + ConfigHomeFile().string() + "' com uma seção [Stores]",
                                          "chmod 600 " + ConfigHomeFile().string()});
    }
}

// Passes the search's result straight to the loader, which shows that the two fit together: a path
// that is found is also one that loads.
TEST_F(StoreSettingsSearch, FoundFileLoads) {
    WriteFile(HomeFile(), goodFile);
    EXPECT_EQ(LoadStoreSettings(FindStoreSettings()).Central.Server, "192.168.0.10");
}

// A store section of a built file: Server= and Password= made from its name, then lines of its own.
struct TSection {
    std::string Name;
    // Copied into the text as it is, so each line must bring its own line feed; otherwise the next
    // section's header would run on from it. Empty means a section with just Server and Password.
    std::string Lines = "";
};

// Used both to write the file and to state what is expected, so the two cannot drift apart:
// "Crato" gives "Crato.lojas.local".
std::string ServerOf(const std::string& Section) {
    return Section + ".lojas.local";
}

// Different for each section, so settings that ended up in the wrong store are noticed: "Crato"
// gives "pw-Crato".
std::string PasswordOf(const std::string& Section) {
    return "pw-" + Section;
}

// A file whose [Stores] holds Database=oskavet and then StoresLines, followed by Sections in their order. With one
// line in StoresLines, that line is line 3, the first section's header line 4 and each section three lines long
// before lines of its own.
std::string StoresFile(const std::string& StoresLines, const std::vector<TSection>& Sections) {
    std::string text = "[Stores]\nDatabase=oskavet\n" + StoresLines;
    for (const auto& section : Sections)
        text += "[" + section.Name + "]\nServer=" + ServerOf(section.Name) + "\nPassword=" + PasswordOf(section.Name) +
                "\n" + section.Lines;
    return text;
}

// [Central], then the branch sections Names, with no lines of their own.
std::vector<TSection> Sections(const std::vector<std::string>& Names) {
    std::vector<TSection> sections{{"Central"}};
    for (const auto& name : Names)
        sections.push_back({name});
    return sections;
}

std::string BranchesLine(const std::vector<std::string>& Names) {
    std::string line = "Branches=";
    // The first item is recognised by its address, not its text, so a name that appears twice
    // still gets its comma. The loop must therefore go by reference: a copy would have an address
    // of its own. {"Crato", "Iguatu"} gives "Branches=Crato,Iguatu".
    for (const auto& name : Names)
        line += (&name == &Names.front() ? "" : ",") + name;
    return line + "\n";
}

// The design's three and Count - 3 branches more: Filial04 and on.
std::vector<std::string> ManyBranches(int Count) {
    std::vector<std::string> names{"Crato", "Juazeiro", "SaoPedro"};
    // Counting starts at 4 because three names are already there: 16 adds Filial04 to Filial16,
    // thirteen names. A Count of 3 or less gives the three alone.
    for (int number = 4; number <= Count; ++number)
        names.push_back((number < 10 ? "Filial0" : "Filial") + std::to_string(number));
    return names;
}

// A store section read as StoresFile wrote it, with no keys of its own.
void ExpectBuilt(const TStoreSetting& Setting, const std::string& Section) {
    // Adds the section's name to each failure below, which matters where this is called in a loop.
    SCOPED_TRACE(Section);
    EXPECT_EQ(Setting.Server, ServerOf(Section));
    EXPECT_EQ(Setting.Password, PasswordOf(Section));
    EXPECT_EQ(Setting.User, "root");
    EXPECT_EQ(Setting.Port, 3306);
    EXPECT_EQ(Setting.ReadTimeout, 60);
    EXPECT_EQ(Setting.Tls, TStoreTls::Off);
    EXPECT_FALSE(Setting.Compress);
    EXPECT_TRUE(Setting.TlsCa.empty());
    EXPECT_TRUE(Setting.TlsCert.empty());
    EXPECT_TRUE(Setting.TlsKey.empty());
    // Database and Name stay empty when the section does not give them. What to use instead is not
    // stored here: DatabaseOf supplies the common database when asked.
    EXPECT_EQ(Setting.Database, "");
    EXPECT_EQ(Setting.Name, "");
}

// A design branch that Branches= leaves out is not read: its setting stays as a setting is made.
void ExpectUnread(const TStoreSetting& Setting) {
    // ServerOf never gives an empty text, so an empty Server shows that nothing was read into the
    // setting. "root" is the default, untouched by the load.
    EXPECT_EQ(Setting.Server, "");
    EXPECT_EQ(Setting.Password, "");
    EXPECT_EQ(Setting.User, "root");
}

// Writes the text as stores.ini with mode 0600 and loads it. Nothing is caught here, so a refusal
// fails the calling test. A second call with the same folder replaces the file.
TStoreSettings LoadText(const TTempDir& Dir, const std::string& Content) {
    return LoadStoreSettings(WriteFile(Dir.Path() / "stores.ini", Content));
}

TEST(StoreSettingsBranches, OneListedBranchIsTheOnlyOne) {
    TTempDir dir;
    const TStoreSettings settings = LoadText(dir, StoresFile("Branches=Barbalha\n", Sections({"Barbalha"})));
    EXPECT_EQ(settings.Database, "oskavet");
    EXPECT_EQ(settings.Branches, std::vector<std::string>{"Barbalha"});
    // Fatal, since the lookup below would throw if the branch were absent. Added is looked up by
    // section name and holds the branches that have no member of their own.
    ASSERT_EQ(settings.Added.size(), 1U);
    ExpectBuilt(settings.Added.at("Barbalha"), "Barbalha");
    ExpectBuilt(settings.Central, "Central");
    // These three have no section in the file. Without the list their absence would be an error,
    // as MissingSection in badCases shows; with it they are simply left alone.
    for (auto store : {&TStoreSettings::Juazeiro, &TStoreSettings::Crato, &TStoreSettings::SaoPedro})
        ExpectUnread(settings.*store);
}

// The sections stand in a different order from the list, and the list has blanks around Juazeiro.
// Branches must follow the list, with blanks dropped. Three of the five names have members of
// their own, so two end up in Added.
TEST(StoreSettingsBranches, FiveBranchesWithANameAndADatabaseOfTheirOwn) {
    TTempDir dir;
    const TStoreSettings settings = LoadText(dir, StoresFile("Branches=Crato, Juazeiro ,SaoPedro,Barbalha,Iguatu\n",
                                                             {{"Central"},
                                                              {"Iguatu", "Database=estoque_iguatu\n"},
                                                              {"SaoPedro"},
                                                              {"Barbalha", "Name=Barbalha Centro\n"},
                                                              {"Juazeiro"},
                                                              {"Crato"}}));
    EXPECT_EQ(settings.Branches, (std::vector<std::string>{"Crato", "Juazeiro", "SaoPedro", "Barbalha", "Iguatu"}));
    ExpectBuilt(settings.Central, "Central");
    ExpectBuilt(settings.Crato, "Crato");
    ExpectBuilt(settings.Juazeiro, "Juazeiro");
    ExpectBuilt(settings.SaoPedro, "SaoPedro");
    ASSERT_EQ(settings.Added.size(), 2U);
    const TStoreSetting& barbalha = settings.Added.at("Barbalha");
    EXPECT_EQ(barbalha.Name, "Barbalha Centro");
    EXPECT_EQ(barbalha.Server, ServerOf("Barbalha"));
    EXPECT_EQ(barbalha.Password, PasswordOf("Barbalha"));
    EXPECT_EQ(barbalha.Database, "");
    // Barbalha has no Database of its own, so the one from [Stores] applies, while its own field
    // stays empty. Iguatu below shows the other case.
    EXPECT_EQ(settings.DatabaseOf(barbalha), "oskavet");
    const TStoreSetting& iguatu = settings.Added.at("Iguatu");
    EXPECT_EQ(iguatu.Name, "");
    EXPECT_EQ(iguatu.Server, ServerOf("Iguatu"));
    EXPECT_EQ(iguatu.Password, PasswordOf("Iguatu"));
    EXPECT_EQ(iguatu.Database, "estoque_iguatu");
    EXPECT_EQ(settings.DatabaseOf(iguatu), "estoque_iguatu");
    // Addresses are compared, not contents: Branch must return the stored setting itself, both for
    // one kept in Added and for one with its own member.
    EXPECT_EQ(&settings.Branch("Iguatu"), &iguatu);
    EXPECT_EQ(&settings.Branch("Crato"), &settings.Crato);
}

// The largest list accepted; SeventeenListed in listRefusals is one over it. Of the 16, three have
// members of their own, which leaves 13 in Added.
TEST(StoreSettingsBranches, SixteenBranchesAreTheMost) {
    TTempDir dir;
    const std::vector<std::string> names = ManyBranches(16);
    const TStoreSettings settings = LoadText(dir, StoresFile(BranchesLine(names), Sections(names)));
    EXPECT_EQ(settings.Branches, names);
    EXPECT_EQ(settings.Added.size(), 13U);
    for (const auto& name : names)
        ExpectBuilt(settings.Branch(name), name);
}

// In the text Juazeiro stands before Crato, in the list after it, so the result tells the two
// orders apart. Listing the three must not move them into Added.
TEST(StoreSettingsBranches, TheDesignsThreeListedAreReadInTheListsOrder) {
    TTempDir dir;
    const TStoreSettings settings =
        LoadText(dir, Replaced(goodFile, "[Central]", "Branches=Crato,Juazeiro,SaoPedro\n[Central]"));
    EXPECT_EQ(settings.Branches, (std::vector<std::string>{"Crato", "Juazeiro", "SaoPedro"}));
    EXPECT_TRUE(settings.Added.empty());
    EXPECT_EQ(settings.Crato.Password, "pw-crato");
    EXPECT_EQ(settings.Juazeiro.Password, "pw-juazeiro");
    EXPECT_EQ(settings.SaoPedro.Password, "pw-saopedro");
}

// The list stands in a second [Stores] section at the end, so repeated sections must be joined.
// Whether [Barbalha] is allowed cannot be decided when it is read, only once the whole file is
// known.
TEST(StoreSettingsBranches, BranchesMayComeAfterTheBranchSections) {
    TTempDir dir;
    const TStoreSettings settings =
        LoadText(dir, StoresFile("", Sections({"Barbalha", "Crato"})) + "[Stores]\nBranches=Crato,Barbalha\n");
    EXPECT_EQ(settings.Branches, (std::vector<std::string>{"Crato", "Barbalha"}));
    ExpectBuilt(settings.Added.at("Barbalha"), "Barbalha");
    ExpectBuilt(settings.Crato, "Crato");
}

TEST(StoreSettingsBranches, WithoutTheListTheDesignsThreeTakeNameAndDatabase) {
    TTempDir dir;
    const TStoreSettings settings =
        LoadText(dir, StoresFile("", {{"Central", "Database=estoque_central\n"},
                                      {"Juazeiro"},
                                      {"Crato", "Name=Crato Shopping\nDatabase=estoque_crato\n"},
                                      {"SaoPedro"}}));
    // Branches stays empty rather than being filled with the three names, so code that uses it
    // must take empty to mean the three members.
    EXPECT_TRUE(settings.Branches.empty());
    EXPECT_TRUE(settings.Added.empty());
    EXPECT_EQ(settings.Central.Database, "estoque_central");
    EXPECT_EQ(settings.Crato.Name, "Crato Shopping");
    EXPECT_EQ(settings.Crato.Database, "estoque_crato");
    EXPECT_EQ(settings.DatabaseOf(settings.Juazeiro), "oskavet");
    ExpectBuilt(settings.SaoPedro, "SaoPedro");
}

// The limit is in characters: thirty accented letters are sixty bytes of UTF-8.
TEST(StoreSettingsBranches, NamesOfThirtyCharactersAreTaken) {
    TTempDir dir;
    std::string accented;
    for (int count = 0; count < 30; ++count)
        accented += "ã";
    // Exactly at the limit and without a Name=, so the section's name is the one shown and just
    // fits.
    const std::string longSection(30, 'B');
    // Longer than the limit, but accepted because its Name= is what is shown: the limit applies to
    // the shown name, not to the section's.
    const std::string longerSection(40, 'C');
    const TStoreSettings settings = LoadText(
        dir,
        StoresFile(
            BranchesLine({"Crato", longSection, longerSection}),
            {{"Central"}, {"Crato", "Name=" + accented + "\n"}, {longSection}, {longerSection, "Name=Crato Novo\n"}}));
    EXPECT_EQ(settings.Crato.Name, accented);
    EXPECT_EQ(settings.Added.at(longSection).Name, "");
    EXPECT_EQ(settings.Added.at(longerSection).Name, "Crato Novo");
}

// Checks that what holds for the four fixed stores also holds for an added one: the user from
// [Stores] is inherited, and a TLS file is looked for beside the settings. No ca.pem is written,
// so the second file must be refused.
TEST(StoreSettingsBranches, AnAddedBranchTakesTheAccountOfStoresAndItsTlsFilesAreChecked) {
    TTempDir dir;
    EXPECT_EQ(
        LoadText(dir, StoresFile("Branches=Barbalha\nUser=leitor\n", Sections({"Barbalha"}))).Added.at("Barbalha").User,
        "leitor");
    const fs::path file =
        WriteFile(dir.Path() / "stores.ini",
                  StoresFile("Branches=Barbalha\n", {{"Central"}, {"Barbalha", "Tls=verify\nTlsCa=ca.pem\n"}}));
    EXPECT_EQ(LoadError(file), "O arquivo TLS '" + (dir.Path() / "ca.pem").string() +
                                   "' (TlsCa da seção [Barbalha] de '" + file.string() +
                                   "') não pode ser lido: No such file or directory.");
}

// A refused file: the message after the file's name.
struct TListRefusal {
    const char* Name;
    std::string Content;
    // Compared as a whole, starting with the blank after the closing quote of the path, so a
    // change of wording in the loader has to be made here too.
    std::string Refusal;
};

// Adds the common opening and the final full stop, so Problem must bring neither.
std::string Malformed(const std::string& Problem) {
    return " está malformado: " + Problem + ".";
}

// The end shared by the two code page refusals. It must be defined above listRefusals, which
// copies it during static initialisation.
const std::string notAnsi = " um caractere que a página de código Windows-1252 não representa. Use só caracteres "
                            "dessa página de código, com o arquivo gravado em UTF-8.";

const TListRefusal listRefusals[] = {
    {"ListedSectionMissing", StoresFile("Branches=Crato,Barbalha\n", Sections({"Crato"})),
     Malformed("linha 3: a seção [Barbalha], que Branches da seção [Stores] lista, falta ou está vazia; acrescente-a "
               "com Server= e Password=")},
    {"ListedDesignSectionMissing", StoresFile("Branches=Crato,Juazeiro,SaoPedro\n", Sections({"Crato", "Juazeiro"})),
     Malformed("linha 3: a seção [SaoPedro], que Branches da seção [Stores] lista, falta ou está vazia; acrescente-a "
               "com Server= e Password=")},
    {"DesignSectionNotListed", StoresFile("Branches=Crato,Juazeiro\n", Sections({"Crato", "Juazeiro", "SaoPedro"})),
     Malformed("linha 14: a seção [SaoPedro] não está em Branches= da seção [Stores]; acrescente-a a Branches= ou "
               "tire-a do arquivo")},
    {"AddedSectionNotListed", StoresFile("Branches=Crato\n", Sections({"Barbalha", "Crato"})),
     Malformed("linha 8: a seção [Barbalha] não está em Branches= da seção [Stores]; acrescente-a a Branches= ou "
               "tire-a do arquivo")},
    {"ListedInOtherCase", StoresFile("Branches=crato\n", Sections({"Crato"})),
     Malformed("linha 8: a seção [Crato] não está em Branches= da seção [Stores]; acrescente-a a Branches= ou tire-a "
               "do arquivo")},
    // The earlier line is reported, though the list at the end is faulty too.
    {"UnlistedSectionBeforeAFaultyList",
     StoresFile("", Sections({"Barbalha"})) + "[Stores]\nBranches=Crato,,Juazeiro\n",
     Malformed("linha 7: a seção [Barbalha] não está em Branches= da seção [Stores]; acrescente-a a Branches= ou "
               "tire-a do arquivo")},
    {"ListedTwice", StoresFile("Branches=Crato,Juazeiro,Crato\n", Sections({"Crato", "Juazeiro"})),
     Malformed("linha 3: Branches da seção [Stores] lista a seção [Crato] duas vezes")},
    {"SeventeenListed", StoresFile(BranchesLine(ManyBranches(17)), Sections(ManyBranches(17))),
     Malformed("linha 3: Branches da seção [Stores] lista 17 filiais; o máximo é 16")},
    {"EmptyList", StoresFile("Branches=\n", Sections({"Crato"})),
     Malformed("linha 3: Branches da seção [Stores] está vazia; liste as seções das filiais separadas por vírgulas, "
               "ou tire a chave para ler [Juazeiro], [Crato] e [SaoPedro]")},
    {"OnlyCommasAndSpaces", StoresFile("Branches= , ,\n", Sections({"Crato"})),
     Malformed("linha 3: Branches da seção [Stores] está vazia; liste as seções das filiais separadas por vírgulas, "
               "ou tire a chave para ler [Juazeiro], [Crato] e [SaoPedro]")},
    {"EmptyItem", StoresFile("Branches=Crato, ,Juazeiro\n", Sections({"Crato", "Juazeiro"})),
     Malformed("linha 3: Branches da seção [Stores] tem um item vazio entre vírgulas; tire a vírgula que sobra")},
    {"CommaAtTheEnd", StoresFile("Branches=Crato,\n", Sections({"Crato"})),
     Malformed("linha 3: Branches da seção [Stores] tem um item vazio entre vírgulas; tire a vírgula que sobra")},
    {"CentralListed", StoresFile("Branches=Crato,Central\n", Sections({"Crato"})),
     Malformed("linha 3: Branches da seção [Stores] lista [Central], que é a loja central, não uma filial")},
    {"StoresListed", StoresFile("Branches=Stores,Crato\n", Sections({"Crato"})),
     Malformed("linha 3: Branches da seção [Stores] lista [Stores], que não é a seção de uma loja")},
    {"BranchesTwice", StoresFile("Branches=Crato\n", Sections({"Crato"})) + "[Stores]\nBranches=Crato\n",
     Malformed("linha 11: a chave 'Branches' aparece duas vezes na seção [Stores]")},
    {"BranchesOutsideStores", StoresFile("", {{"Central", "Branches=Crato\n"}, {"Juazeiro"}, {"Crato"}, {"SaoPedro"}}),
     Malformed("linha 6: chave desconhecida 'Branches' na seção [Central]; as suas chaves são Server, Password, "
               "User, Port, Tls, TlsCa, TlsCert, TlsKey, ReadTimeout e Compress, além de Database")},
    {"BranchesNotInTheCodePage", StoresFile("Branches=Crato,Filial\u2713\n", Sections({"Crato", "Filial\u2713"})),
     " tem, na linha 3, na chave Branches da seção [Stores]," + notAnsi},
    {"SameName", StoresFile("Branches=Crato,Barbalha\n", {{"Central"}, {"Crato"}, {"Barbalha", "Name=Crato\n"}}),
     Malformed("linha 13: as filiais das seções [Crato] e [Barbalha] têm o mesmo nome, 'Crato'; dê a uma delas "
               "outro Name=")},
    {"SameNameButForCaseAndAccents",
     StoresFile("Branches=Barbalha,SaoPedro\n", {{"Central"}, {"Barbalha", "Name=SAO PEDRO\n"}, {"SaoPedro"}}),
     Malformed("linha 10: as filiais das seções [Barbalha] e [SaoPedro] têm nomes que só diferem em maiúsculas ou "
               "acentos, 'SAO PEDRO' e 'São Pedro'; dê a uma delas outro Name=")},
    {"SameNameWithoutList", StoresFile("", {{"Central"}, {"Juazeiro"}, {"Crato", "Name=juazeiro\n"}, {"SaoPedro"}}),
     Malformed("linha 12: as filiais das seções [Juazeiro] e [Crato] têm nomes que só diferem em maiúsculas ou "
               "acentos, 'Juazeiro' e 'juazeiro'; dê a uma delas outro Name=")},
    {"SameNameOfTwoSections", StoresFile("Branches=SaoPedro,Sao Pedro\n", Sections({"SaoPedro", "Sao Pedro"})),
     Malformed("linha 3: as filiais das seções [SaoPedro] e [Sao Pedro] têm nomes que só diferem em maiúsculas ou "
               "acentos, 'São Pedro' e 'Sao Pedro'; dê a uma delas outro Name=")},
    {"EmptyName", StoresFile("Branches=Barbalha\n", {{"Central"}, {"Barbalha", "Name=\n"}}),
     Malformed("linha 10: Name da seção [Barbalha] está vazia; dê o nome que essa filial mostra, ou tire a chave para "
               "usar 'Barbalha'")},
    {"EmptyNameOfADesignBranch", StoresFile("", {{"Central"}, {"Juazeiro"}, {"Crato"}, {"SaoPedro", "Name= \n"}}),
     Malformed("linha 15: Name da seção [SaoPedro] está vazia; dê o nome que essa filial mostra, ou tire a chave para "
               "usar 'São Pedro'")},
    {"NameTooLong",
     StoresFile("Branches=Barbalha\n", {{"Central"}, {"Barbalha", "Name=" + std::string(31, 'x') + "\n"}}),
     Malformed("linha 10: Name da seção [Barbalha] tem 31 caracteres; o nome de uma filial tem no máximo 30")},
    {"SectionNameTooLongForAName",
     StoresFile(BranchesLine({"Crato", std::string(31, 'B')}), Sections({"Crato", std::string(31, 'B')})),
     Malformed("linha 3: a filial da seção [" + std::string(31, 'B') +
               "] mostra o nome da seção, que tem 31 caracteres; dê-lhe um Name= de no máximo 30")},
    {"NameNotInTheCodePage", StoresFile("Branches=Barbalha\n", {{"Central"}, {"Barbalha", "Name=Barbalha \u2713\n"}}),
     " tem, na linha 10, na chave Name da seção [Barbalha]," + notAnsi},
    {"NameOfCentral", StoresFile("", {{"Central", "Name=Matriz\n"}, {"Juazeiro"}, {"Crato"}, {"SaoPedro"}}),
     Malformed("linha 6: chave desconhecida 'Name' na seção [Central]; as suas chaves são Server, Password, User, "
               "Port, Tls, TlsCa, TlsCert, TlsKey, ReadTimeout e Compress, além de Database")},
    {"NameOfStores", StoresFile("Name=Lojas\n", Sections({"Juazeiro", "Crato", "SaoPedro"})),
     Malformed("linha 3: chave desconhecida 'Name' na seção [Stores]; as suas chaves são Database e User, além de "
               "Branches")},
    {"UnknownKeyOfAnAddedBranch", StoresFile("Branches=Barbalha\n", {{"Central"}, {"Barbalha", "Host=barbalha\n"}}),
     Malformed("linha 10: chave desconhecida 'Host' na seção [Barbalha]; as suas chaves são Server, Password, User, "
               "Port, Tls, TlsCa, TlsCert, TlsKey, ReadTimeout e Compress, além de Database e Name")},
    {"EmptyDatabaseOfAStore", StoresFile("Branches=Barbalha\n", {{"Central"}, {"Barbalha", "Database=\n"}}),
     Malformed("linha 10: Database da seção [Barbalha] está vazia; dê o nome do banco de dados dessa loja, ou tire a "
               "chave para usar o da seção [Stores]")},
    {"EmptyDatabaseOfCentral", StoresFile("", {{"Central", "Database=\n"}, {"Juazeiro"}, {"Crato"}, {"SaoPedro"}}),
     Malformed("linha 6: Database da seção [Central] está vazia; dê o nome do banco de dados dessa loja, ou tire a "
               "chave para usar o da seção [Stores]")},
    {"TlsFileOfAnAddedBranchWithoutTls",
     StoresFile("Branches=Barbalha\n", {{"Central"}, {"Barbalha", "TlsCa=ca.pem\n"}}),
     Malformed("TlsCa da seção [Barbalha] precisa de Tls=verify nessa seção")},
    {"EmptyUserOfAnAddedBranch", StoresFile("Branches=Barbalha\n", {{"Central"}, {"Barbalha", "User=\n"}}),
     Malformed("User da seção [Barbalha] está vazia; dê o nome da conta que lê essa loja, ou tire a chave")},
};

void PrintTo(const TListRefusal& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Keeps these cases apart from StoreSettingsBadFile, since they are compared in full and not by
// fragments.
class StoreSettingsBranchRefusal : public testing::TestWithParam<TListRefusal> {};

// The path and the case's Refusal together must make up the entire message.
TEST_P(StoreSettingsBranchRefusal, NamesFileLineAndKey) {
    TTempDir dir;
    const fs::path file = WriteFile(dir.Path() / "stores.ini", GetParam().Content);
    EXPECT_EQ(LoadError(file), "O arquivo de configurações das lojas '" + file.string() + "'" + GetParam().Refusal);
}

// The same naming by case as in the suites above, with the same demands on Name.
INSTANTIATE_TEST_SUITE_P(Cases, StoreSettingsBranchRefusal, testing::ValuesIn(listRefusals),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
