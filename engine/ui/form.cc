#include "engine/ui/form.h"

#include <algorithm>

#include "engine/ui/text_field.h"

namespace vorn::engine {

void Form::add(TextField& field) {
  if (std::find(fields_.begin(), fields_.end(), &field) == fields_.end()) fields_.push_back(&field);
}

void Form::remove(TextField& field) { std::erase(fields_, &field); }

bool Form::validate() {
  // Every field, not just up to the first failure: each shows its message.
  bool valid = true;
  for (TextField* field : fields_) valid = field->validate() && valid;
  return valid;
}

void Form::reset() {
  for (TextField* field : fields_) field->reset();
}

}  // namespace vorn::engine
