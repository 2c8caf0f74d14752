// The two passes over a JSON text that parseJson and readJsonList share.
// Internal to engine/json.
//
// The text is read twice. The first pass only counts the elements of every
// array and the members of every object, in the order they open; the second
// builds the values with exactly that room reserved. A long array then
// costs its values and nothing more, where growing it as it is read would
// hold the old and the new storage at once, up to three times its size.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json.h"
#include "engine/json/json_error.h"

namespace vorn::engine::json_passes {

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
  std::vector<std::size_t> sizes;                 // per container, in the order they open
  Json::value_t root = Json::value_t::discarded;  // the kind of the outermost value

  bool null() { return value(Json::value_t::null); }
  bool boolean(bool) { return value(Json::value_t::boolean); }
  bool number_integer(Json::number_integer_t) { return value(Json::value_t::number_integer); }
  bool number_unsigned(Json::number_unsigned_t) { return value(Json::value_t::number_unsigned); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return value(Json::value_t::number_float); }
  bool string(Json::string_t&) { return value(Json::value_t::string); }
  bool binary(Json::binary_t&) { return value(Json::value_t::binary); }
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
  bool value(Json::value_t kind) {
    if (open_.empty()) {
      root = kind;
    } else if (open_.back().array) {
      ++sizes[open_.back().index];
    }
    return true;
  }
  bool open(bool array) {
    value(array ? Json::value_t::array : Json::value_t::object);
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

// Builds what the counter counted. With an element sink, the outermost
// array is not kept: each of its elements goes to the sink as soon as it is
// whole and is dropped before the next one is built.
class ReservingBuilder : public ParseFailure {
 public:
  using ElementSink = std::function<void(const Json& element, std::size_t index)>;

  explicit ReservingBuilder(const std::vector<std::size_t>& sizes, const ElementSink* sink = nullptr)
      : sizes_(sizes), sink_(sink) {}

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
  bool end_object() { return close(); }
  bool start_array(std::size_t) {
    if (sink_ != nullptr && open_.empty()) {
      nextSize();
      open_.push_back(&streamed_);  // stands for the array that is not kept
      return true;
    }
    Json* array = put(Json::array());
    array->get_ref<Json::array_t&>().reserve(nextSize());
    open_.push_back(array);
    return true;
  }
  bool end_array() { return close(); }

 private:
  std::size_t nextSize() { return next_ < sizes_.size() ? sizes_[next_++] : 0; }

  bool close() {
    open_.pop_back();
    if (!open_.empty() && open_.back() == &streamed_) handOut();
    return true;
  }

  void handOut() {
    (*sink_)(element_, handedOut_++);
    element_ = Json();
  }

  // Places a value in the container that is open (its room is reserved,
  // so the addresses of the values already placed stay valid).
  Json* put(Json value) {
    if (open_.empty()) {
      result = std::move(value);
      return &result;
    }
    if (open_.back() == &streamed_) {
      element_ = std::move(value);
      if (element_.is_structured()) return &element_;  // handed out when it closes
      handOut();
      return &streamed_;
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
  const ElementSink* sink_;
  std::size_t next_ = 0;
  std::vector<Json*> open_;
  Json::string_t key_;
  Json streamed_;  // never holds anything; its address marks the streamed array
  Json element_;
  std::size_t handedOut_ = 0;
};

[[noreturn]] inline void failWith(const ParseFailure& failure) {
  // The parser's own message quotes the text around the fault; the text may
  // carry secrets, so only the position is reported. A number beyond the
  // range of a double is valid JSON text that cannot be held: a reply we
  // cannot read like any other.
  if (failure.outOfRange) throw JsonError("the text holds a number out of range");
  throw JsonError("the text is not valid JSON (at byte " + std::to_string(failure.byte) + ")");
}

// The first pass: counts, and throws JsonError for a text that is not JSON.
inline SizeCounter countSizes(std::string_view text) {
  SizeCounter counter;
  if (!Json::sax_parse(text.begin(), text.end(), &counter) || counter.failed) failWith(counter);
  return counter;
}

}  // namespace vorn::engine::json_passes
