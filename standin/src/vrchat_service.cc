#include "vrchat_service.h"

#include "http_error.h"

namespace vorn::standin {

void VrchatService::handle(Exchange& ex) {
  const std::vector<std::string> s = ex.segments();
  if (!s.empty() && s[0] == "storage") return files_.store(ex, s);
  if (s.size() < 3 || s[0] != "api" || s[1] != "1") throw HttpError(404, "not found");
  if (ex.header("User-Agent").empty()) throw HttpError(403, "a User-Agent is required");

  const std::string m = ex.method();
  const std::vector<std::string> rest(s.begin() + 2, s.end());
  if (rest.size() == 2 && rest[0] == "auth" && rest[1] == "user" && m == "GET") return auth_.currentUser(ex);
  if (rest.size() == 4 && rest[0] == "auth" && rest[1] == "twofactorauth" && rest[3] == "verify" && m == "POST") {
    return auth_.verify(ex, rest[2]);
  }
  if (rest[0] == "file") {
    const VrcAccount& user = auth_.requireUser(ex);
    return files_.handle(ex, user, std::vector<std::string>(rest.begin() + 1, rest.end()));
  }
  if (rest[0] == "avatars" && rest.size() == 1 && m == "POST") return avatars_.create(ex, auth_.requireUser(ex));
  if (rest[0] == "avatars" && rest.size() == 2 && m == "GET") return avatars_.get(ex, auth_.requireUser(ex), rest[1]);
  if (rest[0] == "avatars" && rest.size() == 2 && m == "PUT")
    return avatars_.update(ex, auth_.requireUser(ex), rest[1]);
  throw HttpError(404, "not found");
}

}  // namespace vorn::standin
