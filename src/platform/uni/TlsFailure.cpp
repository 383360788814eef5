#include "platform/uni/TlsFailure.h"

#include <string_view>

namespace {

// The client library (Connector/C over OpenSSL) reports "TLS/SSL error: " and OpenSSL's description of the
// verification result, or one of its own texts; each known description is told as what it means to whoever
// sets the store up.
struct TKnownFailure {
    std::string_view LibraryText;
    const char* Meaning; // %s: the host
};

constexpr TKnownFailure knownFailures[] = {
    {"SSL is required, but the server does not support it", "o servidor não oferece TLS"},
    {"Validation of SSL server certificate failed", "o certificado do servidor não foi emitido para '%s'"},
    {"certificate has expired", "o certificado do servidor expirou"},
    {"certificate is not yet valid", "o certificado do servidor ainda não é válido"},
    {"self-signed certificate", "o certificado do servidor não é de uma autoridade confiável (TlsCa)"},
    {"unable to get local issuer certificate", "o certificado do servidor não é de uma autoridade confiável (TlsCa)"},
    {"unable to get issuer certificate", "o certificado do servidor não é de uma autoridade confiável (TlsCa)"},
    {"unable to verify the first certificate", "o certificado do servidor não é de uma autoridade confiável (TlsCa)"},
    {"key values mismatch", "a chave do cliente (TlsKey) não é a do seu certificado (TlsCert)"},
};

std::string WithHost(std::string_view Meaning, const std::string& Host) {
    std::string text(Meaning);
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, Host);
    return text;
}

} // namespace

std::string TlsFailureMessage(const std::string& Host, const std::string& LibraryText) {
    constexpr std::string_view prefix = "TLS/SSL error: ";
    std::string_view detail = LibraryText;
    if (detail.starts_with(prefix)) detail.remove_prefix(prefix.size());
    std::string what = "falha de TLS: " + std::string(detail);
    for (const auto& known : knownFailures)
        if (detail.find(known.LibraryText) != std::string_view::npos) {
            what = WithHost(known.Meaning, Host);
            break;
        }
    return "Conexão segura (TLS) com o servidor '" + Host + "' recusada: " + what + ".";
}
