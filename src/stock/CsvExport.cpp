#include "stock/CsvExport.h"

#include "platform/sysutils/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t FlushBytes = 1 << 20;
constexpr int ProgressRows = 1024;

// The failures a user can mend are told in the user's words; any other in the system's.
std::string Reason(int Error) {
    switch (Error) {
    case ENOENT:
    case ENOTDIR:
        return "a pasta não existe";
    case EACCES:
    case EPERM:
        return "sem permissão para gravar nesta pasta";
    case ENOSPC:
    case EDQUOT:
        return "não há espaço livre no disco";
    case EROFS:
        return "o disco é somente leitura";
    case EISDIR:
        return "já existe uma pasta com esse nome";
    default:
        return std::generic_category().message(Error);
    }
}

[[noreturn]] void RaiseWriteError(const std::filesystem::path& Path, int Error) {
    throw EInOutError("Não foi possível gravar o arquivo \"" + Path.string() + "\": " + Reason(Error) + ".");
}

// The file being written beside the target. It is removed unless Commit renamed it into place.
class TSideFile {
public:
    explicit TSideFile(const std::filesystem::path& Target) : target_(Target) {
        std::string name = (Target.parent_path() / ("." + Target.filename().string() + ".XXXXXX")).string();
        const int fd = mkstemp(name.data());
        if (fd < 0) RaiseWriteError(target_, errno);
        path_ = name;
        // mkstemp makes the file private; the export gets the permissions of any new file of the user.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0 || !(file_ = fdopen(fd, "wb"))) {
            const int error = errno;
            close(fd);
            Discard();
            RaiseWriteError(target_, error);
        }
    }
    TSideFile(const TSideFile&) = delete;
    TSideFile& operator=(const TSideFile&) = delete;
    ~TSideFile() { Discard(); }

    void Write(std::string_view Bytes) {
        if (std::fwrite(Bytes.data(), 1, Bytes.size(), file_) != Bytes.size()) Fail();
    }

    void Commit() {
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed != 0) Fail();
        if (std::rename(path_.c_str(), target_.c_str()) != 0) Fail();
        path_.clear();
    }

private:
    [[noreturn]] void Fail() {
        const int error = errno;
        Discard();
        RaiseWriteError(target_, error);
    }

    void Discard() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        if (!path_.empty()) std::remove(path_.c_str());
        path_.clear();
    }

    std::filesystem::path target_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

void AppendLine(std::string& Out, const std::vector<std::string>& Fields, char Separator) {
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0) Out += Separator;
        AppendCsvField(Out, Fields[i], Separator);
    }
    Out += "\r\n";
}

} // namespace

char CsvSeparator(const TFormatSettings& Settings) {
    return Settings.DecimalSeparator == "," ? ';' : ',';
}

void AppendCsvField(std::string& Out, std::string_view Field, char Separator) {
    const bool quoted = std::any_of(Field.begin(), Field.end(), [Separator](char C) {
        return C == Separator || C == '"' || C == '\r' || C == '\n';
    });
    if (!quoted) {
        Out += Field;
        return;
    }
    Out += '"';
    for (char c : Field) {
        if (c == '"') Out += '"';
        Out += c;
    }
    Out += '"';
}

bool ExportCsv(const std::filesystem::path& Path, const TTableCells& Cells, const TFormatSettings& Settings,
               const TCsvProgress& Progress) {
    const TFormatSettings numbers{Settings.DecimalSeparator, ""};
    const char separator = CsvSeparator(Settings);
    TSideFile file(Path);
    std::string buffer(ByteOrderMark);
    AppendLine(buffer, Cells.Titles(), separator);
    std::vector<std::string> row;
    const int rows = Cells.RowCount();
    for (int recNo = 1; recNo <= rows; ++recNo) {
        Cells.Row(recNo, numbers, row);
        AppendLine(buffer, row, separator);
        if (buffer.size() >= FlushBytes) {
            file.Write(buffer);
            buffer.clear();
        }
        if (recNo % ProgressRows == 0 && !Progress(recNo)) return false;
    }
    file.Write(buffer);
    file.Commit();
    // The file is complete: a stop asked for now comes too late to matter.
    Progress(rows);
    return true;
}
