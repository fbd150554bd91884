// Readable names for parametrised cases, so that a failing case can be named and run again by
// name (--gtest_filter=SceneSets/MissingPicture.EndsTheLoad*/vd_nopalum_3ep_fond_jpg).
//
// Pass nl::test::CaseName{} as the last argument of INSTANTIATE_TEST_SUITE_P. A case is named
// after its parameter's `name` field when it has one, else after what the parameter prints
// (a PrintTo or operator<< of its own, or a number or string); every run of characters other
// than letters and digits becomes one '_'. A parameter that would print as raw bytes (in the
// test's listing, and so in CTest's name for it) does not compile: give it a PrintTo.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <type_traits>

namespace nl::test {

// Letters and digits kept, every other run of characters one '_', none at either end.
inline std::string CaseIdentifier(const std::string& text) {
  std::string name;
  bool gap = false;
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += c;
  }
  return name;
}

namespace case_name_detail {

template <class T>
concept HasName = requires(const T& value) {
  std::string(value.name);
};

template <class T>
concept Streams = requires(std::ostream& out, const T& value) {
  out << value;
};

template <class T>
concept HasPrintTo = requires(const T& value, std::ostream* out) {
  PrintTo(value, out);
};

}  // namespace case_name_detail

struct CaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    using namespace case_name_detail;
    static_assert(Streams<T> || HasPrintTo<T>,
                  "a parameter needs a PrintTo or an operator<< to be named and listed");
    std::string name;
    if constexpr (HasName<T>) {
      name = CaseIdentifier(std::string(info.param.name));
    } else {
      name = CaseIdentifier(::testing::PrintToString(info.param));
    }
    return name.empty() ? "Case" + std::to_string(info.index) : name;
  }
};

}  // namespace nl::test
