/*
 * Reads the running program's path from the /proc link and derives a bare file name and a display
 * title from it.
 */
#include "platform/vcl/ExecutableName.h"

#include <QString>

#include <cerrno>
#include <filesystem>
#include <system_error>

std::string ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return program_invocation_name;
    return path.string();
}

std::string FileNameOf(const std::string& Path) {
    std::string::size_type slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string ApplicationTitle(const std::string& ExePath) {
    std::string name = FileNameOf(ExePath);
    // Without a period, find returns npos and the whole name stays. A name that begins with a
    // period becomes empty and gives an empty title.
    name = name.substr(0, name.find('.'));
    QString title = QString::fromStdString(name);
    if (title.isEmpty()) return {};
    // The first character may take two UTF-16 units.
    qsizetype first = title.at(0).isHighSurrogate() ? 2 : 1;
    return (title.left(first) + title.mid(first).toLower()).toStdString();
}
