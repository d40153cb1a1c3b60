// TListOp: LIST, its lines split and parsed as they arrive, the lists and the cache at the
// finish.
#include "engine/ops/list_op.h"

#include <string>
#include <utility>

#include "engine/dir_cache.h"
#include "engine/ftp_reply.h"
#include "engine/listing_parser.h"
#include "engine/mlsx_facts.h"
#include "support/date_time.h"

namespace engine {

namespace {

// A line longer than this without a line end is cut: a hostile server cannot make it grow.
constexpr size_t kLongestLine = 64 * 1024;

}  // namespace

TListOp::TListOp(TMFtp& ftp, bool keepAlive) : TRawTransfer(ftp), keepAlive_(keepAlive) {}

TListOp::~TListOp() = default;

void TListOp::Start() {
  // MLSD takes a folder, not a mask: a filtered listing stays with LIST.
  mlsd_ = !keepAlive_ && ftp_.FileMask.empty() && ftp_.UseMachineListings && Features().Mlsd;
  Begin("A");
}

std::string TListOp::Command() const {
  if (mlsd_) return "MLSD";
  if (keepAlive_) return "LIST *.nomatch.*" + ftp_.FileMask;
  return ftp_.FileMask.empty() ? std::string("LIST") : "LIST " + ftp_.FileMask;
}

void TListOp::Prepare() {
  ftp_.RawListing.clear();
  partialLine_.clear();
  files_.Clear();
  directories_.Clear();
  if (!keepAlive_) parser_ = std::make_unique<TListingParser>(ftp_.ServerType, support::NowLocal());
}

void TListOp::CommandSent() {
  if (!keepAlive_ && !std::exchange(started_, true)) Info(FtpInfo::infoListingStart);
}

// Some servers announce MLST and still refuse MLSD (for a folder, or at all): LIST reads
// the same folder.
bool TListOp::CommandRefused(const std::string& reply) {
  if (!mlsd_ || First(reply) != '5') return false;
  mlsd_ = false;
  Features().Mlsd = false;
  OpenData();
  return true;
}

void TListOp::Drop() {
  TRawTransfer::Drop();
  parser_.reset();
}

// Lines end with CR LF or a bare LF (some servers send those); NUL bytes are kept, the parser
// takes any bytes.
void TListOp::Received(const char* bytes, std::size_t count) {
  partialLine_.append(bytes, count);
  size_t start = 0;
  for (;;) {
    const size_t lf = partialLine_.find('\n', start);
    if (lf == std::string::npos) break;
    size_t end = lf;
    if (end > start && partialLine_[end - 1] == '\r') --end;
    Line(partialLine_.substr(start, end - start));
    if (!ftp_.Busy()) return;  // a handler ended the operation
    start = lf + 1;
  }
  partialLine_.erase(0, start);
  if (partialLine_.size() > kLongestLine) Line(std::exchange(partialLine_, {}));
}

// A last line without its line end is still a line.
void TListOp::Drained() {
  if (!partialLine_.empty()) Line(std::exchange(partialLine_, {}));
  Info(FtpInfo::infoListingEnd);
}

void TListOp::Line(std::string line) {
  Info(FtpInfo::infoProgress, line);
  ftp_.RawListing.push_back(line);
  if (keepAlive_ || !parser_) return;
  const int files = files_.Count();
  const int directories = directories_.Count();
  if (mlsd_) {
    TMlsxFacts facts;
    if (ParseMlsxLine(line, facts)) AddMlsxEntry(facts, files_, directories_);
  } else {
    TParsedEntry entry;
    if (!parser_->ParseListingLine(line, entry)) return;
    AddListingEntry(entry, files_, directories_);
  }
  if (files_.Count() > files) Info(FtpInfo::infoEntry, "File");
  if (directories_.Count() > directories) Info(FtpInfo::infoEntry, "Folder");
}

void TListOp::Finished() {
  if (keepAlive_) return;
  ftp_.Files.Assign(files_);
  ftp_.Directories.Assign(directories_);
  files_.Clear();
  directories_.Clear();
  if (ftp_.FileMask.empty() && Ok() && !ftp_.CurrentDir.empty()) {
    const std::string& server = ftp_.Server();
    SaveCacheList(CacheFileName(server, ftp_.Username, ftp_.CurrentDir, ftp_.Port, true),
                  ftp_.Directories);
    SaveCacheList(CacheFileName(server, ftp_.Username, ftp_.CurrentDir, ftp_.Port, false),
                  ftp_.Files);
  }
}

}  // namespace engine
