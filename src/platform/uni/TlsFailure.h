#pragma once

#include <string>

// The text of a failed TLS connection as the user reads it: the host and what failed, in Portuguese, from the
// client library's own description of the failure (the text of its error CR_SSL_CONNECTION_ERROR). The
// library's description names certificates and files but never a password or a key's content.
std::string TlsFailureMessage(const std::string& Host, const std::string& LibraryText);
