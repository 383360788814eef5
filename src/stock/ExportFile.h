#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Told how many rows have been written; answers false to stop the export.
using TExportProgress = std::function<bool(int RowsWritten)>;

// The file an export writes beside its target, in the same folder, so that the target holds either its old
// content or the whole export. It is removed unless Commit renamed it into place. Every failure raises EInOutError
// naming the target, with the reason in the user's words where the user can mend it.
class TSideFile {
public:
    explicit TSideFile(const std::filesystem::path& Target);
    TSideFile(const TSideFile&) = delete;
    TSideFile& operator=(const TSideFile&) = delete;
    ~TSideFile();

    // Where the bytes go, for a writer that opens the file by its name once Close has let it go.
    const std::filesystem::path& Path() const { return path_; }
    void Write(std::string_view Bytes);
    void Close();
    void Commit();
    // Removes the file and raises for the target with the reason of the system's error code Error, or with Reason.
    [[noreturn]] void Fail(int Error);
    [[noreturn]] void Fail(const std::string& Reason);

private:
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};
