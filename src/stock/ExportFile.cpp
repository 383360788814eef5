/*
 * Writes an export to a hidden temporary file beside its target and renames it over the target on
 * Commit. The order is Write, then Commit, which closes the file first; a caller may also Close
 * early and let another writer fill the file by name. Failures go through Discard before raising,
 * and an empty path_ means there is nothing left to remove.
 */
#include "stock/ExportFile.h"

#include "platform/sysutils/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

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

[[noreturn]] void RaiseWriteError(const std::filesystem::path& Path, const std::string& Reason) {
    throw EInOutError("Não foi possível gravar o arquivo \"" + Path.string() + "\": " + Reason + ".");
}

} // namespace

TSideFile::TSideFile(const std::filesystem::path& Target) : target_(Target) {
    std::string name = (Target.parent_path() / ("." + Target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(name.data());
    // No file exists yet, so this raises directly instead of going through Fail.
    if (fd < 0) RaiseWriteError(target_, Reason(errno));
    path_ = name;
    // mkstemp makes the file private; the export gets the permissions of any new file of the user.
    const mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022 the file gets mode 0644.
    if (fchmod(fd, 0666 & ~mask) != 0 || !(file_ = fdopen(fd, "wb"))) {
        // No stream owns the descriptor yet, so it is closed by hand, with errno kept first
        // because close may change it. Fail must remove the file here: the destructor does not run
        // when the constructor throws.
        const int error = errno;
        close(fd);
        Fail(error);
    }
}

TSideFile::~TSideFile() {
    Discard();
}

void TSideFile::Write(std::string_view Bytes) {
    if (std::fwrite(Bytes.data(), 1, Bytes.size(), file_) != Bytes.size()) Fail(errno);
}

void TSideFile::Close() {
    if (!file_) return;
    // Closing flushes the last buffered bytes, so a full disk may show only now. The pointer is
    // cleared before Fail so that Discard does not close the stream twice.
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) Fail(errno);
}

void TSideFile::Commit() {
    Close();
    if (std::rename(path_.c_str(), target_.c_str()) != 0) Fail(errno);
    // Keeps the destructor from trying to remove the file that has just been renamed.
    path_.clear();
}

void TSideFile::Fail(int Error) {
    Fail(Reason(Error));
}

void TSideFile::Fail(const std::string& Reason) {
    Discard();
    RaiseWriteError(target_, Reason);
}

void TSideFile::Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!path_.empty()) std::remove(path_.c_str());
    path_.clear();
}
