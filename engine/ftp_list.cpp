// TMFtp: listings (operation 14) into Files and Directories, answered from the directory
// cache when asked to, and the keep-alive listing (operation 23). Lines are parsed as they
// arrive; an unfiltered listing that ended well is written to the cache.
#include <string>
#include <utility>

#include "engine/dir_cache.h"
#include "engine/ftp.h"
#include "engine/ftp_reply.h"
#include "engine/listing_parser.h"
#include "support/date_time.h"

namespace engine {

namespace {

// A line longer than this without a line end is cut: a hostile server cannot make it grow.
constexpr size_t kLongestLine = 64 * 1024;

}  // namespace

TFtpOutcome TMFtp::List() {
  {
    const TCallScope call(*this);
    StartList();
  }
  WaitWhileBusy();
  return outcome_;
}

void TMFtp::StartList() {
  if (!loggedIn_ || DoingCancel) {
    RefuseOutcome(loggedIn_ ? "Cancelled" : kTextNotConnected);
    return;
  }
  if (busy_) {
    Info(FtpInfo::infoBusy);
    operationOk_ = false;
    RefuseOutcome("Already busy");
    return;
  }
  // A filtered listing is never answered from the cache: the cache holds the whole
  // directory, and the mask would not be applied.
  if (Cache && FileMask.empty() && !CurrentDir.empty()) {
    TMFtpFileInfoList directories, files;
    if (LoadCacheList(CacheFileName(server_, Username, CurrentDir, Port, true), directories,
                      CacheExpire) &&
        LoadCacheList(CacheFileName(server_, Username, CurrentDir, Port, false), files,
                      CacheExpire)) {
      Directories.Assign(directories);
      Files.Assign(files);
      fromCache_ = true;
      BeginOutcome();
      // Busy until the finish is handled, so a waiting caller sees the listing's end.
      busy_ = true;
      pending_ = TFtpOperation::List;
      operationOk_ = true;
      lastErrorCode_ = 0;
      finishPosted_ = false;
      Finish();
      return;
    }
  }
  if (!StartOperation(TFtpOperation::List)) return;
  fromCache_ = false;
  dataUse_ = TDataUse::List;
  SetType("A", &TMFtp::ListTypeSet);
}

void TMFtp::StartKeepAliveList() {
  if (!StartOperation(TFtpOperation::KeepAliveList)) return;
  fromCache_ = false;
  dataUse_ = TDataUse::KeepAliveList;
  SetType("A", &TMFtp::ListTypeSet);
}

void TMFtp::ListTypeSet() { OpenDataConnection(&TMFtp::ListDataReady); }

void TMFtp::ListDataReady() {
  const TDataUse use = dataUse_;
  BindData(use);
  RawListing.clear();
  partialLine_.clear();
  filesReceiving_.Clear();
  directoriesReceiving_.Clear();
  if (use == TDataUse::KeepAliveList) {
    dataCommand_ = "LIST *.nomatch.*" + FileMask;
  } else {
    listingParser_ = std::make_unique<TListingParser>(ServerType, support::NowLocal());
    dataCommand_ = FileMask.empty() ? std::string("LIST") : "LIST " + FileMask;
  }
  SendDataCommand({"LIST", &TMFtp::ListStep});
  if (use == TDataUse::List) Info(FtpInfo::infoListingStart);
}

void TMFtp::ListStep(const std::string& reply) {
  TransferCommandReply(reply, {"LIST", &TMFtp::ListStep});
}

// Lines end with CR LF or a bare LF (some servers send those); NUL bytes are kept, the parser
// takes any bytes.
void TMFtp::ReceiveListing(const char* bytes, std::size_t count) {
  partialLine_.append(bytes, count);
  size_t start = 0;
  for (;;) {
    const size_t lf = partialLine_.find('\n', start);
    if (lf == std::string::npos) break;
    size_t end = lf;
    if (end > start && partialLine_[end - 1] == '\r') --end;
    ListingLine(partialLine_.substr(start, end - start));
    if (!busy_) return;  // a handler ended the operation
    start = lf + 1;
  }
  partialLine_.erase(0, start);
  if (partialLine_.size() > kLongestLine) ListingLine(std::exchange(partialLine_, {}));
}

void TMFtp::ListingLine(std::string line) {
  Info(FtpInfo::infoProgress, line);
  RawListing.push_back(line);
  if (dataUse_ != TDataUse::List || !listingParser_) return;
  TParsedEntry entry;
  if (!listingParser_->ParseListingLine(line, entry)) return;
  const int files = filesReceiving_.Count();
  const int directories = directoriesReceiving_.Count();
  AddListingEntry(entry, filesReceiving_, directoriesReceiving_);
  if (filesReceiving_.Count() > files) Info(FtpInfo::infoEntry, "File");
  if (directoriesReceiving_.Count() > directories) Info(FtpInfo::infoEntry, "Folder");
}

// The finish of operation 14: the lists of a listing from the server replace Files and
// Directories, and an unfiltered one that ended well goes to the cache.
void TMFtp::ListingFinished() {
  if (fromCache_) return;
  Files.Assign(filesReceiving_);
  Directories.Assign(directoriesReceiving_);
  filesReceiving_.Clear();
  directoriesReceiving_.Clear();
  if (FileMask.empty() && operationOk_ && !CurrentDir.empty()) {
    SaveCacheList(CacheFileName(server_, Username, CurrentDir, Port, true), Directories);
    SaveCacheList(CacheFileName(server_, Username, CurrentDir, Port, false), Files);
  }
}

bool TMFtp::FindFile(std::string_view name, MFtpFileInfo& info) const {
  const int index = Files.IndexOfName(name);
  if (index < 0 || !Files.GetItem(index, info)) {
    info.FileName.clear();
    return false;
  }
  info.IsFile = true;
  return true;
}

}  // namespace engine
