// ScriptedFileChooser: a FileChooser for tests. It answers from a queue of
// scripted answers (a path, or nullopt for a cancelled dialog) and records
// every request. With no answer queued the request counts as cancelled.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/file_chooser.h"

namespace vorn::engine {

class ScriptedFileChooser : public FileChooser {
 public:
  struct Request {
    enum class Kind { directory, file };
    Kind kind;
    std::string title;
    std::vector<std::string> extensions;  // empty for a directory
  };

  Task<std::optional<std::string>> chooseDirectory(std::string title) override;
  Task<std::optional<std::string>> chooseFile(std::string title, std::vector<std::string> extensions) override;

  // The answer to the next request, after those queued before.
  void queueAnswer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
  const std::vector<Request>& requests() const { return requests_; }
  std::size_t unusedAnswers() const { return answers_.size(); }

 private:
  std::optional<std::string> nextAnswer();

  std::deque<std::optional<std::string>> answers_;
  std::vector<Request> requests_;
};

}  // namespace vorn::engine
