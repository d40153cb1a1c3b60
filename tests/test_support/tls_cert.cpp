/*
 * Runs openssl req to make a passwordless key and a self-signed certificate in `dir`, then writes
 * the certificate followed by the key into the PEM file. It then runs openssl x509 to print the
 * SHA-256 fingerprint. If either command fails, the constructor stops with error_ set, so Made()
 * is false and later files or the fingerprint may be missing.
 */
#include "test_support/tls_cert.h"

#include <fstream>
#include <sstream>

#include "test_support/run_program.h"

namespace testing_support {

TTlsCert::TTlsCert(const std::string& dir, const std::string& commonName,
                   const std::vector<std::string>& altNames, const std::string& name) {
  const std::string key = dir + "/" + name + ".key";
  crt_ = dir + "/" + name + ".crt";
  pem_ = dir + "/" + name + ".pem";
  std::vector<std::string> args = {"/usr/bin/openssl", "req",  "-x509", "-newkey", "rsa:2048",
                                   "-nodes",           "-keyout", key,  "-out",    crt_,
                                   "-days",            "2",       "-subj", "/CN=" + commonName};
  if (!altNames.empty()) {
    std::string list;
    for (const std::string& alt : altNames) list += (list.empty() ? "" : ",") + alt;
    args.insert(args.end(), {"-addext", "subjectAltName=" + list});
  }
  const TProgramResult made = RunProgram(args, dir);
  if (made.exitCode != 0) {
    error_ = "openssl req failed: " + made.err;
    return;
  }
  std::ifstream certIn(crt_), keyIn(key);
  std::ostringstream both;
  both << certIn.rdbuf() << keyIn.rdbuf();
  std::ofstream(pem_) << both.str();
  const TProgramResult print = RunProgram(
      {"/usr/bin/openssl", "x509", "-in", crt_, "-noout", "-fingerprint", "-sha256"}, dir);
  const auto equals = print.out.find('=');
  if (print.exitCode != 0 || equals == std::string::npos) {
    error_ = "openssl x509 failed: " + print.err;
    return;
  }
  // Keeps the text after the first '=' and then strips the trailing line break, leaving only the
  // colon-separated hex.
  fingerprint_ = print.out.substr(equals + 1);
  while (!fingerprint_.empty() && (fingerprint_.back() == '\n' || fingerprint_.back() == '\r'))
    fingerprint_.pop_back();
}

}  // namespace testing_support
