#pragma once

#include <string_view>

// The MySQL provider component. While one exists the provider name "MySQL" is known, and connections
// with that ProviderName can connect.
class TMySQLUniProvider {
public:
    TMySQLUniProvider();
    TMySQLUniProvider(const TMySQLUniProvider&) = delete;
    TMySQLUniProvider& operator=(const TMySQLUniProvider&) = delete;
    ~TMySQLUniProvider();
};

// Matched without regard to letter case.
bool UniProviderRegistered(std::string_view ProviderName);
