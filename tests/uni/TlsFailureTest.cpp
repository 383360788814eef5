#include "platform/uni/TlsFailure.h"

#include <gtest/gtest.h>

// The known texts are met against real servers by the TLS store tests; these are the ones a test server cannot
// easily give.
TEST(TlsFailureMessage, AnUnknownLibraryTextIsPassedOnAfterTheHost) {
    EXPECT_EQ(TlsFailureMessage("loja.example", "TLS/SSL error: No such file or directory (2)"),
              "Conexão segura (TLS) com o servidor 'loja.example' recusada: falha de TLS: No such file or directory "
              "(2).");
}

TEST(TlsFailureMessage, ACertificateNotYetValidIsNamed) {
    EXPECT_EQ(TlsFailureMessage("10.0.0.1", "TLS/SSL error: certificate is not yet valid"),
              "Conexão segura (TLS) com o servidor '10.0.0.1' recusada: o certificado do servidor ainda não é válido.");
}
