#pragma once
// TListOp: a listing (LIST with FileMask) into the session's Files and Directories, parsed
// as the lines arrive, or the keep-alive's listing that matches nothing and is thrown away.
// Without a mask, a server that announced MLST is asked with MLSD instead (exact sizes, UTC
// times, named types); a refused MLSD is followed by LIST at once, and by LIST alone for the
// rest of the session.
// An unfiltered listing that ended well is written to the directory cache.
// Tests: tests/engine/ftp_transfer_list_test.cpp, ftp_keepalive_test.cpp
#include <memory>
#include <string>

#include "engine/file_info.h"
#include "engine/ops/raw_transfer.h"

namespace engine {

class TListingParser;

class TListOp final : public TRawTransfer {
 public:
  TListOp(TMFtp& ftp, bool keepAlive);
  ~TListOp() override;
  void Start();
  // The finish: the received lists replace Files and Directories.
  void Finished() override;

 private:
  std::string Command() const override;
  const char* CommandName() const override { return mlsd_ ? "MLSD" : "LIST"; }
  bool CommandRefused(const std::string& reply) override;
  void Prepare() override;
  void CommandSent() override;
  void Opened() override { partialLine_.clear(); }
  void Received(const char* bytes, std::size_t count) override;
  void Drained() override;
  void Drop() override;
  void Line(std::string line);

  bool keepAlive_ = false;
  bool mlsd_ = false;
  bool started_ = false;  // the listing's start was told
  std::string partialLine_;
  TMFtpFileInfoList files_, directories_;
  std::unique_ptr<TListingParser> parser_;
};

}  // namespace engine
