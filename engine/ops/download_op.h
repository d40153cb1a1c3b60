#pragma once
// TDownloadOp: a download (RETR). A new or overwritten target is written to a temporary file
// beside it and renamed over it only after the data connection was drained to its end and
// the server confirmed the transfer; resume (REST) and append continue the existing file.
// The resume question decides what happens to an existing local file; resume is binary
// only (in ASCII the local size is no offset on the server). In ASCII, CR LF is stored as LF.
// A binary download that ends short of the size the server told fails, even after a 2xx.
// Tests: tests/engine/ftp_transfer_test.cpp, ftp_transfer_peers_test.cpp
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ascii_lines.h"
#include "engine/ops/raw_transfer.h"

namespace engine {

class TDownloadOp final : public TRawTransfer {
 public:
  using TRawTransfer::TRawTransfer;
  void Start();  // from the session's RemoteFile and TheFile

 private:
  void TypeSet() override;
  void OwnReply(const std::string& reply) override;
  std::string Command() const override { return "RETR " + ftp_.RemoteFile; }
  const char* CommandName() const override { return "RETR"; }
  void RestRefused() override;
  bool Paced() const override { return true; }
  void Preliminary(const std::string& reply) override;
  void Received(const char* bytes, std::size_t count) override;
  void Drained() override;
  void Complete() override;

  void WithoutSize();
  void Plain();
  bool ReplaceTarget();
  void Continue(bool resume);
  void LocalOpenFailed(const support::TError& error);
  void WriteLocal(const char* bytes, std::size_t count);
  bool Short();

  std::optional<std::int64_t> announced_;   // by the 1xx reply, «(1234 bytes)»
  std::optional<std::int64_t> remoteSize_;  // by SIZE, when this download asked

  bool targetExists_ = false;
  bool ascii_ = false;
  TAsciiReceiver lineEnds_;
  std::string text_;  // a received chunk with LF line ends
};

}  // namespace engine
