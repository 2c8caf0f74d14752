#pragma once

#include <libsoup/soup.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::standin {

// One request to one of the stand-in's services and its reply. Copies share
// the message, so a handler that answers later (after a relayed upload or a
// delay) keeps a copy, pauses it and resumes it when the reply is set.
class Exchange {
 public:
  Exchange(SoupServerMessage* message, std::string service);

  const std::string& service() const { return shared_->service; }
  std::string method() const;
  std::string path() const;   // as sent, still percent-encoded
  std::string query() const;  // "" when there is none
  bool hasQuery() const;
  std::optional<std::string> queryParam(std::string_view name) const;

  // The path split at "/" with each segment percent-decoded; a segment that
  // cannot be decoded (a bad escape, an encoded NUL) is a 400.
  std::vector<std::string> segments() const;

  std::string header(const char* name) const;  // "" when absent
  bool hasHeader(const char* name) const;
  std::map<std::string, std::string> headers() const;  // lower-case names
  std::string_view body() const;
  std::string contentType() const;
  SoupServerMessage* message() const { return shared_->message; }

  void setStatus(int status);
  void setHeader(const char* name, const std::string& value);
  void replyJson(int status, const nlohmann::ordered_json& json);
  void replyBytes(int status, const char* contentType, std::string_view bytes);
  void replyError(int status, const std::string& message);
  bool replied() const;
  int status() const;

  // Holding a reply back: pause() before returning from the handler,
  // resume() once the reply is set. Resuming a message whose client went
  // away does nothing.
  void pause();
  void resume();
  bool paused() const { return shared_->paused; }
  bool finished() const { return shared_->finished; }
  // Whether the client has closed its connection. A paused message reads
  // nothing, so libsoup only notices once it answers; this looks at the
  // socket itself.
  bool clientGone() const;

  // Closes the client's connection without any reply.
  void dropConnection();

 private:
  struct Shared {
    SoupServerMessage* message = nullptr;
    std::string service;
    bool finished = false;
    bool paused = false;
    bool bodyRead = false;
    GBytes* body = nullptr;
    ~Shared();
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace vorn::standin
