// Header joining: each input line is "name:value" (a line without ":" is a
// name with an empty value). Every name is kept lower-cased, found in any
// case, and holds the end-trimmed values of its lines joined by "," in order.
#include <glib.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/net/http_response.h"
#include "fuzz_support.h"

namespace {

std::string lowered(std::string text) {
  for (char& c : text) c = g_ascii_tolower(c);
  return text;
}

std::string trimmedEnd(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vorn::fuzz::textOf(data, size);
  vorn::engine::HttpResponse response;
  std::map<std::string, std::vector<std::string>> expected;
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(start, end - start);
    const std::size_t colon = line.find(':');
    const std::string name(line.substr(0, colon));
    const std::string value(colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1));
    response.addHeaderLine(name, value);
    expected[lowered(name)].push_back(trimmedEnd(value));
    start = end + 1;
  }
  if (response.headers.size() != expected.size()) std::abort();
  for (const auto& [name, values] : expected) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) joined += (i == 0 ? "" : ",") + values[i];
    if (response.header(name) != joined) std::abort();
    std::string upper = name;
    for (char& c : upper) c = g_ascii_toupper(c);
    if (response.header(upper) != joined) std::abort();
  }
  return 0;
}
