// MessageBoxA writes the box to stderr once, whatever the host: its caption and text, and the file
// whose opening failed just before when the text does not name it (the engine's "Couldn't open
// JPEG-File!" names none).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/win32/win32.h"
#include "tests/support/headless_fixture.h"

namespace {

struct BoxCase {
  const char* name;
  const char* opened;  // a Windows path opened before the box, or null
  const char* text;
  const char* line;  // what stderr must hold
};

void PrintTo(const BoxCase& box, std::ostream* out) {
  *out << box.name;
}

class MessageBoxStderrTest : public nl::test::HeadlessHostTest,
                             public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxStderrTest, WritesOneLineWithTheFileBeingOpened) {
  const BoxCase& box = GetParam();
  if (box.opened != nullptr) {
    if (std::FILE* file = rt::fopen(box.opened, "rb")) rt::fclose(file);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, box.text, "Zenta Error", MB_ICONERROR), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), box.line);
}

// The test runs in its build folder: CTestTestfile.cmake is there, Artworks\ is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxStderrTest,
    testing::Values(
        BoxCase{"AfterAFailedOpening", "Artworks\\missing.jpg", "Couldn't open JPEG-File!",
                "Zenta Error: Couldn't open JPEG-File! (while opening Artworks\\missing.jpg)\n"},
        BoxCase{"TextNamesTheFile", "Artworks\\missing.jpg", "No Artworks\\missing.jpg here",
                "Zenta Error: No Artworks\\missing.jpg here\n"},
        BoxCase{"AfterASuccessfulOpening", "CTestTestfile.cmake", "Couldn't open JPEG-File!",
                "Zenta Error: Couldn't open JPEG-File!\n"}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
