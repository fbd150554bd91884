// The trace's JSON lines and fault injection, on their own.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "gtest/gtest.h"
#include "platform/diag/faults.h"
#include "platform/diag/trace.h"

namespace {

using nl::diag::FaultFor;

// Tests the trace writer and the fault table directly, with no platform call between. Traced sends
// the trace to a temporary file while one callback runs and returns the bytes written. A fault is
// armed with an operation, a call number and a code, as arguments or as one text; each FaultFor
// then counts as a call of its operation and gives the code when the number is reached. Both the
// trace target and the faults are global, so each test ends by clearing them.
class DiagnosticsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    nl::diag::TraceTo(nullptr);
    nl::diag::ClearFaults();
  }

  // Takes a plain function pointer, so a lambda passed here cannot capture. The trace is switched
  // off before the file is rewound and read.
  static std::string Traced(void (*write)()) {
    std::FILE* out = std::tmpfile();
    nl::diag::TraceTo(out);
    write();
    nl::diag::TraceTo(nullptr);
    std::rewind(out);
    std::string text;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    std::fclose(out);
    return text;
  }
};

TEST_F(DiagnosticsTest, TraceLineIsOneEscapedJsonObject) {
  std::string line = Traced([] {
    // The line has to be complete when the temporary dies at the semicolon, since Traced reads the
    // file right after the callback.
    nl::diag::TraceLine("blit")
        .Int("dst", -3)
        .Str("file",
             "Artworks\\a \"b\"\n\t\x01\x7F ou\xC3\xA7"
             "a")
        .Bool("keyed", true)
        .Rect("rect", 0, -1, 640, 480);
  });
  EXPECT_EQ(line,
            "{\"event\":\"blit\",\"dst\":-3,"
            "\"file\":\"Artworks\\\\a \\\"b\\\"\\n\\t\\u0001\\u007f ou\xC3\xA7"
            "a\","
            "\"keyed\":true,\"rect\":[0,-1,640,480]}\n");
}

TEST_F(DiagnosticsTest, TraceOffWritesNothing) {
  EXPECT_FALSE(nl::diag::TraceOn());
  nl::diag::TraceLine("frame").Int("n", 1);  // must not crash or write anywhere
  EXPECT_EQ(Traced([] {}), "");
}

TEST_F(DiagnosticsTest, OnlyTheNthCallOfTheOperationFails) {
  nl::diag::InjectFault("Blt", 2, static_cast<std::int32_t>(0x887601AEu));
  // EXPECT_FALSE asks whether the optional is empty. The Flip between the two Blt calls must not
  // advance Blt's count, and the third Blt passes again.
  EXPECT_FALSE(FaultFor("Blt"));
  EXPECT_FALSE(FaultFor("Flip"));
  EXPECT_EQ(FaultFor("Blt"), static_cast<std::int32_t>(0x887601AEu));
  EXPECT_FALSE(FaultFor("Blt"));
  EXPECT_FALSE(FaultFor("BltFast"));
  nl::diag::ClearFaults();
  // Two calls are made because the cleared fault was set for the second; one call alone would not
  // show that it is gone.
  EXPECT_FALSE(FaultFor("Blt"));
  EXPECT_FALSE(FaultFor("Blt"));
}

TEST_F(DiagnosticsTest, OnlyKnownOperationsAndCallNumbersFromOneAreArmed) {
  EXPECT_FALSE(nl::diag::InjectFault("Blit", 1, 5));
  EXPECT_FALSE(nl::diag::InjectFault("Blt", 0, 5));
  EXPECT_FALSE(FaultFor("Blit"));
  EXPECT_FALSE(FaultFor("Blt"));
  EXPECT_TRUE(nl::diag::InjectFault("Release", 1, 5));
  EXPECT_EQ(FaultFor("Release"), 5);
}

// The caller's names of codes; the leaf knows none.
std::optional<std::int32_t> SurfaceBusyNamed(std::string_view name) {
  // The cast keeps the 32 bits and makes the code negative, the form in which FaultFor returns it.
  if (name == "DDERR_SURFACEBUSY") return static_cast<std::int32_t>(0x887601AEu);
  return std::nullopt;
}

TEST_F(DiagnosticsTest, FaultTexts) {
  struct Case {
    const char* text;
    bool accepted;
    const char* operation;
    int nth;
    std::int32_t code;
    const char* problem;  // a part of the reason given for a refused text
  };
  // Codes are compared as 32 bits: -2147467259 is 0x80004005, and 0xFFFFFFFF is -1. 0x123456789
  // needs 33 bits and is refused.
  const Case cases[] = {
      {"CreateSurface:1:0x8876017C", true, "CreateSurface", 1,
       static_cast<std::int32_t>(0x8876017Cu), ""},
      {"Flip:3:-2147467259", true, "Flip", 3, static_cast<std::int32_t>(0x80004005u), ""},
      {"BASS_Init:1:3", true, "BASS_Init", 1, 3, ""},
      {"Blt:2:DDERR_SURFACEBUSY", true, "Blt", 2, static_cast<std::int32_t>(0x887601AEu), ""},
      {"BASS_ChannelIsActive:2:0xFFFFFFFF", true, "BASS_ChannelIsActive", 2, -1, ""},
      {"Blt", false, "", 0, 0, "not OP:N:CODE"},
      {"Blt:1", false, "", 0, 0, "not OP:N:CODE"},
      {":1:5", false, "", 0, 0, "not OP:N:CODE"},
      {"Blt:0:5", false, "", 0, 0, "not a call number"},
      {"Blt:-1:5", false, "", 0, 0, "not a call number"},
      {"Blt:x:5", false, "", 0, 0, "not a call number"},
      {"Blt:1:", false, "", 0, 0, "not an error code \"\""},
      {"Blt:1:0x", false, "", 0, 0, "not an error code \"0x\""},
      {"Blt:1:12ab", false, "", 0, 0, "not an error code \"12ab\""},
      {"Blt:1:0x123456789", false, "", 0, 0, "not an error code"},
      {"Blit:1:5", false, "", 0, 0, "unknown operation \"Blit\""},
      {"blt:1:5", false, "", 0, 0, "unknown operation \"blt\""},
      {"Blt:1:DDERR_SURFACELOST", false, "", 0, 0, "unknown error code \"DDERR_SURFACELOST\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    nl::diag::ClearFaults();
    // An empty string means that the fault was armed; otherwise the text is the reason for the
    // refusal.
    const std::string problem = nl::diag::InjectFaultFromText(c.text, SurfaceBusyNamed);
    ASSERT_EQ(problem.empty(), c.accepted) << problem;
    if (!c.accepted) {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      // A refused text must arm nothing, not even for the well-formed part before the error.
      EXPECT_FALSE(FaultFor("Blt"));
      continue;
    }
    // For "Flip:3:..." calls 1 and 2 must pass, and call 3 gives the code.
    for (int call = 1; call < c.nth; ++call) EXPECT_FALSE(FaultFor(c.operation));
    EXPECT_EQ(FaultFor(c.operation), c.code);
  }
}

TEST_F(DiagnosticsTest, WithoutAResolverEveryNamedCodeIsUnknown) {
  EXPECT_NE(nl::diag::InjectFaultFromText("Blt:2:DDERR_SURFACEBUSY").find("unknown error code"),
            std::string::npos);
  EXPECT_FALSE(FaultFor("Blt"));
  EXPECT_FALSE(FaultFor("Blt"));
}

}  // namespace
