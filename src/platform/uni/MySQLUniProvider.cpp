/*
 * Counts the living provider objects; the name "mysql", in any letter case, is registered while at
 * least one exists.
 */
#include "platform/uni/MySQLUniProvider.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace {

std::atomic<int> providers{0};

bool IsMySQL(std::string_view Name) {
    constexpr std::string_view mysql = "mysql";
    return std::ranges::equal(Name, mysql, [](char a, char b) {
        // tolower is undefined for negative values, hence the unsigned char.
        return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    });
}

} // namespace

TMySQLUniProvider::TMySQLUniProvider() {
    ++providers;
}

TMySQLUniProvider::~TMySQLUniProvider() {
    --providers;
}

bool UniProviderRegistered(std::string_view ProviderName) {
    return IsMySQL(ProviderName) && providers > 0;
}
