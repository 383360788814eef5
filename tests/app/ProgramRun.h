/*
 * Starts the built program as a child process, waits for it and returns its exit code and outputs.
 * The outputs go through files and not pipes, so a long text cannot fill a pipe and block the
 * child. FileText reads them back and also serves the tests for other files.
 */
#pragma once

#include "common/TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

// What a run of the built program left: its exit code and what it wrote on its two outputs.
struct TProgramRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Binary mode keeps CR LF and the byte-order mark as written. A file that cannot be opened reads
// as an empty text, without an error.
inline std::string FileText(const std::filesystem::path& Path) {
    std::ifstream file(Path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the program built beside the tests with Arguments, in this process's environment without DISPLAY and
// WAYLAND_DISPLAY (as from cron) and with Changes on top; waits for its end.
inline TProgramRun RunProgram(const std::vector<std::string>& Arguments,
                              const std::map<std::string, std::string>& Changes = {}) {
    // A map, so a name in Changes replaces the inherited value instead of appearing twice.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        variables[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    variables.erase("DISPLAY");
    variables.erase("WAYLAND_DISPLAY");
    for (const auto& [name, value] : Changes)
        variables[name] = value;
    std::vector<std::string> texts;
    for (const auto& [name, value] : variables)
        texts.push_back(name + "=" + value);
    std::vector<char*> environment;
    // The pointers lead into texts, which must not grow or go away before the spawn.
    for (auto& text : texts)
        environment.push_back(text.data());
    environment.push_back(nullptr);
    std::vector<std::string> argumentTexts{OSKAVET_PROGRAM};
    argumentTexts.insert(argumentTexts.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> argv;
    for (auto& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const TTempDir outputs;
    const std::string out = (outputs.Path() / "out").string();
    const std::string err = (outputs.Path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // The program's path is used as it stands, with no search in PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("posix_spawn failed");
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
    TProgramRun run;
    // A child ended by a signal gets 128 plus its number, as in a shell: signal 11 gives 139.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = FileText(out);
    run.Err = FileText(err);
    return run;
}
