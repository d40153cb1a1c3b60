#pragma once
// What the TLS classes keep of OpenSSL, shared by tls_context.cpp and tls_stream.cpp only.
#include <openssl/ssl.h>

#include <string>
#include <vector>

#include "engine/tls.h"

namespace engine {

struct TTlsContext::TImpl {
  ~TImpl();
  static int NewSession(SSL* ssl, SSL_SESSION* session);
  static int ExIndex();
  // The session a new data connection offers; owned here (nullptr: none yet).
  SSL_SESSION* SessionToResume();

  SSL_CTX* ctx = nullptr;
  std::vector<SSL_SESSION*> fresh;  // handed out and not offered yet, oldest first
  SSL_SESSION* last = nullptr;      // the one offered last
};

// OpenSSL's queued errors as one line (and the queue emptied).
std::string TlsErrorText();

}  // namespace engine
