// The platform's side of the trace and fault injection: it checks only operation names that the
// leaf knows, it hands the trace UTF-8 where the system gives Windows-1252 texts, a failed
// Release keeps its reference, and DirectDraw's results are found by name.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "platform/audio/bass.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/ddraw_results.h"
#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/user_state.h"
#include "platform/win32/win32.h"
#include "tests/support/card_files.h"

namespace {
namespace fs = std::filesystem;

// Checks how the platform uses the trace and fault leaf. One test scans the platform's source text
// for the operation names it checks and compares them with the leaf's own list; another looks
// DirectDraw codes up by name. The fixture tests make platform calls on a headless host while the
// trace goes to a temporary file, then read that file back as one text. Trace, faults, user state
// and installed host are shared by the whole process, so the fixture resets all four after each
// test.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every literal name that the platform's sources (the leaf's own aside) check, with the file
// that checks it.
std::multimap<std::string, std::string> CheckedOperationNames() {
  // A missing variable fails the test without ending it: the map comes back empty, so the caller
  // goes on to report the known names as never checked too.
  const char* sources = std::getenv("NL_PLATFORM_SOURCES");
  std::multimap<std::string, std::string> names;
  if (sources == nullptr) {
    ADD_FAILURE() << "NL_PLATFORM_SOURCES names no folder (the test's environment in CMake)";
    return names;
  }
  // Group 2 is the name. The \s* also matches a line break, so a literal wrapped onto the line
  // after the parenthesis is found; a name passed in a variable is not.
  const std::regex check(R"((FaultFor|NL_DDRAW_FAULT)\(\s*"([^"]*)\")");
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    const std::string ext = entry.path().extension().string();
    // Only the folder that directly holds the file is compared, so a source in a folder below diag
    // would still be scanned.
    if ((ext != ".cpp" && ext != ".h") || entry.path().parent_path().filename() == "diag") continue;
    const std::string text = ReadWhole(entry.path());
    // The iterator points into text, which must stay alive and unchanged during the loop. A name
    // checked at several places gets one entry for each.
    for (std::sregex_iterator it(text.begin(), text.end(), check), end; it != end; ++it) {
      names.emplace((*it)[2].str(), entry.path().filename().string());
    }
  }
  return names;
}

// Both directions matter: a name missing from the leaf's list cannot be armed, because InjectFault
// refuses it, and a listed name that no source checks could be armed but would never fire.
TEST(FaultNamesTest, ThePlatformChecksExactlyTheKnownOperations) {
  const std::multimap<std::string, std::string> checked = CheckedOperationNames();
  for (const auto& [name, file] : checked) {
    EXPECT_TRUE(nl::diag::IsKnownOperation(name)) << file << " checks \"" << name << "\"";
  }
  for (std::string_view known : nl::diag::KnownOperations()) {
    EXPECT_GE(checked.count(std::string(known)), 1u) << "\"" << known << "\" is never checked";
  }
}

// An unknown name gives nullopt and not a number, because DD_OK is itself a valid result with the
// value 0. The lookup is case-sensitive.
TEST(DirectDrawResultNamesTest, NamesGiveTheirCodesAndNothingElseIsAResult) {
  EXPECT_EQ(nl::ddraw::ResultNamed("DDERR_SURFACEBUSY"), DDERR_SURFACEBUSY);
  EXPECT_EQ(nl::ddraw::ResultNamed("DDERR_SURFACELOST"), DDERR_SURFACELOST);
  EXPECT_EQ(nl::ddraw::ResultNamed("DDERR_GENERIC"), DDERR_GENERIC);
  EXPECT_EQ(nl::ddraw::ResultNamed("DD_OK"), DD_OK);
  EXPECT_EQ(nl::ddraw::ResultNamed("DDERR_NOSUCHRESULT"), std::nullopt);
  EXPECT_EQ(nl::ddraw::ResultNamed("dderr_surfacelost"), std::nullopt);
  EXPECT_EQ(nl::ddraw::ResultNamed(""), std::nullopt);
}

class PlatformTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nl::runtime::InstallHost(&host);
    trace_ = std::tmpfile();
    ASSERT_NE(trace_, nullptr);
    nl::diag::TraceTo(trace_);
  }
  void TearDown() override {
    // The trace is detached before fclose, so no later call can write to a closed file.
    nl::diag::TraceTo(nullptr);
    nl::diag::ClearFaults();
    nl::win32::ResetUserState();
    nl::runtime::InstallHost(nullptr);
    std::fclose(trace_);
  }
  std::string Traced() {
    // A stream open for both must be flushed or repositioned between writing and reading, or
    // buffered lines could be missed.
    std::fflush(trace_);
    std::rewind(trace_);
    std::string text;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, trace_)) text.append(buffer, n);
    return text;
  }

  // InstallHost gets this member's address, so the host must stay installed no longer than the
  // fixture lives; TearDown uninstalls it first.
  nl::host::HeadlessHost host;

 private:
  std::FILE* trace_ = nullptr;
};

// A DirectDraw object in the normal cooperative level and one square surface in system memory.
void MakeSurface(IDirectDraw7*& dd, IDirectDrawSurface7*& surface, DWORD side) {
  // A failed ASSERT leaves only this helper, not the test. Callers therefore start with null
  // pointers and test them before use.
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr),
            DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = desc.dwHeight = side;
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
}

// A picture whose name holds the Windows-1252 c-cedilla, opened through the runtime, then a
// surface made: the surface is traced with the picture's name.
void MakeSurfaceAfterOpeningPicture() {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path scratch = fs::temp_directory_path() / ("nl-diag-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path before = fs::current_path();
  // The picture is opened by its bare name, so the scratch folder has to be the current one until
  // the open is done.
  fs::current_path(scratch);
  // On disk the name is UTF-8 (C3 A7), while the runtime is asked for the single byte E7. The
  // literals are split because a hex escape would otherwise take the following "a" as another
  // digit. The temporary stream closes at the semicolon, before the open.
  std::ofstream(scratch /
                "ou\xC3\xA7"
                "a.png")
      << "x";
  if (std::FILE* file = rt::fopen("ou\xE7"
                                  "a.png",
                                  "rb")) {
    rt::fclose(file);
  }
  fs::current_path(before);
  fs::remove_all(scratch);

  IDirectDraw7* dd = nullptr;
  IDirectDrawSurface7* surface = nullptr;
  MakeSurface(dd, surface, 1);
  if (surface != nullptr) surface->Release();
  if (dd != nullptr) dd->Release();
}

void OpenMissingClip() {
  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr));
  // The open is meant to fail, with 0 as the handle; the file name must reach the trace all the
  // same.
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, nl::test::kCedillaClip, 0, 0, 0), 0u);
  BASS_Free();
}

void OpenWindowWithTitle() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "Trace";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND hwnd =
      CreateWindowExA(WS_EX_LEFT, "Trace",
                      "Fran\xE7"
                      "ais",
                      WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  DestroyWindow(hwnd);
}

void ShowMessageBox() {
  MessageBoxA(nullptr,
              "Fran\xE7"
              "ais",
              "Caption", MB_OK);
}

TEST_F(PlatformTraceTest, TextsOfTheSystemsCodePageAreTracedInUtf8) {
  struct Case {
    const char* caller;
    void (*run)();
    std::string traced;  // a part of the trace
  };
  // The expected parts are JSON text, so the single backslash of the clip's path appears doubled.
  const Case cases[] = {
      {"CreateSurface", MakeSurfaceAfterOpeningPicture,
       "\"file\":\"ou\xC3\xA7"
       "a.png\""},
      {"BASS_StreamCreateFile", OpenMissingClip,
       std::string("\"file\":\"Sfx\\\\") + nl::test::kCedillaClipNameUtf8 + "\""},
      {"CreateWindowExA", OpenWindowWithTitle,
       "\"title\":\"Fran\xC3\xA7"
       "ais\""},
      {"MessageBoxA", ShowMessageBox,
       "\"text\":\"Fran\xC3\xA7"
       "ais\""},
  };
  // All the cases run before the trace is read once, and what they print to stderr is captured and
  // dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    ::testing::internal::CaptureStderr();
    c.run();
    ::testing::internal::GetCapturedStderr();
  }
  const std::string trace = Traced();
  for (const Case& c : cases) {
    EXPECT_NE(trace.find(c.traced), std::string::npos) << c.caller << " in\n" << trace;
  }
  // None of the expected texts contains the byte E7 in UTF-8, so finding it means that some text
  // reached the trace unconverted.
  EXPECT_EQ(trace.find('\xE7'), std::string::npos) << trace;
}

TEST_F(PlatformTraceTest, AFailedReleaseKeepsTheReference) {
  IDirectDraw7* dd = nullptr;
  IDirectDrawSurface7* surface = nullptr;
  MakeSurface(dd, surface, 2);
  ASSERT_NE(surface, nullptr);

  // The injected code is 0, so the 1 returned below must be the kept reference count and not the
  // code. The fault is for the first call alone: the second Release really drops the count from 1
  // to 0.
  ASSERT_TRUE(nl::diag::InjectFault("Release", 1, 0));
  EXPECT_EQ(surface->Release(), 1u);  // kept
  DDSURFACEDESC2 read{};
  read.dwSize = sizeof read;
  EXPECT_EQ(surface->GetSurfaceDesc(&read), DD_OK);  // still alive
  EXPECT_EQ(read.dwWidth, 2u);
  EXPECT_EQ(surface->Release(), 0u);
  EXPECT_EQ(dd->Release(), 0u);
}

}  // namespace
