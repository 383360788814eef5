#pragma once

#include "common/CommandOutput.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

// A workbook as a real reader (openpyxl, through tests/common/read_xlsx.py) sees it: each fact under its key, as
// the script lists them. A key that is missing is an empty cell; a file the reader cannot open raises.
inline std::map<std::string, std::string> ReadXlsx(const std::filesystem::path& Path) {
    // Debian's python3-openpyxl serves Debian's interpreter, whatever other one comes first on the PATH.
    const std::string output = CommandOutput("/usr/bin/python3 '" OSKAVET_XLSX_READER "' '" + Path.string() + "' 2>&1");
    std::map<std::string, std::string> facts;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) throw std::runtime_error("the reader says: " + output);
        facts[line.substr(0, tab)] = line.substr(tab + 1);
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return facts;
}
