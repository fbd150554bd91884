// The trace's JSON lines and fault injection.
#include <cstdio>
#include <string>

#include "gtest/gtest.h"
#include "platform/host/diagnostics.h"

namespace {

using nl::diag::FaultFor;

// Tests trace lines and fault injection through the header platform/host/diagnostics.h. Traced
// collects what one callback writes, and FaultFor counts calls until an armed fault is due. Here
// the trace writer itself turns Windows-1252 text into UTF-8, and a fault spec is parsed without a
// resolver, so the name DDERR_SURFACEBUSY is understood by the parser. Trace and faults are global
// and are cleared after each test.
class DiagnosticsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    nl::diag::TraceTo(nullptr);
    nl::diag::ClearFaults();
  }

  static std::string Traced(void (*write)()) {
    std::FILE* out = std::tmpfile();
    // The trace points at the file only while the callback runs, so the file can be closed below
    // without leaving a dangling target.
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
    nl::diag::TraceLine("blit")
        .Int("dst", -3)
        .Str("file",
             "Artworks\\a \"b\"\n\t\x01\x7F ou\xC3\xA7"
             "a")
        .Bool("keyed", true)
        .Rect("rect", 0, -1, 640, 480);
  });
  // The name here is already UTF-8, and its bytes C3 A7 must come out as they went in, not
  // converted a second time.
  EXPECT_EQ(line,
            "{\"event\":\"blit\",\"dst\":-3,"
            "\"file\":\"Artworks\\\\a \\\"b\\\"\\n\\t\\u0001\\u007f ou\xC3\xA7"
            "a\","
            "\"keyed\":true,\"rect\":[0,-1,640,480]}\n");
}

TEST_F(DiagnosticsTest, TextsOfTheSystemsCodePageAreWrittenInUtf8) {
  std::string line = Traced([] {
    nl::diag::TraceLine("audio").Str("file",
                                     "Sfx\\12rk-ou\xE7"
                                     "a.mp3");
  });
  // A lone E7 is not valid UTF-8, so it is taken as Windows-1252 and written as C3 A7.
  EXPECT_EQ(line,
            "{\"event\":\"audio\",\"file\":\"Sfx\\\\12rk-ou\xC3\xA7"
            "a.mp3\"}\n");
}

TEST_F(DiagnosticsTest, TraceOffWritesNothing) {
  EXPECT_FALSE(nl::diag::TraceOn());
  nl::diag::TraceLine("frame").Int("n", 1);  // must not crash or write anywhere
  // An empty result also shows that the line written while the trace was off was not kept for the
  // next target.
  EXPECT_EQ(Traced([] {}), "");
}

TEST_F(DiagnosticsTest, OnlyTheNthCallOfTheOperationFails) {
  nl::diag::InjectFault("Blt", 2, static_cast<std::int32_t>(0x887601AEu));
  EXPECT_FALSE(FaultFor("Blt"));
  EXPECT_FALSE(FaultFor("Flip"));
  // This is the second Blt; the Flip before it has a count of its own.
  EXPECT_EQ(FaultFor("Blt"), static_cast<std::int32_t>(0x887601AEu));
  EXPECT_FALSE(FaultFor("Blt"));
  EXPECT_FALSE(FaultFor("BltFast"));
  nl::diag::ClearFaults();
  EXPECT_FALSE(FaultFor("Blt"));
  EXPECT_FALSE(FaultFor("Blt"));
}

TEST_F(DiagnosticsTest, FaultSpecs) {
  struct Case {
    const char* spec;
    bool accepted;
    const char* operation;
    int nth;
    std::int32_t code;
  };
  // Refused rows leave operation, nth and code unused. A code may be hex, signed decimal or a
  // name: -2147467259 and 0x80004005 are the same 32 bits.
  const Case cases[] = {
      {"CreateSurface:1:0x8876017C", true, "CreateSurface", 1,
       static_cast<std::int32_t>(0x8876017Cu)},
      {"Flip:3:-2147467259", true, "Flip", 3, static_cast<std::int32_t>(0x80004005u)},
      {"BASS_Init:1:3", true, "BASS_Init", 1, 3},
      {"Blt:2:DDERR_SURFACEBUSY", true, "Blt", 2, static_cast<std::int32_t>(0x887601AEu)},
      {"Blt", false, "", 0, 0},
      {"Blt:1", false, "", 0, 0},
      {":1:5", false, "", 0, 0},
      {"Blt:0:5", false, "", 0, 0},
      {"Blt:-1:5", false, "", 0, 0},
      {"Blt:x:5", false, "", 0, 0},
      {"Blt:1:", false, "", 0, 0},
      {"Blt:1:0x", false, "", 0, 0},
      {"Blt:1:12ab", false, "", 0, 0},
      {"Blt:1:0x123456789", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    // Without this, a fault armed by an earlier row could fire in a later one.
    nl::diag::ClearFaults();
    ASSERT_EQ(nl::diag::InjectFaultSpec(c.spec), c.accepted);
    if (!c.accepted) {
      EXPECT_FALSE(FaultFor("Blt"));
      continue;
    }
    // Uses up the calls before the chosen one: two for "Flip:3:...", none when the number is 1.
    for (int call = 1; call < c.nth; ++call) EXPECT_FALSE(FaultFor(c.operation));
    EXPECT_EQ(FaultFor(c.operation), c.code);
  }
}

}  // namespace
