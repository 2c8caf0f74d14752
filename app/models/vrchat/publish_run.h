// PublishRun: one publish of a redeemed code to the buyer's VRChat account,
// as its PublishOperation drives it.
//
// The run asks the uploader service for the code's upload details, then for
// the thumbnail, the PC bundle and the Android bundle in turn creates the
// VRChat file record and its version and moves both parts (file and
// signature): an upload start on VRChat, the service's relay of the stored
// part to the address VRChat handed out, and the finish on VRChat. Then it
// creates the avatar, attaches the Android bundle of a multiplatform avatar,
// and replaces the buyer's shared code list with a fresh one.
//
// Every request is awaited before the next is sent. Each step reports its
// status line through the sink; the run ends with nothing (published) or
// with the failure line to show. A request that cannot be completed, a
// reply that cannot be read or a file record that was never created stops
// the run with the failure line of the step it happened in, so the page
// never waits for a run that is over.
//
// After every step that changes something remote the run writes the code's
// PublishJournal. A run that finds a journal whose spending step was
// answered (the service has used the code) does not start over: it
// finishes from the journal and talks only to VRChat (the finish of the
// part relayed last if VRChat never got it, whether the avatar exists,
// the avatar record, the Android bundle), then refreshes the code list.
// The journal is removed once the avatar is published.
//
// Destroying the task cancels the request in flight and sends nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/models/vrchat/publish_journal.h"
#include "app/models/vrchat/upload_avatar.h"
#include "app/models/vrchat/vrc_avatar.h"
#include "app/models/vrchat/vrc_file.h"
#include "engine/async/task.h"

namespace vorn {

class PublishRun {
 public:
  using StatusSink = std::function<void(const std::string& status)>;
  // The share of the run's requests answered so far, from 0 to 1.
  using ProgressSink = std::function<void(double done)>;

  // `avatarRecordId` is the creator's record of the avatar (its thumbnail),
  // kept in the journal for the page that finishes it later.
  PublishRun(std::string code, StatusSink onStatus, std::int64_t avatarRecordId = -1);
  PublishRun(const PublishRun&) = delete;
  PublishRun& operator=(const PublishRun&) = delete;

  // The whole run, once. Nothing when the avatar was published; otherwise
  // the failure line.
  engine::Task<std::optional<std::string>> run();

  // Told after each request of the run. The count of requests is known once
  // the details tell which files there are; until then a run of one bundle
  // is assumed.
  void setProgressSink(ProgressSink onProgress) { onProgress_ = std::move(onProgress); }

  // How one part of a file goes up, and the lines of its failures.
  struct PartPlan {
    UploadType uploadType;
    std::optional<int> partNumber;
    VornUploadType relayType;
    bool finishWithEtags;     // bundles pass the relay's etag on; the thumbnail does not
    const char* notStarted;   // no upload address
    const char* notUploaded;  // VRChat refused the finish, or the relay broke down
  };
  // How one file goes up.
  struct FilePlan {
    const char* creatingStatus;
    const char* recordFailed;  // the record or its version could not be created at all
    const char* uploadingStatus;
    PartPlan file;
    PartPlan signature;
  };

 private:
  // What became of one file: whether its record exists on VRChat, and the
  // failure line when the run has to stop.
  struct FileResult {
    bool recordCreated = false;
    std::optional<std::string> failure;
  };

  // A new run from the details, or the finish of one whose code is spent.
  engine::Task<std::optional<std::string>> newRunOrFinish();
  engine::Task<std::optional<std::string>> steps();
  engine::Task<std::optional<std::string>> finishFromJournal();
  engine::Task<FileResult> publishFile(VrcFile& file, const FilePlan& plan, PublishJournal::FileEntry& entry);
  engine::Task<std::optional<std::string>> publishPart(const VrcFile& file, const PartPlan& plan,
                                                       PublishJournal::FileEntry& entry);
  // Whether the service lists the code as used.
  engine::Task<bool> codeUsed();
  // Writes the journal; a journal that cannot be written is told on
  // standard error and the run goes on. Before the spending step the run
  // does not wait for the write (a restart would start over anyway); the
  // writes still go one after another, in order.
  engine::Task<void> record();
  static engine::Task<void> saveAfter(engine::Task<void> previous, PublishJournal journal);
  engine::Task<void> forgetJournal();
  engine::Task<void> refreshCodes();
  void status(const std::string& text);
  // One request of the run answered, or `count` of them made needless.
  void advance(int count = 1);
  // The line shown if the step about to run fails with an error.
  void onError(const char* failure) { errorFailure_ = failure; }

  std::string code_;
  std::int64_t avatarRecordId_;
  PublishJournal journal_;
  engine::Task<void> lastWrite_;
  StatusSink onStatus_;
  ProgressSink onProgress_;
  int requestsDone_ = 0;
  int requestsPlanned_ = 0;
  std::string errorFailure_;

  // The values of the run, read from the upload details.
  VrcAvatar avatar_;
  std::int64_t uploadId_ = 0;
  VrcFile thumbnail_;
  std::optional<VrcFile> pcBundle_;
  std::optional<VrcFile> androidBundle_;
};

}  // namespace vorn
