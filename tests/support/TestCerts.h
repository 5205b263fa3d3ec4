#pragma once
// A private CA and a server certificate for 127.0.0.1/localhost, made with the
// openssl command-line tool into a folder, for TLS tests.
#include <string>

namespace krel::test {

struct TestCerts {
    std::string caFile;      // the CA certificate (PEM): trust this
    std::string certFile;    // the server certificate chain (PEM)
    std::string keyFile;     // the server key (PEM)
    std::string otherCaFile; // an unrelated CA: trusting only it must fail
};

// Creates the files under `dir` (made when missing) once; later calls reuse them.
// Throws std::runtime_error when openssl fails.
TestCerts MakeTestCerts(const std::string& dir);

}  // namespace krel::test
