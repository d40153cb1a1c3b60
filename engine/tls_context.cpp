// TTlsContext: the OpenSSL client context of one connection, the sessions the server handed
// out (kept for the data connections to resume), and the texts of the TLS settings.
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cctype>
#include <vector>

#include "engine/tls.h"
#include "engine/tls_impl.h"
#include "support/text.h"

namespace engine {

std::optional<TTlsMode> TlsModeFromText(std::string_view text) {
  const std::string value = support::UpperCase(support::Trim(text));
  if (value == "NONE") return TTlsMode::None;
  if (value == "EXPLICIT") return TTlsMode::Explicit;
  if (value == "IMPLICIT") return TTlsMode::Implicit;
  return std::nullopt;
}

const char* TlsModeName(TTlsMode mode) {
  switch (mode) {
    case TTlsMode::None: return "NONE";
    case TTlsMode::Explicit: return "EXPLICIT";
    case TTlsMode::Implicit: return "IMPLICIT";
  }
  return "";
}

std::optional<std::string> NormaliseFingerprint(std::string_view text) {
  const std::string value = support::Trim(text);
  std::string hex;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char ch = value[i];
    if (ch == ':') {
      // Colons only between pairs of digits: "a:bc" is a typing error, not a fingerprint.
      if (hex.empty() || hex.size() % 2 != 0 || i + 1 == value.size() || value[i + 1] == ':') {
        return std::nullopt;
      }
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    hex += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  if (hex.size() != 64) return std::nullopt;
  return hex;
}

std::string TlsErrorText() {
  std::string text;
  while (const unsigned long code = ERR_get_error()) {
    char line[256] = {};
    ERR_error_string_n(code, line, sizeof line);
    if (!text.empty()) text += "; ";
    text += line;
  }
  return text;
}

TTlsContext::TImpl::~TImpl() {
  for (SSL_SESSION* session : fresh) SSL_SESSION_free(session);
  if (last != nullptr) SSL_SESSION_free(last);
  if (ctx != nullptr) SSL_CTX_free(ctx);
}

// A session the server just handed out. TLS 1.3 tickets may be good for one use only
// (vsftpd, proftpd), so every data connection offers the newest unused one, which its own
// handshake replaces with a new one.
int TTlsContext::TImpl::NewSession(SSL* ssl, SSL_SESSION* session) {
  auto* impl = static_cast<TImpl*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ExIndex()));
  if (impl == nullptr) return 0;
  impl->fresh.push_back(session);
  // A server that hands out ticket after ticket must not grow this without end.
  if (impl->fresh.size() > 8) {
    SSL_SESSION_free(impl->fresh.front());
    impl->fresh.erase(impl->fresh.begin());
  }
  return 1;  // the session is ours now
}

SSL_SESSION* TTlsContext::TImpl::SessionToResume() {
  if (!fresh.empty()) {
    if (last != nullptr) SSL_SESSION_free(last);
    last = fresh.back();
    fresh.pop_back();
  }
  return last;
}

int TTlsContext::TImpl::ExIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

TTlsContext::TTlsContext(TTlsTrust trust)
    : impl_(std::make_unique<TImpl>()), trust_(std::move(trust)) {}

TTlsContext::~TTlsContext() = default;

support::Result<std::shared_ptr<TTlsContext>> TTlsContext::Create(TTlsTrust trust) {
  if (!trust.Fingerprint.empty()) {
    const std::optional<std::string> fingerprint = NormaliseFingerprint(trust.Fingerprint);
    if (!fingerprint) return support::TError{0, "TLSFINGERPRINT is no SHA-256 fingerprint"};
    trust.Fingerprint = *fingerprint;
  }
  std::shared_ptr<TTlsContext> context(new TTlsContext(std::move(trust)));
  TImpl& impl = *context->impl_;
  impl.ctx = SSL_CTX_new(TLS_client_method());
  if (impl.ctx == nullptr) return support::TError{0, "TLS: no context: " + TlsErrorText()};
  SSL_CTX_set_min_proto_version(impl.ctx, TLS1_2_VERSION);
  // TLS 1.2 at most: every data connection must resume the control connection's session
  // (vsftpd, proftpd), and under TLS 1.3 their tickets are good for one use each, with no new
  // one after an upload (proftpd): the third upload of a session would be refused. A TLS 1.2
  // session serves every data connection of the session.
  SSL_CTX_set_max_proto_version(impl.ctx, TLS1_2_VERSION);
  // Renegotiation would make a write wait for a read; no FTP server needs it.
  // A server that closes a data connection without close_notify (many do) ends it as an
  // orderly close: the final reply on the control connection is what confirms a transfer.
  SSL_CTX_set_options(impl.ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_IGNORE_UNEXPECTED_EOF);
  // Partial writes and a moving buffer: a send that would block is retried later with what
  // is still unsent, like a plain socket.
  SSL_CTX_set_mode(impl.ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // The handshake goes on whatever the chain is: the stream judges the certificate itself
  // afterwards, so the failure gets a clear text and the fingerprint can stand in for a CA.
  SSL_CTX_set_verify(impl.ctx, SSL_VERIFY_NONE, nullptr);
  if (context->trust_.Fingerprint.empty() && SSL_CTX_set_default_verify_paths(impl.ctx) != 1) {
    return support::TError{0, "TLS: the system's CA store cannot be read: " + TlsErrorText()};
  }
  SSL_CTX_set_session_cache_mode(impl.ctx,
                                 SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  SSL_CTX_sess_set_new_cb(impl.ctx, &TImpl::NewSession);
  SSL_CTX_set_ex_data(impl.ctx, TImpl::ExIndex(), &impl);
  return context;
}

}  // namespace engine
