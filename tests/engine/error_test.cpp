// QN_Error's text (formatting, the 255-character bound, copies) and QN_DDErrorName over the
// whole table of DirectDraw result codes.
#include "engine/error.h"

#include "platform/ddraw/ddraw_results.h"
#include "platform/diag/trace.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "platform/win32/user_state.h"
#include "platform/win32/win32.h"
#include "tests/support/trace_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The table of result codes, kept beside the tests as its own copy: name, code, how it is built.
std::vector<std::pair<std::string, std::uint32_t>> ReadErrorCodeTable() {
  std::ifstream in(NL_TEST_DATA_DIR "/ddraw-error-codes.tsv");
  std::vector<std::pair<std::string, std::uint32_t>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, code;
    std::getline(fields, name, '\t');
    std::getline(fields, code, '\t');
    rows.emplace_back(name, static_cast<std::uint32_t>(std::stoul(code, nullptr, 16)));
  }
  return rows;
}

TEST(DDErrorNameTest, NamesEveryCodeOfTheTable) {
  auto table = ReadErrorCodeTable();
  ASSERT_EQ(table.size(), 117u) << "the copy of the code table is incomplete";
  for (const auto& [name, code] : table) {
    EXPECT_STREQ(QN_DDErrorName(static_cast<HRESULT>(code)), name.c_str())
        << std::hex << "code 0x" << code;
  }
}

TEST(DDErrorNameTest, CodesOutsideTheTableAreUnknown) {
  const std::uint32_t kUnknown[] = {
      0x00000000,  // DD_OK
      0x00000001,  // DD_FALSE
      0x88760000,  // the base of the DirectDraw codes
      0x887602BA,  // a gap between two codes
      0x887602BC,  // one past the last code
      0x80004002,  // a COM code that DirectDraw does not name
      0x08760005,  // DDERR_ALREADYINITIALIZED without its severity bit
      0xFFFFFFFF,
  };
  for (std::uint32_t code : kUnknown) {
    EXPECT_STREQ(QN_DDErrorName(static_cast<HRESULT>(code)), "Unknown DDRAW Error")
        << std::hex << "code 0x" << code;
  }
}

TEST(QNErrorTest, FormatsPrintfStyle) {
  EXPECT_STREQ(QN_Error("Blt : Can't Blit.\n%s", "DDERR_SURFACELOST").message,
               "Blt : Can't Blit.\nDDERR_SURFACELOST");
  EXPECT_STREQ(QN_Error("at %d, %d", -3, 2147483647).message, "at -3, 2147483647");
  EXPECT_STREQ(QN_Error("Unable to init Bass Engine").message, "Unable to init Bass Engine");
  EXPECT_STREQ(QN_Error("%s", "").message, "");
}

TEST(QNErrorTest, LongTextsAreCutAt255Characters) {
  const std::string exact(255, 'x');
  EXPECT_EQ(std::string(QN_Error("%s", exact.c_str()).message), exact);

  // A text far past the array (the sanitizer build catches any write beyond the object).
  const std::string longText = std::string(250, 'a') + std::string(750, 'b');
  QN_Error error("%s!%d", longText.c_str(), 7);
  EXPECT_EQ(std::string(error.message), longText.substr(0, 255));
}

TEST(QNErrorTest, CopiesAreIndependentAndThrownByValue) {
  QN_Error original("Unable To Get The BackBuffer.\n%s", QN_DDErrorName(DDERR_SURFACELOST));
  QN_Error copy(original);
  original.message[0] = '\0';
  EXPECT_STREQ(copy.message, "Unable To Get The BackBuffer.\nDDERR_SURFACELOST");

  try {
    throw QN_Error("Can't Flip the Surface.\n%s", QN_DDErrorName(DDERR_GENERIC));
  } catch (const QN_Error& caught) {
    EXPECT_STREQ(caught.message, "Can't Flip the Surface.\nDDERR_GENERIC");
  }
}

TEST(QNErrorTest, ShowMessageShowsTheTopmostErrorBoxThenPostsQuit) {
  nl::host::HeadlessHost host;
  nl::runtime::InstallHost(&host);
  std::FILE* trace = std::tmpfile();
  nl::diag::TraceTo(trace);

  QN_Error("Unable To Set the Display Mode.\n%s", QN_DDErrorName(DDERR_INVALIDMODE)).ShowMessage();

  auto boxes = nl::test::EventsNamed(nl::test::ReadTrace(trace), "messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Str("caption"), "Zenta Error");
  EXPECT_EQ(boxes[0].Str("text"), "Unable To Set the Display Mode.\nDDERR_INVALIDMODE");
  EXPECT_EQ(boxes[0].Int("style"), 0x40010);
  MSG quit{};
  EXPECT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(quit.message, WM_QUIT);
  EXPECT_EQ(quit.wParam, 0u);

  nl::diag::TraceTo(nullptr);
  std::fclose(trace);
  nl::win32::ResetUserState();
  nl::runtime::InstallHost(nullptr);
}

}  // namespace
