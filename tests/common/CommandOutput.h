#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

// What a command run by the shell wrote on its standard output (and its standard error, when the command sends it
// there with 2>&1); raises when the command cannot be run.
inline std::string CommandOutput(const std::string& Command) {
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(Command.c_str(), "r"), &pclose);
    if (!pipe) throw std::runtime_error("cannot run " + Command);
    std::string output;
    char buffer[4096];
    while (const size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, read);
    return output;
}
