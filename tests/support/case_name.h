#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

/// Names a parameterised test's case after what gtest prints of it (the case type's PrintTo),
/// its words run together: "stored -1" names the case StoredMinus1, "(0.5, 7)" 0_5_7, "" Empty.
/// Pass it as the last argument of INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    const std::string printed = testing::PrintToString(info.param);
    const auto isDigit = [&](std::size_t i) {
      return i < printed.size() && std::isdigit(static_cast<unsigned char>(printed[i]));
    };
    std::string name;
    bool wordStart = true;
    for (std::size_t i = 0; i < printed.size(); ++i) {
      const char c = printed[i];
      const bool decimalPoint = c == '.' && i > 0 && isDigit(i - 1) && isDigit(i + 1);
      if (!std::isalnum(static_cast<unsigned char>(c)) && !decimalPoint) {
        if (c == '-' && isDigit(i + 1)) Append(name, "Minus", wordStart);
        wordStart = true;
        continue;
      }
      if (decimalPoint) {
        name += '_';
        continue;
      }
      Append(name, std::string(1, c), wordStart);
    }
    return name.empty() ? "Empty" : name;
  }

 private:
  /// Adds `text` to the name; a new word starts with a capital, and a number is kept apart by an
  /// underscore from a number before it (signed or not).
  static void Append(std::string& name, std::string text, bool& wordStart) {
    if (wordStart) {
      const bool number = std::isdigit(static_cast<unsigned char>(text.front())) || text == "Minus";
      if (number && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name += '_';
      text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    }
    name += text;
    wordStart = false;
  }
};

}  // namespace testsupport
