// Measures how much a publish run adds to the time its requests take: the
// demo buyer publishes each of its three redeemed codes (a PC, an Android
// and a multiplatform avatar) against the in-process stand-in services,
// which hold every request back by the same delay. The run sends one
// request at a time, and the relay's copy into VRChat's storage is one more
// request that the run waits for, so the shortest possible run takes
// (requests the stand-in received) × delay. Printed per run and in total:
//
//   ratio = wall time / (requests × delay)          target: <= 1.05
//
// Second figure: a multiplatform publish whose avatar record VRChat refuses
// once, after the code was spent, is finished by a second run from its
// journal. Printed: the requests that finish sends (target: at most 4, the
// avatar check, the record, the Android bundle and the code list).
//
//   build/default/bin/bench_publish [delay-ms]
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/app_version.h"
#include "app/constants.h"
#include "app/models/vrchat/publish_run.h"
#include "app/models/vrchat/vrc_code.h"
#include "app/models/vrchat/vrc_user.h"
#include "app/user_agent.h"
#include "doubles/memory_secret_store.h"
#include "engine/async/task.h"
#include "engine/platform/gtk/platform.h"
#include "engine/state/process_reset.h"
#include "fault.h"
#include "stand_in.h"

namespace {

// Iterates the main loop until the task is over; its result.
template <typename T>
T runToEnd(vorn::engine::Task<T> task) {
  GMainContext* context = g_main_context_default();
  while (!task.done()) g_main_context_iteration(context, TRUE);
  return task.result();
}

struct Figure {
  double wallMs = 0;
  std::size_t requests = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int delayMs = argc > 1 ? std::atoi(argv[1]) : 100;
  if (delayMs <= 0) {
    std::fprintf(stderr, "usage: bench_publish [delay-ms > 0]\n");
    return 2;
  }

  vorn::standin::StandIn standIn;
  std::string error;
  if (!standIn.start(&error)) {
    std::fprintf(stderr, "stand-in: %s\n", error.c_str());
    return 1;
  }
  vorn::Settings pointed = vorn::settings();
  pointed.apiBase = standIn.apiBase();
  pointed.vrcApiBase = standIn.vrcApiBase();
  pointed.cdnBase = standIn.cdnBase();
  pointed.siteBase = standIn.siteBase();
  vorn::overrideSettingsForTests(pointed);
  vorn::engine::Platform::instance().setSecretStore(std::make_unique<vorn::engine::MemorySecretStore>());
  vorn::setAppVersion("1.0.0");
  vorn::engine::resetProcessState();
  // Journals go to a folder of this run, not the user's.
  gchar* dataHome = g_dir_make_tmp("bench-publish-XXXXXX", nullptr);
  g_setenv("XDG_DATA_HOME", dataHome, TRUE);

  // The demo buyer, through its e-mail verification.
  vorn::VrcUser& user = vorn::VrcUser::instance();
  const auto challenged = runToEnd(user.login("buyer-email", "buyer-pass-1"));
  if (!challenged.first || !runToEnd(user.verify(*challenged.first, "123456"))) {
    std::fprintf(stderr, "the demo buyer could not sign in\n");
    return 1;
  }
  runToEnd(user.login(std::nullopt, std::nullopt));
  if (!user.loggedIn) {
    std::fprintf(stderr, "the demo buyer is not signed in\n");
    return 1;
  }

  standIn.faults().setGlobalDelayMs(delayMs);
  Figure total;
  for (const char* code : {"AURO-REDM-0002", "MOTH-REDM-0003", "DRAK-REDM-0004"}) {
    standIn.requestLog().clear();
    vorn::PublishRun run(code, {});
    const gint64 start = g_get_monotonic_time();
    const std::optional<std::string> failure = runToEnd(run.run());
    const double wallMs = (g_get_monotonic_time() - start) / 1000.0;
    if (failure) {
      std::fprintf(stderr, "%s: %s\n", code, failure->c_str());
      return 1;
    }
    const std::size_t requests = standIn.requestLog().requests().size();
    std::printf("%s: %zu requests, %.1f ms, ratio %.4f\n", code, requests, wallMs,
                wallMs / (static_cast<double>(requests) * delayMs));
    total.wallMs += wallMs;
    total.requests += requests;
  }
  std::printf("delay %d ms: %zu requests, %.1f ms, ratio %.4f (target <= 1.05)\n", delayMs, total.requests,
              total.wallMs, total.wallMs / (static_cast<double>(total.requests) * delayMs));

  // The finish of a spent code: VRChat refuses the avatar record once.
  standIn.faults().setGlobalDelayMs(0);
  const char* spentCode = "DRAK-FREE-0007";
  if (!runToEnd(vorn::VrcCode::redeem(spentCode))) {
    std::fprintf(stderr, "%s could not be redeemed\n", spentCode);
    return 1;
  }
  vorn::standin::Fault refused;
  refused.service = "vrc";
  refused.method = "POST";
  refused.pathPattern = "/api/1/avatars";
  refused.status = 500;
  refused.remaining = 1;
  standIn.faults().add(refused);
  vorn::PublishRun refusedRun(spentCode, {}, 103);
  if (!runToEnd(refusedRun.run())) {
    std::fprintf(stderr, "%s: the avatar record was not refused\n", spentCode);
    return 1;
  }
  standIn.requestLog().clear();
  vorn::PublishRun finishRun(spentCode, {}, 103);
  if (const std::optional<std::string> failure = runToEnd(finishRun.run())) {
    std::fprintf(stderr, "%s: the finish failed: %s\n", spentCode, failure->c_str());
    return 1;
  }
  const std::size_t finishRequests = standIn.requestLog().requests().size();
  for (const auto& request : standIn.requestLog().requests()) {
    std::printf("  finish: %s %s %s\n", request.service.c_str(), request.method.c_str(), request.path.c_str());
  }
  std::printf("finish after the spending step: %zu requests (target <= 4)\n", finishRequests);

  std::error_code ignored;
  std::filesystem::remove_all(dataHome, ignored);
  g_free(dataHome);
  return finishRequests <= 4 ? 0 : 1;
}
