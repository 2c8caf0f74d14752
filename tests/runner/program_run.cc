/*
 * Starts a child process whose output goes to two files in a temporary directory, which can be
 * read at any time, even after the child has ended. Waiting for the exit is asynchronous and can
 * give up; the destructor builds on that wait to end a child still running, then deletes the
 * files.
 */
#include "program_run.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "poll_until.h"
#include "support/pump.h"

namespace vorn::test {

std::string readFile(const std::string& path) {
  char* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return {};
  std::string text(contents, length);
  g_free(contents);
  return text;
}

ProgramRun::ProgramRun(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                       const std::vector<std::string>& unset) {
  char* directory = g_dir_make_tmp("vorn-run-XXXXXX", nullptr);
  directory_ = directory != nullptr ? directory : "";
  g_free(directory);

  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
  // Set first, unset second: a name in both lists ends up unset.
  for (const auto& [name, value] : environment)
    g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  for (const std::string& name : unset) g_subprocess_launcher_unsetenv(launcher, name.c_str());
  g_subprocess_launcher_set_stdout_file_path(launcher, (directory_ + "/stdout").c_str());
  g_subprocess_launcher_set_stderr_file_path(launcher, (directory_ + "/stderr").c_str());

  std::vector<const char*> argv;
  // The pointers borrow from `arguments`, which outlives the spawn call; the null ends the list.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  if (process_ == nullptr) {
    g_printerr("%s: %s\n", arguments.front().c_str(), error->message);
    g_error_free(error);
  }
  g_object_unref(launcher);
}

ProgramRun::~ProgramRun() {
  if (process_ != nullptr) {
    // exited_ is set only by waitForExit(), so a child that ended unobserved comes here too; the
    // signal then does nothing and the wait returns.
    if (!exited_) {
      // A program that does not end on SIGTERM (hung, or stopped in a
      // handler) is killed rather than waited for without end.
      g_subprocess_send_signal(process_, SIGTERM);
      // Death by SIGTERM gives -1, which is still a value, so only a wait that gave up leads to
      // the kill.
      if (!waitForExit().has_value()) {
        ADD_FAILURE() << "the program did not end on SIGTERM; killed";
        g_subprocess_force_exit(process_);
        g_subprocess_wait(process_, nullptr, nullptr);
      }
    }
    g_object_unref(process_);
  }
  if (!directory_.empty()) {
    g_remove((directory_ + "/stdout").c_str());
    g_remove((directory_ + "/stderr").c_str());
    // Removes only an empty directory, hence the files first.
    g_rmdir(directory_.c_str());
  }
}

int ProgramRun::pid() const {
  const char* id = process_ != nullptr ? g_subprocess_get_identifier(process_) : nullptr;
  // GLib gives no identifier once the child has ended, so the result is 0 then, as when it never
  // started.
  return id != nullptr ? std::atoi(id) : 0;
}

std::optional<int> ProgramRun::waitForExit() {
  if (process_ == nullptr) return std::nullopt;
  if (!exited_) {
    // The flag lives on the heap: if the wait gives up, the callback still
    // comes later and must not write into this frame.
    auto* done = new std::shared_ptr<bool>(std::make_shared<bool>(false));
    // A second owner: whichever of this frame and the callback finishes last frees the flag.
    std::shared_ptr<bool> finished = *done;
    g_subprocess_wait_async(
        process_, nullptr,
        [](GObject*, GAsyncResult*, gpointer data) {
          auto* flag = static_cast<std::shared_ptr<bool>*>(data);
          **flag = true;
          delete flag;
        },
        done);
    if (!runUntil([&] { return *finished; })) return std::nullopt;
    exited_ = true;
  }
  // An exit with status 3 returns 3; an end by a signal has no exit status and returns -1.
  if (!g_subprocess_get_if_exited(process_)) return -1;
  return g_subprocess_get_exit_status(process_);
}

bool ProgramRun::waitForOutput(const std::string& text) {
  // Rereads the whole file on each check, so text written before the call counts too.
  return pollUntil([&] { return output().find(text) != std::string::npos; });
}

std::string ProgramRun::output() const { return readFile(directory_ + "/stdout"); }
std::string ProgramRun::errors() const { return readFile(directory_ + "/stderr"); }

}  // namespace vorn::test
