#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Keeps an environment variable's value, which the test may then change, and puts it back when the test ends.
class TEnvironmentScope {
public:
    explicit TEnvironmentScope(const char* Name) : name_(Name) {
        if (const char* value = std::getenv(Name)) saved_ = value;
    }
    // The same, and sets the variable to Value for the test.
    TEnvironmentScope(const char* Name, const std::string& Value) : TEnvironmentScope(Name) {
        ::setenv(Name, Value.c_str(), 1);
    }
    TEnvironmentScope(const TEnvironmentScope&) = delete;
    TEnvironmentScope& operator=(const TEnvironmentScope&) = delete;
    ~TEnvironmentScope() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};
