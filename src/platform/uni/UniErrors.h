#pragma once

#include "platform/sysutils/Exceptions.h"

#include <string>

// Failures of the store connections and queries. Beside the text the user reads, each keeps the native
// code it came from: the server's or the client library's error number (1045, 2013...).
class EDAError : public EDatabaseError {
public:
    explicit EDAError(const std::string& Message, int ErrorCode = 0) : EDatabaseError(Message), errorCode_(ErrorCode) {}
    const char* ClassName() const override { return "EDAError"; }
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// Raised by the connection and query components: connecting and opening.
class EUniError : public EDAError {
public:
    using EDAError::EDAError;
    const char* ClassName() const override { return "EUniError"; }
};

// Raised by the MySQL provider for a statement that failed on an open connection.
class EMyError : public EDAError {
public:
    using EDAError::EDAError;
    const char* ClassName() const override { return "EMyError"; }
};
