// CodeLimit: how many codes per listing the codes page asks for, as the
// "Limit" field and its slider set it. A whole number from 1 to 1000 once
// the user has set it; 1000 is shown "∞" and asks the service for no bound.
//
//   CodeLimit limit;                 // 50
//   limit.setFromSlider(999.6);      // 1000, text() "∞", sent() 0
//   limit.setFromTyped(*CodeLimit::parse("2.5"));   // 3
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class CodeLimit {
 public:
  static constexpr double kMinimum = 1;
  static constexpr double kMaximum = 1000;
  static constexpr double kInitial = 50;
  static constexpr const char* kUnbounded = "∞";

  double value() const { return value_; }

  // A slider position: rounded to a whole number.
  void setFromSlider(double position);
  // A typed number (see parse): values up to 1 count as 1, from 1000 on as
  // 1000, the rest are rounded (halves away from zero).
  void setFromTyped(double typed);

  // What the "Limit" field shows after a slider move: the whole number, or
  // "∞" at the maximum.
  std::string text() const;
  // What the service is sent: 0 at the maximum (no bound), else the value.
  std::int64_t sent() const;
  // The value as a whole number (1000 at the maximum), for the avatar codes
  // page.
  std::int64_t rounded() const;

  // The number a typed text stands for: decimal, optionally signed, with a
  // fraction or an exponent, blanks around it allowed; not NaN.
  static std::optional<double> parse(std::string_view text);

 private:
  double value_ = kInitial;
};

}  // namespace vorn
