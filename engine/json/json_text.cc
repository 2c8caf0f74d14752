#include "engine/json/json_text.h"

#include <cstddef>
#include <vector>

#include "engine/json/json_error.h"

namespace vorn::engine {
namespace {

// The text is read twice. The first pass only counts the elements of every
// array and the members of every object, in the order they open; the second
// builds the values with exactly that room reserved. A long array then
// costs its values and nothing more, where growing it as it is read would
// hold the old and the new storage at once, up to three times its size.

// Shared by both passes: what nlohmann's parser reports as an error.
struct ParseFailure {
  bool failed = false;
  std::size_t byte = 0;
  bool outOfRange = false;

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    failed = true;
    byte = position;
    // 406: a number beyond the range of a double ("1e400").
    outOfRange = error.id == 406;
    return false;
  }
};

class SizeCounter : public ParseFailure {
 public:
  std::vector<std::size_t> sizes;  // per container, in the order they open

  bool null() { return value(); }
  bool boolean(bool) { return value(); }
  bool number_integer(Json::number_integer_t) { return value(); }
  bool number_unsigned(Json::number_unsigned_t) { return value(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return value(); }
  bool string(Json::string_t&) { return value(); }
  bool binary(Json::binary_t&) { return value(); }
  bool start_object(std::size_t) { return open(false); }
  bool key(Json::string_t&) {
    ++sizes[open_.back().index];
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(true); }
  bool end_array() { return close(); }

 private:
  struct Open {
    std::size_t index;
    bool array;
  };
  bool value() {
    if (!open_.empty() && open_.back().array) ++sizes[open_.back().index];
    return true;
  }
  bool open(bool array) {
    value();
    open_.push_back({sizes.size(), array});
    sizes.push_back(0);
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }
  std::vector<Open> open_;
};

class ReservingBuilder : public ParseFailure {
 public:
  explicit ReservingBuilder(const std::vector<std::size_t>& sizes) : sizes_(sizes) {}

  Json result;

  bool null() { return put(nullptr) != nullptr; }
  bool boolean(bool value) { return put(value) != nullptr; }
  bool number_integer(Json::number_integer_t value) { return put(value) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t value) { return put(value) != nullptr; }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return put(value) != nullptr; }
  bool string(Json::string_t& value) { return put(std::move(value)) != nullptr; }
  bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))) != nullptr; }
  bool start_object(std::size_t) {
    Json* object = put(Json::object());
    object->get_ref<Json::object_t&>().reserve(nextSize());
    open_.push_back(object);
    return true;
  }
  bool key(Json::string_t& name) {
    key_ = std::move(name);
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Json* array = put(Json::array());
    array->get_ref<Json::array_t&>().reserve(nextSize());
    open_.push_back(array);
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }

 private:
  std::size_t nextSize() { return next_ < sizes_.size() ? sizes_[next_++] : 0; }

  // Places a value in the container that is open (its room is reserved,
  // so the addresses of the values already placed stay valid).
  Json* put(Json value) {
    if (open_.empty()) {
      result = std::move(value);
      return &result;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.get_ref<Json::array_t&>().push_back(std::move(value));
      return &container.get_ref<Json::array_t&>().back();
    }
    // A repeated key keeps its place and takes the later value, as the
    // parser's own reading does.
    Json& member = container[key_];
    member = std::move(value);
    return &member;
  }

  const std::vector<std::size_t>& sizes_;
  std::size_t next_ = 0;
  std::vector<Json*> open_;
  Json::string_t key_;
};

[[noreturn]] void failWith(const ParseFailure& failure) {
  // The parser's own message quotes the text around the fault; the text may
  // carry secrets, so only the position is reported. A number beyond the
  // range of a double is valid JSON text that cannot be held: a reply we
  // cannot read like any other.
  if (failure.outOfRange) throw JsonError("the text holds a number out of range");
  throw JsonError("the text is not valid JSON (at byte " + std::to_string(failure.byte) + ")");
}

}  // namespace

Json parseJson(std::string_view text) {
  SizeCounter counter;
  if (!Json::sax_parse(text.begin(), text.end(), &counter) || counter.failed) failWith(counter);
  ReservingBuilder builder(counter.sizes);
  if (!Json::sax_parse(text.begin(), text.end(), &builder) || builder.failed) failWith(builder);
  return std::move(builder.result);
}

std::string writeJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace vorn::engine
