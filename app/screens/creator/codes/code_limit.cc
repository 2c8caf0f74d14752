/*
 * Keeps the limit as a double that both setters round to a whole number, and converts it to the
 * field's text, to the number sent, and from typed text.
 */
#include "app/screens/creator/codes/code_limit.h"

#include <charconv>
#include <cmath>

namespace vorn {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void CodeLimit::setFromSlider(double position) { value_ = std::round(position); }

void CodeLimit::setFromTyped(double typed) {
  if (typed <= kMinimum) typed = kMinimum;
  if (typed >= kMaximum) typed = kMaximum;
  // 999.5 passes the clamp and still rounds up to 1000, which sent() turns into 0.
  value_ = std::round(typed);
}

std::string CodeLimit::text() const {
  if (value_ >= kMaximum) return kUnbounded;
  return std::to_string(rounded());
}

std::int64_t CodeLimit::sent() const { return value_ == kMaximum ? 0 : rounded(); }

std::int64_t CodeLimit::rounded() const { return std::llround(value_); }

std::optional<double> CodeLimit::parse(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a leading minus only.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this check "+-5" would lose its plus and parse as -5.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text ("5x") and overflow ("1e999") are refused, and so is NaN, which would slip
  // through both comparisons in setFromTyped.
  if (error != std::errc() || end != text.data() + text.size() || std::isnan(value)) return std::nullopt;
  return value;
}

}  // namespace vorn
