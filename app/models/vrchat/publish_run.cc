#include "app/models/vrchat/publish_run.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "app/models/vrchat/upload_details.h"
#include "app/models/vrchat/vorn_upload.h"
#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_code_state.h"
#include "app/models/vrchat/vrc_user.h"
#include "engine/diagnostics/console.h"

namespace vorn {
namespace {

// The thumbnail's lines say "begin" where the bundles' say "start".
const PublishRun::FilePlan kThumbnail{
    "Creating thumbnail file record",
    "Failed to create thumbnail file record",
    "Uploading thumbnail",
    {UploadType::image, std::nullopt, VornUploadType::image, false, "Failed to begin thumbnail upload",
     "Failed to upload thumbnail"},
    {UploadType::rsync, std::nullopt, VornUploadType::imageSignature, false,
     "Failed to begin thumbnail signature upload", "Failed to upload thumbnail signature"}};

// A bundle's file part goes as a multipart upload of one part.
const PublishRun::FilePlan kPcBundle{
    "Creating asset bundle file record",
    "Failed to create asset bundle file record",
    "Uploading asset bundle",
    {UploadType::asset, 1, VornUploadType::avatar, true, "Failed to start asset bundle upload",
     "Failed to upload asset bundle"},
    {UploadType::rsync, std::nullopt, VornUploadType::avatarSignature, true,
     "Failed to start asset bundle signature upload", "Failed to upload asset bundle signature"}};

const PublishRun::FilePlan kAndroidBundle{
    "Creating android asset bundle file record",
    "Failed to create android asset bundle file record",
    "Uploading android asset bundle",
    {UploadType::asset, 1, VornUploadType::android, true, "Failed to start android asset bundle upload",
     "Failed to upload android asset bundle"},
    {UploadType::rsync, std::nullopt, VornUploadType::androidSignature, true,
     "Failed to start android asset bundle signature upload", "Failed to upload android asset bundle signature"}};

// A file is its record, its version, and two parts of three requests each
// (the start on VRChat, the relay, the finish).
constexpr int kRequestsPerFile = 8;
// Besides the files: the details, the avatar and the code list.
constexpr int kRequestsAroundFiles = 3;

constexpr const char* kDetailsFailed = "Failed to obtain avatar details";
constexpr const char* kAvatarFailed = "Failed to create avatar";
constexpr const char* kAndroidFailed = "Failed to apply android avatar";

}  // namespace

PublishRun::PublishRun(std::string code, StatusSink onStatus, std::int64_t avatarRecordId)
    : code_(std::move(code)), avatarRecordId_(avatarRecordId), onStatus_(std::move(onStatus)) {}

engine::Task<std::optional<std::string>> PublishRun::run() {
  try {
    co_return co_await newRunOrFinish();
  } catch (const std::exception& error) {
    // Our own texts (status lines, key paths of unreadable replies); never
    // a header or a body.
    engine::consoleLine(std::string("publish run stopped: ") + error.what());
  }
  co_return errorFailure_;
}

engine::Task<std::optional<std::string>> PublishRun::newRunOrFinish() {
  onError(kDetailsFailed);
  std::optional<PublishJournal> journal;
  try {
    journal = co_await PublishJournals::load(code_);
  } catch (const std::exception& error) {
    engine::consoleLine(std::string("publish journal not read: ") + error.what(), engine::Console::errors);
  }
  // A journal of this account whose spending step went out: once the
  // service has used the code, only the finish is left. Whether it did is
  // the service's word when its answer never came.
  if (journal && journal->accountId == VrcUser::instance().id && journal->spendSent) {
    journal_ = std::move(*journal);
    bool spent = journal_.spent;
    if (!spent) spent = co_await codeUsed();
    if (spent) co_return co_await finishFromJournal();
  }
  co_return co_await steps();
}

engine::Task<std::optional<std::string>> PublishRun::steps() {
  requestsPlanned_ = kRequestsAroundFiles + 2 * kRequestsPerFile;
  // The upload details of the code.
  onError(kDetailsFailed);
  const std::optional<engine::Json> details = co_await UploadAvatar::obtainDetails(code_);
  if (!details) co_return kDetailsFailed;

  // What to publish; details that do not read stop the run like a refusal.
  UploadDetails upload = UploadDetails::read(*details);
  avatar_ = std::move(upload.avatar);
  thumbnail_ = std::move(upload.thumbnail);
  pcBundle_ = std::move(upload.pcBundle);
  androidBundle_ = std::move(upload.androidBundle);
  uploadId_ = upload.uploadId;
  // From here on the run leaves traces on VRChat and the service.
  journal_ = PublishJournal{};
  journal_.codeDigest = PublishJournals::digestOf(code_);
  journal_.accountId = VrcUser::instance().id;
  journal_.avatarRecordId = avatarRecordId_;
  journal_.avatar = avatar_;
  journal_.uploadId = uploadId_;
  if (pcBundle_) journal_.pcBundle.emplace();
  if (androidBundle_) journal_.androidBundle.emplace();
  co_await record();
  const int files = 1 + (pcBundle_ ? 1 : 0) + (androidBundle_ ? 1 : 0);
  requestsPlanned_ =
      kRequestsAroundFiles + files * kRequestsPerFile + (avatar_.platform == PlatformType::Multiplatform ? 1 : 0);
  advance();

  status("Creating file records");

  // The thumbnail. Without its record the PC bundle is skipped too.
  const FileResult thumbnail = co_await publishFile(thumbnail_, kThumbnail, journal_.thumbnail);
  if (thumbnail.failure) co_return thumbnail.failure;

  // The PC bundle, when the details carry one.
  if (thumbnail.recordCreated && pcBundle_) {
    const FileResult pc = co_await publishFile(*pcBundle_, kPcBundle, *journal_.pcBundle);
    if (pc.failure) co_return pc.failure;
  } else if (pcBundle_) {
    advance(kRequestsPerFile);
  }

  // The Android bundle, when the details carry one.
  if (androidBundle_) {
    const FileResult android = co_await publishFile(*androidBundle_, kAndroidBundle, *journal_.androidBundle);
    if (android.failure) co_return android.failure;
  }

  status("Creating avatar");

  // An avatar needs at least one bundle.
  if (!pcBundle_ && !androidBundle_) co_return "Failed to create avatar, broken assets";

  // Refused before sending when a file it points at has no record, or
  // when the bundle its platform needs is missing.
  onError(kAvatarFailed);
  if (!co_await UploadAvatar::createAvatar(avatar_, pcBundle_, thumbnail_, androidBundle_)) co_return kAvatarFailed;
  journal_.avatarCreated = true;
  co_await record();
  advance();

  // A multiplatform avatar gets its Android bundle attached.
  if (avatar_.platform == PlatformType::Multiplatform) {
    status("Applying android avatar");
    onError(kAndroidFailed);
    if (!androidBundle_) co_return kAndroidFailed;
    if (!co_await UploadAvatar::updateAvatar(avatar_, *androidBundle_)) co_return kAndroidFailed;
    journal_.androidApplied = true;
    co_await record();
    advance();
  }

  // The code is used now: the shared list is fetched again.
  co_await forgetJournal();
  co_await refreshCodes();
  advance();
  co_return std::nullopt;
}

engine::Task<std::optional<std::string>> PublishRun::finishFromJournal() {
  avatar_ = journal_.avatar;
  // The files as VRChat knows them: their records are all the avatar
  // record needs.
  auto fileOf = [](const PublishJournal::FileEntry& entry, FileExtension kind) {
    VrcFile file;
    file.fileId = entry.fileId;
    file.mimeType = kind;
    return file;
  };
  thumbnail_ = fileOf(journal_.thumbnail, FileExtension::image);
  if (journal_.pcBundle) pcBundle_ = fileOf(*journal_.pcBundle, FileExtension::avatar);
  if (journal_.androidBundle) androidBundle_ = fileOf(*journal_.androidBundle, FileExtension::avatar);
  const bool multiplatform = avatar_.platform == PlatformType::Multiplatform;
  requestsPlanned_ = 3 + (multiplatform ? 1 : 0);
  status("Creating avatar");

  // A signature the relay copied but VRChat never finished (the run
  // stopped right after the spending step). A refusal is let be: VRChat
  // may have finished it before, and the avatar record tells.
  for (auto [entry, file] :
       {std::pair{&journal_.thumbnail, &thumbnail_},
        std::pair{journal_.pcBundle ? &*journal_.pcBundle : nullptr, pcBundle_ ? &*pcBundle_ : nullptr},
        std::pair{journal_.androidBundle ? &*journal_.androidBundle : nullptr,
                  androidBundle_ ? &*androidBundle_ : nullptr}}) {
    if (entry == nullptr || !entry->fileId || !entry->signatureRelayed || entry->signatureFinished) continue;
    ++requestsPlanned_;
    onError(kAvatarFailed);
    std::optional<std::vector<std::string>> etags;
    if (entry->signatureEtag && entry != &journal_.thumbnail) etags = std::vector<std::string>{*entry->signatureEtag};
    if (co_await UploadAvatar::finishUpload(*file, UploadType::rsync, etags)) {
      entry->signatureFinished = true;
      co_await record();
    }
    advance();
  }

  // Whether VRChat has the record (and its Android bundle) is VRChat's word.
  if (!journal_.avatarCreated || (multiplatform && !journal_.androidApplied)) {
    onError(kAvatarFailed);
    const std::optional<AvatarOnVrchat> found = co_await UploadAvatar::findAvatar(avatar_);
    if (!found) co_return kAvatarFailed;
    advance();
    if (found->exists) {
      journal_.avatarCreated = true;
      if (found->hasAndroid) journal_.androidApplied = true;
      co_await record();
    }
  } else {
    advance();
  }

  if (!pcBundle_ && !androidBundle_) co_return "Failed to create avatar, broken assets";
  if (!journal_.avatarCreated) {
    onError(kAvatarFailed);
    const int answer = co_await UploadAvatar::createAvatarStatus(avatar_, pcBundle_, thumbnail_, androidBundle_);
    // 409: the record is there already, made by a request whose answer was lost.
    if (answer != 200 && answer != 409) co_return kAvatarFailed;
    journal_.avatarCreated = true;
    co_await record();
  }
  advance();

  if (multiplatform && !journal_.androidApplied) {
    status("Applying android avatar");
    onError(kAndroidFailed);
    if (!androidBundle_) co_return kAndroidFailed;
    if (!co_await UploadAvatar::updateAvatar(avatar_, *androidBundle_)) co_return kAndroidFailed;
    journal_.androidApplied = true;
    co_await record();
    advance();
  }

  co_await forgetJournal();
  co_await refreshCodes();
  advance();
  co_return std::nullopt;
}

engine::Task<bool> PublishRun::codeUsed() {
  const std::vector<VrcCode> codes = co_await VrcCode::myCodes();
  for (const VrcCode& listed : codes) {
    if (listed.code == code_) co_return listed.used;
  }
  co_return false;
}

engine::Task<void> PublishRun::record() {
  lastWrite_ = saveAfter(std::move(lastWrite_), journal_);
  if (journal_.spendSent) co_await std::move(lastWrite_);
}

engine::Task<void> PublishRun::saveAfter(engine::Task<void> previous, PublishJournal journal) {
  if (previous.valid()) co_await std::move(previous);
  try {
    co_await PublishJournals::save(std::move(journal));
  } catch (const std::exception& error) {
    engine::consoleLine(std::string("publish journal not written: ") + error.what(), engine::Console::errors);
  }
}

engine::Task<void> PublishRun::forgetJournal() {
  if (lastWrite_.valid()) co_await std::move(lastWrite_);
  try {
    co_await PublishJournals::remove(code_);
  } catch (const std::exception& error) {
    engine::consoleLine(std::string("publish journal not removed: ") + error.what(), engine::Console::errors);
  }
}

engine::Task<PublishRun::FileResult> PublishRun::publishFile(VrcFile& file, const FilePlan& plan,
                                                             PublishJournal::FileEntry& entry) {
  FileResult result;

  // A refused record or version is not shown: the run goes on without the
  // file's uploads.
  onError(plan.recordFailed);
  if (!co_await UploadAvatar::createFile(file)) {
    advance(kRequestsPerFile);
    co_return result;
  }
  entry.fileId = file.fileId;
  co_await record();
  advance();
  result.recordCreated = true;
  status(plan.creatingStatus);
  if (!co_await UploadAvatar::createFileVersion(file)) {
    advance(kRequestsPerFile - 1);
    co_return result;
  }
  entry.versionCreated = true;
  co_await record();
  advance();
  status(plan.uploadingStatus);
  // The file itself, then its signature.
  result.failure = co_await publishPart(file, plan.file, entry);
  if (!result.failure) result.failure = co_await publishPart(file, plan.signature, entry);
  co_return result;
}

engine::Task<std::optional<std::string>> PublishRun::publishPart(const VrcFile& file, const PartPlan& plan,
                                                                 PublishJournal::FileEntry& entry) {
  // The address on VRChat's storage for this part.
  onError(plan.notStarted);
  const std::optional<std::string> url = co_await UploadAvatar::startUpload(file, plan.uploadType, plan.partNumber);
  if (!url || url->empty()) co_return plan.notStarted;
  advance();

  // The service copies the stored part there. A relay that reports no copy
  // is not shown by itself: VRChat's refusal of the finish is.
  onError(plan.notUploaded);
  const bool spends = spendsCode(avatar_, plan.relayType);
  if (spends) {
    // From this request on the code may be used up: a run cut short here
    // is finished, not started again.
    journal_.spendSent = true;
    co_await record();
  }
  bool finishAnswered = false;
  std::optional<std::vector<std::string>> etags =
      co_await vornUpload(uploadId_, *url, avatar_, plan.relayType, &finishAnswered);
  advance();
  if (!plan.finishWithEtags) etags.reset();
  const bool signature = plan.uploadType == UploadType::rsync;
  if (spends && finishAnswered) {
    journal_.spent = true;
    if (signature) {
      entry.signatureRelayed = true;
      if (etags && !etags->empty()) entry.signatureEtag = etags->front();
    }
    co_await record();
  }

  if (!co_await UploadAvatar::finishUpload(file, plan.uploadType, etags)) co_return plan.notUploaded;
  (signature ? entry.signatureFinished : entry.fileFinished) = true;
  co_await record();
  advance();
  co_return std::nullopt;
}

engine::Task<void> PublishRun::refreshCodes() {
  // The avatar is published whatever happens here; a list that cannot be
  // fetched or read leaves the shared list as it was.
  try {
    std::vector<VrcCode> codes = co_await VrcCode::myCodes();
    vrcCodeStateProvider().acquire()->setCodes(std::move(codes));
  } catch (const std::exception& error) {
    engine::consoleLine(std::string("code list not refreshed: ") + error.what());
  }
}

void PublishRun::status(const std::string& text) {
  if (onStatus_) onStatus_(text);
}

void PublishRun::advance(int count) {
  requestsDone_ = std::min(requestsDone_ + count, requestsPlanned_);
  if (onProgress_ && requestsPlanned_ > 0) onProgress_(static_cast<double>(requestsDone_) / requestsPlanned_);
}

}  // namespace vorn
