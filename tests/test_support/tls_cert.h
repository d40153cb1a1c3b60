#pragma once
// Test helper: a self-signed certificate made for one test by the openssl command, as the
// FTP servers and the fake server want it (one PEM file holding the certificate and its
// key), with its SHA-256 fingerprint as openssl prints it ("AB:CD:...").
//
//   TTlsCert cert(dir.Str(), "localhost", {"DNS:localhost", "IP:127.0.0.1"});
//   ASSERT_TRUE(cert.Made()) << cert.Error();
// Tests: tests/engine/ftp_tls_test.cpp, ftp_tls_peers_test.cpp
#include <string>
#include <vector>

namespace testing_support {

class TTlsCert {
 public:
  // Writes `name`.pem (certificate and key) and `name`.crt (the certificate alone, for a
  // CA file) into `dir`. `altNames`: subjectAltName entries; none: no such extension.
  TTlsCert(const std::string& dir, const std::string& commonName,
           const std::vector<std::string>& altNames, const std::string& name = "server");

  bool Made() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Pem() const { return pem_; }
  const std::string& CertificateOnly() const { return crt_; }
  const std::string& Fingerprint() const { return fingerprint_; }

 private:
  std::string pem_, crt_, fingerprint_, error_;
};

}  // namespace testing_support
