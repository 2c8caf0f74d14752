#include "doubles/scripted_file_chooser.h"

#include <utility>

namespace vorn::engine {

std::optional<std::string> ScriptedFileChooser::nextAnswer() {
  if (answers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

Task<std::optional<std::string>> ScriptedFileChooser::chooseDirectory(std::string title) {
  requests_.push_back({Request::Kind::directory, std::move(title), {}});
  co_return nextAnswer();
}

Task<std::optional<std::string>> ScriptedFileChooser::chooseFile(std::string title,
                                                                 std::vector<std::string> extensions) {
  requests_.push_back({Request::Kind::file, std::move(title), std::move(extensions)});
  co_return nextAnswer();
}

}  // namespace vorn::engine
