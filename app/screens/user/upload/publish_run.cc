#include "app/screens/user/upload/publish_run.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>
#include <vector>

#include "app/models/vrchat/upload_details.h"
#include "app/models/vrchat/vorn_upload.h"
#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_code_state.h"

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

PublishRun::PublishRun(std::string code, StatusSink onStatus)
    : code_(std::move(code)), onStatus_(std::move(onStatus)) {}

engine::Task<std::optional<std::string>> PublishRun::run() {
  try {
    co_return co_await steps();
  } catch (const std::exception& error) {
    // Our own texts (status lines, key paths of unreadable replies); never
    // a header or a body.
    std::cout << "publish run stopped: " << error.what() << std::endl;
  }
  co_return errorFailure_;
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
  const int files = 1 + (pcBundle_ ? 1 : 0) + (androidBundle_ ? 1 : 0);
  requestsPlanned_ = kRequestsAroundFiles + files * kRequestsPerFile + (avatar_.platform == 2 ? 1 : 0);
  advance();

  status("Creating file records");

  // The thumbnail. Without its record the PC bundle is skipped too.
  const FileResult thumbnail = co_await publishFile(thumbnail_, kThumbnail);
  if (thumbnail.failure) co_return thumbnail.failure;

  // The PC bundle, when the details carry one.
  if (thumbnail.recordCreated && pcBundle_) {
    const FileResult pc = co_await publishFile(*pcBundle_, kPcBundle);
    if (pc.failure) co_return pc.failure;
  } else if (pcBundle_) {
    advance(kRequestsPerFile);
  }

  // The Android bundle, when the details carry one.
  if (androidBundle_) {
    const FileResult android = co_await publishFile(*androidBundle_, kAndroidBundle);
    if (android.failure) co_return android.failure;
  }

  status("Creating avatar");

  // An avatar needs at least one bundle.
  if (!pcBundle_ && !androidBundle_) co_return "Failed to create avatar, broken assets";

  // Refused before sending when a file it points at has no record, or
  // when the bundle its platform needs is missing.
  onError(kAvatarFailed);
  if (!co_await UploadAvatar::createAvatar(avatar_, pcBundle_, thumbnail_, androidBundle_)) co_return kAvatarFailed;
  advance();

  // A multiplatform avatar gets its Android bundle attached.
  if (avatar_.platform == 2) {
    status("Applying android avatar");
    onError(kAndroidFailed);
    if (!androidBundle_) co_return kAndroidFailed;
    if (!co_await UploadAvatar::updateAvatar(avatar_, *androidBundle_)) co_return kAndroidFailed;
    advance();
  }

  // The code is used now: the shared list is fetched again.
  co_await refreshCodes();
  advance();
  co_return std::nullopt;
}

engine::Task<PublishRun::FileResult> PublishRun::publishFile(VrcFile& file, const FilePlan& plan) {
  FileResult result;

  // A refused record or version is not shown: the run goes on without the
  // file's uploads.
  onError(plan.recordFailed);
  if (!co_await UploadAvatar::createFile(file)) {
    advance(kRequestsPerFile);
    co_return result;
  }
  advance();
  result.recordCreated = true;
  status(plan.creatingStatus);
  if (!co_await UploadAvatar::createFileVersion(file)) {
    advance(kRequestsPerFile - 1);
    co_return result;
  }
  advance();
  status(plan.uploadingStatus);
  // The file itself, then its signature.
  result.failure = co_await publishPart(file, plan.file);
  if (!result.failure) result.failure = co_await publishPart(file, plan.signature);
  co_return result;
}

engine::Task<std::optional<std::string>> PublishRun::publishPart(const VrcFile& file, const PartPlan& plan) {
  // The address on VRChat's storage for this part.
  onError(plan.notStarted);
  const std::optional<std::string> url = co_await UploadAvatar::startUpload(file, plan.uploadType, plan.partNumber);
  if (!url || url->empty()) co_return plan.notStarted;
  advance();

  // The service copies the stored part there. A relay that reports no copy
  // is not shown by itself: VRChat's refusal of the finish is.
  onError(plan.notUploaded);
  std::optional<std::vector<std::string>> etags = co_await vornUpload(uploadId_, *url, avatar_, plan.relayType);
  advance();
  if (!plan.finishWithEtags) etags.reset();

  if (!co_await UploadAvatar::finishUpload(file, plan.uploadType, etags)) co_return plan.notUploaded;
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
    std::cout << "code list not refreshed: " << error.what() << std::endl;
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
