// Form: the text fields that are validated and reset together. It draws
// nothing; the fields stay where their page put them.
#pragma once

#include <vector>

namespace vorn::engine {

class TextField;

class Form {
 public:
  // The field must outlive the form or be removed first.
  void add(TextField& field);
  void remove(TextField& field);

  // Validates every field (each shows its own message). True when all are
  // valid.
  bool validate();
  // Empties every field and hides the messages.
  void reset();

 private:
  std::vector<TextField*> fields_;
};

}  // namespace vorn::engine
