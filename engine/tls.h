#pragma once
// FTP over TLS, the client side, on OpenSSL. TTlsContext is one connection's TLS settings:
// what the server's certificate must satisfy (the system CA store and the host name, or a
// SHA-256 fingerprint for a self-signed server) and the sessions the server handed out, which
// the data connections resume (vsftpd and proftpd refuse a data connection that does not).
// TTlsStream is the TLS state of one socket: a non-blocking handshake driven by the socket's
// notifications, reads and writes, and the close_notify. OpenSSL writes through a BIO of ours
// that sends with MSG_NOSIGNAL, so a peer that went away never raises SIGPIPE.
// Tests: tests/engine/ftp_tls_test.cpp, ftp_tls_peers_test.cpp
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace engine {

enum class TTlsMode { None, Explicit, Implicit };

// "NONE", "EXPLICIT", "IMPLICIT" (ASCII case ignored); nullopt for anything else.
std::optional<TTlsMode> TlsModeFromText(std::string_view text);
const char* TlsModeName(TTlsMode mode);

// A SHA-256 fingerprint as 64 hex digits, with or without colons (blanks around ignored);
// the result is lower-case hex without colons, nullopt when the text is no such fingerprint.
std::optional<std::string> NormaliseFingerprint(std::string_view text);

struct TTlsTrust {
  std::string HostName;     // the name or address the certificate must be issued for
  std::string Fingerprint;  // normalised; empty: the system CA store decides
};

class TTlsContext {
 public:
  // Fails when OpenSSL cannot set up a client context (or the fingerprint is malformed).
  static support::Result<std::shared_ptr<TTlsContext>> Create(TTlsTrust trust);
  ~TTlsContext();
  TTlsContext(const TTlsContext&) = delete;
  TTlsContext& operator=(const TTlsContext&) = delete;

  const TTlsTrust& Trust() const { return trust_; }

 private:
  friend class TTlsStream;
  struct TImpl;
  explicit TTlsContext(TTlsTrust trust);
  std::unique_ptr<TImpl> impl_;
  TTlsTrust trust_;
};

class TTlsStream {
 public:
  enum class TIo { Done, WantRead, WantWrite, Closed, Failed };
  struct TStep {
    TIo Io = TIo::Done;
    int Bytes = 0;        // moved by a read or write that is Done
    int SystemError = 0;  // errno behind a failure of the socket itself; 0 for a TLS failure
    std::string Text;     // what failed, for the transcript
  };

  // `resume`: offer a session the server gave this context before (data connections).
  TTlsStream(std::shared_ptr<TTlsContext> context, int fd, bool resume);
  ~TTlsStream();
  TTlsStream(const TTlsStream&) = delete;
  TTlsStream& operator=(const TTlsStream&) = delete;

  // One more handshake step. Done means the handshake ended and the certificate passed.
  TStep Handshake();
  bool Established() const { return established_; }
  TStep Read(char* buffer, int size);
  TStep Write(const char* bytes, int count);
  // Decrypted bytes wait inside OpenSSL: the socket may not show them as readable.
  bool Pending() const;
  // Sends the close_notify alert; false when the socket could not take it yet.
  bool SendCloseNotify();
  bool CloseNotifySent() const { return closeNotifySent_; }
  std::string Description() const;  // "TLSv1.3, TLS_AES_256_GCM_SHA384"

 private:
  TStep Failure(int result, const char* what);
  support::Status CheckPeer();

  std::shared_ptr<TTlsContext> context_;
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  bool established_ = false;
  bool closeNotifySent_ = false;
};

}  // namespace engine
