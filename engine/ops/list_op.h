#pragma once
// TListOp: a listing (LIST with FileMask) into the session's Files and Directories, parsed
// as the lines arrive, or the keep-alive's listing that matches nothing and is thrown away.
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
  void Start() { Begin("A"); }
  // The finish: the received lists replace Files and Directories.
  void Finished() override;

 private:
  std::string Command() const override;
  const char* CommandName() const override { return "LIST"; }
  void Prepare() override;
  void CommandSent() override;
  void Opened() override { partialLine_.clear(); }
  void Received(const char* bytes, std::size_t count) override;
  void Drained() override;
  void Drop() override;
  void Line(std::string line);

  bool keepAlive_ = false;
  std::string partialLine_;
  TMFtpFileInfoList files_, directories_;
  std::unique_ptr<TListingParser> parser_;
};

}  // namespace engine
