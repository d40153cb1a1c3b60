// TMFtp: the public transfer and listing calls. Each starts the operation on the session and
// hands the steps to its operation object (ops/download_op, ops/upload_op, ops/list_op); a
// listing may be answered from the directory cache instead.
#include <string>

#include "engine/dir_cache.h"
#include "engine/ftp.h"
#include "engine/ops/download_op.h"
#include "engine/ops/list_op.h"
#include "engine/ops/relay_op.h"
#include "engine/ops/upload_op.h"

namespace engine {

TFtpOutcome TMFtp::Download(std::string_view remoteFile, std::string_view localFile) {
  {
    const TCallScope call(*this);
    StartDownload(remoteFile, localFile);
  }
  WaitWhileBusy();
  return outcome_;
}

TFtpOutcome TMFtp::Upload(std::string_view localFile, std::string_view remoteFile) {
  {
    const TCallScope call(*this);
    StartUpload(localFile, remoteFile);
  }
  WaitWhileBusy();
  return outcome_;
}

TFtpOutcome TMFtp::List() {
  {
    const TCallScope call(*this);
    StartList();
  }
  WaitWhileBusy();
  return outcome_;
}

TFtpOutcome TMFtp::Relay(std::string_view command, std::int32_t finalTimeOut) {
  {
    const TCallScope call(*this);
    if (!StartOperation(TFtpOperation::Relay)) return outcome_;
    Run<TRelayOp>(finalTimeOut)->Start(std::string(command));
  }
  WaitWhileBusy();
  return outcome_;
}

bool TMFtp::RelayStarted() const {
  const auto* relay = dynamic_cast<const TRelayOp*>(operation_.get());
  return relay != nullptr && relay->Started();
}

void TMFtp::StartDownload(std::string_view remoteFile, std::string_view localFile) {
  CurrentFile = std::string(localFile);
  if (!StartOperation(TFtpOperation::Download)) return;
  RemoteFile = std::string(remoteFile);
  TheFile = std::string(localFile);
  RestartOffset = 0;
  RemoteSize = 0;
  BytesTransferred = 0;
  Run<TDownloadOp>()->Start();
}

void TMFtp::StartUpload(std::string_view localFile, std::string_view remoteFile) {
  CurrentFile = std::string(localFile);
  if (!StartOperation(TFtpOperation::Upload)) return;
  RemoteFile = std::string(remoteFile);
  TheFile = std::string(localFile);
  RestartOffset = 0;
  RemoteSize = 0;
  BytesTransferred = 0;
  Run<TUploadOp>()->Start();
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
      DropOperation();
      operation_.reset();
      Finish();
      return;
    }
  }
  if (!StartOperation(TFtpOperation::List)) return;
  fromCache_ = false;
  Run<TListOp>(false)->Start();
}

void TMFtp::StartKeepAliveList() {
  if (!StartOperation(TFtpOperation::KeepAliveList)) return;
  fromCache_ = false;
  Run<TListOp>(true)->Start();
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
