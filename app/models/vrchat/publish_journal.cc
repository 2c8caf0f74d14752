#include "app/models/vrchat/publish_journal.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/async/worker.h"
#include "engine/diagnostics/console.h"
#include "engine/json/json_error.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"

namespace vorn {
namespace {

constexpr const char* kAppFolder = "vorn-uploader";
constexpr const char* kSuffix = ".json";
// A journal is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMaxJournalBytes = 64 * 1024;

engine::Json fileJson(const PublishJournal::FileEntry& file) {
  engine::Json json = engine::Json::object();
  if (file.fileId) json["fileId"] = *file.fileId;
  json["versionCreated"] = file.versionCreated;
  json["fileFinished"] = file.fileFinished;
  json["signatureFinished"] = file.signatureFinished;
  json["signatureRelayed"] = file.signatureRelayed;
  if (file.signatureEtag) json["signatureEtag"] = *file.signatureEtag;
  return json;
}

PublishJournal::FileEntry readFile(const engine::JsonReader& file) {
  PublishJournal::FileEntry read;
  read.fileId = file.optionalString("fileId");
  read.versionCreated = file.boolean("versionCreated");
  read.fileFinished = file.boolean("fileFinished");
  read.signatureFinished = file.boolean("signatureFinished");
  read.signatureRelayed = file.boolean("signatureRelayed");
  read.signatureEtag = file.optionalString("signatureEtag");
  return read;
}

std::string fileNameOf(const std::string& code) { return PublishJournals::digestOf(code) + kSuffix; }

std::string errnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

void makeFolder(const std::string& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) throw std::runtime_error(errnoText("cannot create", folder));
}

void writeAll(int fd, const std::string& text, const std::string& path) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(errnoText("cannot write", path));
    written += static_cast<std::size_t>(n);
  }
}

// Temporary file beside the target, then renamed over it, so a reader sees
// the old journal or the new one whole. When `durable`, the file is flushed
// to the disk before the rename and the folder after it, so the journal
// survives a power cut.
void writeAtomically(const std::string& folder, const std::string& path, const std::string& text, bool durable) {
  makeFolder(folder);
  // A name of this write's own: a write of an earlier run may still be
  // under way in another worker.
  gchar* suffix = g_strdup_printf(".part-%08x", g_random_int());
  const std::string partial = path + suffix;
  g_free(suffix);
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(errnoText("cannot write", partial));
  try {
    // An older file of the same name may have had other bits.
    if (::fchmod(fd, 0600) != 0) throw std::runtime_error(errnoText("cannot protect", partial));
    writeAll(fd, text, partial);
    if (durable && ::fsync(fd) != 0) throw std::runtime_error(errnoText("cannot flush", partial));
  } catch (...) {
    ::close(fd);
    ::unlink(partial.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    const std::string error = errnoText("cannot replace", path);
    ::unlink(partial.c_str());
    throw std::runtime_error(error);
  }
  if (!durable) return;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// A journal that does not read goes out of the way, so it neither stops
// the app nor is read again; it is kept for whoever looks into it.
void setAside(const std::string& path, const std::string& reason) {
  const std::string aside = path + ".unreadable";
  engine::consoleLine("publish journal " + path + " set aside as " + aside + ": " + reason, engine::Console::errors);
  ::rename(path.c_str(), aside.c_str());
}

// The journal at `path`; nothing when there is no such file or it does not
// read (then it is set aside).
std::optional<PublishJournal> readAt(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
    if (!missing) {
      engine::consoleLine("publish journal " + path + " not read: " + error->message, engine::Console::errors);
    }
    g_error_free(error);
    return std::nullopt;
  }
  const std::string text(contents, length);
  g_free(contents);
  if (text.size() > kMaxJournalBytes) {
    setAside(path, "too large");
    return std::nullopt;
  }
  try {
    return PublishJournal::fromJson(engine::parseJson(text));
  } catch (const engine::JsonError& bad) {
    setAside(path, bad.what());
  }
  return std::nullopt;
}

}  // namespace

engine::Json PublishJournal::toJson() const {
  engine::Json json = engine::Json::object();
  json["version"] = kVersion;
  json["codeDigest"] = codeDigest;
  json["accountId"] = accountId;
  json["avatarRecordId"] = avatarRecordId;
  json["avatar"] = {{"id", avatar.id},
                    {"name", avatar.name},
                    {"unity", avatar.unityVersion},
                    {"platform", platformIndex(avatar.platform)},
                    {"tags", avatar.tags}};
  json["uploadId"] = uploadId;
  json["thumbnail"] = fileJson(thumbnail);
  if (pcBundle) json["pcBundle"] = fileJson(*pcBundle);
  if (androidBundle) json["androidBundle"] = fileJson(*androidBundle);
  json["spendSent"] = spendSent;
  json["spent"] = spent;
  json["avatarCreated"] = avatarCreated;
  json["androidApplied"] = androidApplied;
  return json;
}

PublishJournal PublishJournal::fromJson(const engine::Json& json) {
  const engine::JsonReader reader(json);
  if (reader.integer("version") != kVersion) throw engine::JsonError("version: not a version this app knows");
  PublishJournal read;
  read.codeDigest = reader.string("codeDigest");
  read.accountId = reader.string("accountId");
  read.avatarRecordId = reader.integer("avatarRecordId");
  const engine::JsonReader avatar = reader.object("avatar");
  read.avatar.id = avatar.string("id");
  read.avatar.name = avatar.string("name");
  read.avatar.unityVersion = avatar.string("unity");
  read.avatar.platform = readPlatform(avatar);
  read.avatar.tags = avatar.strings("tags");
  read.uploadId = reader.integer("uploadId");
  read.thumbnail = readFile(reader.object("thumbnail"));
  if (auto pc = reader.optionalObject("pcBundle")) read.pcBundle = readFile(*pc);
  if (auto android = reader.optionalObject("androidBundle")) read.androidBundle = readFile(*android);
  read.spendSent = reader.boolean("spendSent");
  read.spent = reader.boolean("spent");
  read.avatarCreated = reader.boolean("avatarCreated");
  read.androidApplied = reader.boolean("androidApplied");
  return read;
}

std::string PublishJournals::digestOf(const std::string& code) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, code.c_str(), static_cast<gssize>(code.size()));
  std::string hex = digest;
  g_free(digest);
  return hex;
}

std::string PublishJournals::folder() {
  const gchar* dataHome = g_getenv("XDG_DATA_HOME");
  std::string base;
  // Relative values are to be ignored, as the base directory rules say.
  if (dataHome != nullptr && g_path_is_absolute(dataHome)) {
    base = dataHome;
  } else {
    const gchar* home = g_getenv("HOME");
    base = std::string(home != nullptr ? home : g_get_home_dir()) + "/.local/share";
  }
  return base + "/" + kAppFolder + "/publish";
}

engine::Task<std::optional<PublishJournal>> PublishJournals::load(std::string code) {
  auto read = [path = folder() + "/" + fileNameOf(code)] { return readAt(path); };
  co_return co_await engine::runInWorker(read);
}

engine::Task<void> PublishJournals::save(PublishJournal journal) {
  const std::string where = folder();
  // Until the spending step a restart starts the publish over and needs no
  // journal: those writes skip the flushes that a publish would otherwise
  // wait for at every step.
  const bool durable = journal.spendSent;
  auto write = [where, path = where + "/" + journal.codeDigest + kSuffix, text = engine::writeJson(journal.toJson()),
                durable] { writeAtomically(where, path, text, durable); };
  co_await engine::runInWorker(write);
}

engine::Task<void> PublishJournals::remove(std::string code) {
  auto unlink = [path = folder() + "/" + fileNameOf(code)] {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw std::runtime_error(errnoText("cannot remove", path));
  };
  co_await engine::runInWorker(unlink);
}

engine::Task<std::vector<PublishJournal>> PublishJournals::ofAccount(std::string accountId) {
  auto list = [where = folder(), accountId] {
    std::vector<PublishJournal> found;
    GDir* dir = g_dir_open(where.c_str(), 0, nullptr);
    if (dir == nullptr) return found;  // no journal was ever written
    std::vector<std::string> names;
    while (const gchar* name = g_dir_read_name(dir)) names.emplace_back(name);
    g_dir_close(dir);
    for (const std::string& name : names) {
      if (!g_str_has_suffix(name.c_str(), kSuffix)) continue;
      std::optional<PublishJournal> journal = readAt(where + "/" + name);
      if (journal && journal->accountId == accountId) found.push_back(std::move(*journal));
    }
    return found;
  };
  co_return co_await engine::runInWorker(list);
}

}  // namespace vorn
