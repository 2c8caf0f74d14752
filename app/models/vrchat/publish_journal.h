// PublishJournal: what a publish of one code has done on the remote side so
// far, kept in a small file so that a run cut short (a refusal, a crash, a
// power cut) can be finished later.
//
// The uploader service spends the code on the relay's last "finish", before
// the avatar record exists on VRChat. From then on only the journal knows
// which file records hold the avatar's parts; a later try finishes from it
// and talks only to VRChat.
//
// One file per code in the user's data folder
// ($XDG_DATA_HOME/vorn-uploader/publish/, or ~/.local/share/... without it),
// mode 0600, replaced atomically (temporary file, fsync, rename; the
// flushes only from the spending step on, before which a restart starts
// the publish over and needs no journal). It holds
// ids and flags, never a session, cookie or password, nor the code itself:
// the code is known by its SHA-256 digest, which also names the file. It is removed once
// the publish is complete. A file that does not read (cut short, not JSON,
// an unknown version) is set aside under another name with a line on
// standard error, and the code is treated as having no journal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/vrchat/vrc_avatar.h"
#include "engine/async/task.h"
#include "engine/json/json.h"

namespace vorn {

struct PublishJournal {
  static constexpr std::int64_t kVersion = 1;

  // What became of one file of the run.
  struct FileEntry {
    std::optional<std::string> fileId;  // the VRChat record, once created
    bool versionCreated = false;
    bool fileFinished = false;       // VRChat finished the file part
    bool signatureFinished = false;  // ... and the signature part
    // The signature part that the relay copied but VRChat has not
    // finished yet, with the relay's etag: the part of the spending step.
    bool signatureRelayed = false;
    std::optional<std::string> signatureEtag;
  };

  std::string codeDigest;            // PublishJournals::digestOf the code
  std::string accountId;             // the VRChat user the code is published to
  std::int64_t avatarRecordId = -1;  // the creator's record, for the thumbnail
  VrcAvatar avatar;
  std::int64_t uploadId = 0;
  FileEntry thumbnail;
  std::optional<FileEntry> pcBundle;       // present when the details carry one
  std::optional<FileEntry> androidBundle;  // present when the details carry one
  bool spendSent = false;                  // the relay's spending "finish" may have gone out
  bool spent = false;                      // ... and the service answered it
  bool avatarCreated = false;              // VRChat holds the avatar record
  bool androidApplied = false;             // ... with its Android bundle (Multiplatform)

  engine::Json toJson() const;
  // Strict; throws engine::JsonError on anything it does not know,
  // an unknown version included.
  static PublishJournal fromJson(const engine::Json& json);
};

// The journals on disk. Blocking file work runs in a worker.
class PublishJournals {
 public:
  // The folder of the journals, from the environment at each call.
  static std::string folder();
  // How a journal knows its code: the SHA-256 digest of the text, in hex.
  static std::string digestOf(const std::string& code);
  // The journal of `code`; nothing when there is none or it did not read
  // (and was set aside).
  static engine::Task<std::optional<PublishJournal>> load(std::string code);
  // Writes the journal of its code, replacing the one before in one step.
  static engine::Task<void> save(PublishJournal journal);
  static engine::Task<void> remove(std::string code);
  // Every readable journal of `accountId`, in no particular order;
  // unreadable ones are set aside on the way.
  static engine::Task<std::vector<PublishJournal>> ofAccount(std::string accountId);
};

}  // namespace vorn
