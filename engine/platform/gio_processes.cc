#include "engine/platform/gio_processes.h"

#include <gio/gio.h>

#include <memory>

#include "engine/async/gio_call.h"
#include "engine/platform/object_ref.h"
#include "engine/platform/own_environment.h"
#include "engine/platform/process_error.h"

namespace vorn::engine {
namespace {

using Subprocess = ObjectRef<GSubprocess>;

// Spawns the child: output silenced (it goes to /dev/null, so the child
// never waits on a pipe that nobody reads), no shell, the argument vector
// as given. GSubprocess reaps the child itself when it exits, whether or
// not anybody waits for it, so a started program never becomes a zombie.
Subprocess spawn(const std::string& program, const std::vector<std::string>& args, const std::string& workingDirectory,
                 GError** error) {
  ObjectRef<GSubprocessLauncher> launcher(g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE)));
  withoutOwnEnvironment(launcher.get());
  if (!workingDirectory.empty()) g_subprocess_launcher_set_cwd(launcher.get(), workingDirectory.c_str());
  std::vector<const gchar*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(program.c_str());
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return Subprocess(g_subprocess_launcher_spawnv(launcher.get(), argv.data(), error));
}

std::string takeMessage(GError* error) {
  std::string message = error->message;
  g_error_free(error);
  return message;
}

}  // namespace

Task<int> GioProcesses::run(std::string program, std::vector<std::string> args, std::string workingDirectory) {
  GError* error = nullptr;
  Subprocess process = spawn(program, args, workingDirectory, &error);
  if (!process) throw ProcessError("cannot start " + program + ": " + takeMessage(error));

  GioResult done = co_await gioCall([&](GCancellable* cancel, GAsyncReadyCallback ready, gpointer data) {
    g_subprocess_wait_async(process.get(), cancel, ready, data);
  });
  if (!g_subprocess_wait_finish(process.get(), done.get(), &error)) {
    throw ProcessError("waiting for " + program + ": " + takeMessage(error));
  }
  if (g_subprocess_get_if_exited(process.get())) co_return g_subprocess_get_exit_status(process.get());
  if (g_subprocess_get_if_signaled(process.get())) co_return 128 + g_subprocess_get_term_sig(process.get());
  co_return -1;
}

bool GioProcesses::start(std::string program, std::vector<std::string> args, std::string workingDirectory) {
  GError* error = nullptr;
  Subprocess process = spawn(program, args, workingDirectory, &error);
  if (!process) {
    g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace vorn::engine
