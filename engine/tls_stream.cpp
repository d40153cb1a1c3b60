// TTlsStream: one socket's TLS state: the BIO that moves its bytes, the handshake, the check
// of the server's certificate, reads, writes and the close_notify.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>

#include "engine/tls.h"
#include "engine/tls_impl.h"

namespace engine {

namespace {

// The socket BIO: send with MSG_NOSIGNAL (OpenSSL's own uses write(), which raises SIGPIPE on
// a peer that went away), recv without blocking; errno stays as the call left it.
int BioWrite(BIO* bio, const char* data, int length) {
  BIO_clear_retry_flags(bio);
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
  const ssize_t n = send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) BIO_set_retry_write(bio);
  return static_cast<int>(n);
}

int BioRead(BIO* bio, char* data, int length) {
  BIO_clear_retry_flags(bio);
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
  const ssize_t n = recv(fd, data, static_cast<size_t>(length), MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) BIO_set_retry_read(bio);
  return static_cast<int>(n);
}

long BioControl(BIO*, int command, long, void*) {
  return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int BioCreate(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

const BIO_METHOD* SocketBioMethod() {
  static BIO_METHOD* const method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "corvane socket");
    BIO_meth_set_write(m, BioWrite);
    BIO_meth_set_read(m, BioRead);
    BIO_meth_set_ctrl(m, BioControl);
    BIO_meth_set_create(m, BioCreate);
    return m;
  }();
  return method;
}

std::string HexColons(const unsigned char* bytes, unsigned length) {
  std::string text;
  for (unsigned i = 0; i < length; ++i) {
    char pair[4] = {};
    std::snprintf(pair, sizeof pair, i == 0 ? "%02x" : ":%02x", bytes[i]);
    text += pair;
  }
  return text;
}

}  // namespace

namespace {

TTlsStream::TStep Only(TTlsStream::TIo io, int bytes = 0) {
  TTlsStream::TStep step;
  step.Io = io;
  step.Bytes = bytes;
  return step;
}

}  // namespace

struct TTlsStream::TImpl {
  ~TImpl() {
    if (ssl != nullptr) SSL_free(ssl);
  }
  SSL* ssl = nullptr;
};

TTlsStream::TTlsStream(std::shared_ptr<TTlsContext> context, int fd, bool resume)
    : context_(std::move(context)), impl_(std::make_unique<TImpl>()) {
  ERR_clear_error();
  SSL* ssl = SSL_new(context_->impl_->ctx);
  impl_->ssl = ssl;
  if (ssl == nullptr) return;
  BIO* bio = BIO_new(SocketBioMethod());
  if (bio == nullptr) return;
  BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
  SSL_set_bio(ssl, bio, bio);
  SSL_set_connect_state(ssl);
  const std::string& host = context_->trust_.HostName;
  in6_addr probe{};
  const bool address = inet_pton(AF_INET, host.c_str(), &probe) == 1 ||
                       inet_pton(AF_INET6, host.c_str(), &probe) == 1;
  if (address) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
  } else if (!host.empty()) {
    SSL_set_tlsext_host_name(ssl, host.c_str());
    SSL_set1_host(ssl, host.c_str());
  }
  if (resume) {
    if (SSL_SESSION* session = context_->impl_->SessionToResume()) SSL_set_session(ssl, session);
  }
}

TTlsStream::~TTlsStream() = default;

TTlsStream::TStep TTlsStream::Failure(int result, const char* what) {
  const int error = errno;
  switch (SSL_get_error(impl_->ssl, result)) {
    case SSL_ERROR_WANT_READ:
      return Only(TIo::WantRead);
    case SSL_ERROR_WANT_WRITE:
      return Only(TIo::WantWrite);
    case SSL_ERROR_ZERO_RETURN:
      return Only(TIo::Closed);
    case SSL_ERROR_SYSCALL: {
      const std::string detail = TlsErrorText();
      if (detail.empty() && error == 0) return Only(TIo::Closed);
      return {.Io = TIo::Failed,
              .SystemError = detail.empty() ? error : 0,
              .Text = std::string(what) + (detail.empty() ? "" : ": " + detail)};
    }
    default:
      return {.Io = TIo::Failed, .Text = std::string(what) + ": " + TlsErrorText()};
  }
}

TTlsStream::TStep TTlsStream::Handshake() {
  if (impl_->ssl == nullptr) return {.Io = TIo::Failed, .Text = "TLS: " + TlsErrorText()};
  if (established_) return {};
  ERR_clear_error();
  errno = 0;
  const int result = SSL_do_handshake(impl_->ssl);
  if (result != 1) {
    TStep step = Failure(result, "TLS handshake failed");
    if (step.Io == TIo::Closed) {
      return {.Io = TIo::Failed, .Text = "TLS handshake failed: the server closed the connection"};
    }
    return step;
  }
  const support::Status peer = CheckPeer();
  if (!peer) return {.Io = TIo::Failed, .Text = peer.Error().Message};
  established_ = true;
  return {};
}

// After the handshake and before a byte of ours leaves: the certificate must match the
// fingerprint when one was given, else be trusted by the CA store and name the host.
support::Status TTlsStream::CheckPeer() {
  X509* cert = SSL_get1_peer_certificate(impl_->ssl);
  if (cert == nullptr) return support::TError{0, "TLS: the server sent no certificate"};
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned length = 0;
  const bool hashed = X509_digest(cert, EVP_sha256(), digest, &length) == 1;
  X509_free(cert);
  const std::string& wanted = context_->trust_.Fingerprint;
  if (!wanted.empty()) {
    std::string seen = HexColons(digest, length);
    std::string bare;
    for (char ch : seen)
      if (ch != ':') bare += ch;
    if (hashed && bare == wanted) return {};
    return support::TError{
        0, "TLS: the server's certificate does not match TLSFINGERPRINT (its SHA-256 is " +
               seen + ")"};
  }
  const long verdict = SSL_get_verify_result(impl_->ssl);
  if (verdict == X509_V_OK) return {};
  return support::TError{0, std::string("TLS: the server's certificate is not trusted: ") +
                                X509_verify_cert_error_string(verdict)};
}

TTlsStream::TStep TTlsStream::Read(char* buffer, int size) {
  ERR_clear_error();
  errno = 0;
  const int result = SSL_read(impl_->ssl, buffer, size);
  if (result > 0) return Only(TIo::Done, result);
  return Failure(result, "TLS read failed");
}

TTlsStream::TStep TTlsStream::Write(const char* bytes, int count) {
  ERR_clear_error();
  errno = 0;
  const int result = SSL_write(impl_->ssl, bytes, count);
  if (result > 0) return Only(TIo::Done, result);
  TStep step = Failure(result, "TLS write failed");
  // Renegotiation is off, so a write never has to wait for a read.
  if (step.Io == TIo::WantRead) step.Io = TIo::WantWrite;
  return step;
}

bool TTlsStream::Pending() const { return impl_->ssl != nullptr && SSL_has_pending(impl_->ssl); }

bool TTlsStream::SendCloseNotify() {
  if (closeNotifySent_ || !established_) return true;
  ERR_clear_error();
  // What the server sent meanwhile holds the session tickets the next data connections
  // resume; an upload never reads it otherwise. Only an orderly end gets here: no data of a
  // transfer is thrown away.
  char sink[4096];
  while (SSL_read(impl_->ssl, sink, sizeof sink) > 0) {
  }
  ERR_clear_error();
  // 0: our alert went out (the peer's is not awaited); 1: both are done.
  const int result = SSL_shutdown(impl_->ssl);
  const int error = result < 0 ? SSL_get_error(impl_->ssl, result) : SSL_ERROR_NONE;
  ERR_clear_error();
  if (error == SSL_ERROR_WANT_WRITE) return false;  // retried on the next ready-to-send
  // Sent, or the connection failed and there is nobody left to tell.
  closeNotifySent_ = true;
  return true;
}

std::string TTlsStream::Description() const {
  if (impl_->ssl == nullptr) return "";
  const char* cipher = SSL_get_cipher_name(impl_->ssl);
  return std::string(SSL_get_version(impl_->ssl)) + ", " + (cipher != nullptr ? cipher : "?");
}

}  // namespace engine
