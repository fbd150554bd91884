// The runtime: Windows paths on the Linux file system, only regular files opened, whole-file
// reading within a limit, the record of open files, the clock's poll rule.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/sound_device_host.h"
#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/whole_file.h"
#include "tests/support/card_files.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs each case in a fresh, empty working directory.
class WindowsPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "nl-paths-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    fs::current_path(directory_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(directory_);
  }

  static void MakeFile(const std::string& utf8Path, const std::string& content) {
    fs::path path(utf8Path);
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  static std::string ReadAll(std::FILE* file) {
    std::string content;
    char buffer[64];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) content.append(buffer, n);
    return content;
  }

 private:
  fs::path previous_, directory_;
};

TEST_F(WindowsPathTest, OpensByCaseInsensitiveWindows1252Name) {
  MakeFile(std::string("Sfx/") + nl::test::kCedillaClipNameUtf8, "clip");
  std::string shouted = nl::test::kCedillaClip;  // the ASCII letters upper-case, the cedilla not
  for (char& c : shouted) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::FILE* file = rt::fopen(shouted.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), "clip");
  EXPECT_EQ(rt::fclose(file), 0);
}

// A host whose card arrives while the show runs (the web page): the file appears while fopen
// waits for it, under a name whose letter case differs from the path the show opens.
class ArrivingFileHost final : public nl::host::SoundDeviceHost {
 public:
  void AwaitFile(const char* path) override {
    awaited.emplace_back(path);
    std::ofstream("Music/Goiter.XM", std::ios::binary) << "module";
  }
  std::vector<std::string> awaited;
};

TEST_F(WindowsPathTest, AFileStillOnItsWayIsWaitedForThenOpened) {
  fs::create_directories("Music");
  ArrivingFileHost host;
  nl::runtime::InstallHost(&host);
  std::FILE* file = rt::fopen("Music\\goiter.xm", "rb");
  nl::runtime::InstallHost(nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), "module");
  EXPECT_EQ(rt::fclose(file), 0);
  EXPECT_EQ(host.awaited, std::vector<std::string>{"Music/goiter.xm"});
}

TEST_F(WindowsPathTest, ResolvesEachComponent) {
  MakeFile("Artworks/Scene1/Back.jpg", "");
  MakeFile("Music/goiter.xm", "");
  MakeFile(
      "Sfx/\xE2\x82\xAC"
      "uro \xC5\xA0"
      "ka.mp3",
      "");                           // "€uro Ška.mp3"
  MakeFile("Sfx/\xC3\xBF.mp3", "");  // "ÿ.mp3"
  struct Case {
    const char* windows;
    const char* resolved;
  };
  const Case cases[] = {
      {"Music\\goiter.xm", "Music/goiter.xm"},
      {"music\\GOITER.XM", "Music/goiter.xm"},
      {"ARTWORKS\\scene1\\back.JPG", "Artworks/Scene1/Back.jpg"},
      {"Sfx\\\x80uro \x8Aka.mp3",
       "Sfx/\xE2\x82\xAC"
       "uro \xC5\xA0"
       "ka.mp3"},
      {"Sfx\\\x80URO \x9AKA.MP3",
       "Sfx/\xE2\x82\xAC"
       "uro \xC5\xA0"
       "ka.mp3"},
      {"SFX\\\x9F.MP3", "Sfx/\xC3\xBF.mp3"},  // Ÿ matches ÿ
      {".\\Music\\..\\MUSIC\\goiter.xm", "./Music/../Music/goiter.xm"},
      {"Missing\\File.jpg", "Missing/File.jpg"},  // kept as written
      {"Music\\gone.xm", "Music/gone.xm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::ResolveWindowsPath(c.windows), c.resolved) << c.windows;
  }
}

TEST_F(WindowsPathTest, MissingFileGivesNullWithErrno) {
  MakeFile("Sfx/present.mp3", "");
  for (const char* path : {"Sfx\\absent.mp3", "Nowhere\\present.mp3", ""}) {
    errno = 0;
    EXPECT_EQ(rt::fopen(path, "rb"), nullptr) << path;
    EXPECT_EQ(errno, ENOENT) << path;
  }
  EXPECT_EQ(rt::TakePictureName(), "");
}

// A folder, a pipe or a device under a file's name is a missing file: the same null and errno,
// nothing recorded, and no wait for a pipe's writer. A regular file behind a link still opens.
TEST_F(WindowsPathTest, OnlyARegularFileOpens) {
  MakeFile("Artworks/real.jpg", "picture");
  fs::create_directories("Music/goiter.xm");
  ASSERT_EQ(::mkfifo("Music/pipe.xm", 0600), 0);
  fs::create_directory_symlink(fs::absolute("Music"), "Artworks/folder.png");
  fs::create_symlink("/dev/null", "Artworks/device.png");
  fs::create_symlink(fs::absolute("Artworks/real.jpg"), "Artworks/linked.jpg");
  for (const char* path : {"Music\\goiter.xm", "Music\\pipe.xm", "Artworks\\folder.png",
                           "Artworks\\device.png", "Artworks\\absent.png"}) {
    for (const char* mode : {"rb", "r+b"}) {
      errno = 0;
      EXPECT_EQ(rt::fopen(path, mode), nullptr) << path << " " << mode;
      EXPECT_EQ(errno, ENOENT) << path << " " << mode;
    }
  }
  EXPECT_EQ(rt::TakePictureName(), "");
  for (const char* path : {"Artworks\\real.jpg", "ARTWORKS\\LINKED.JPG"}) {
    std::FILE* file = rt::fopen(path, "rb");
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(ReadAll(file), "picture") << path;
    rt::fclose(file);
  }
}

TEST_F(WindowsPathTest, ThePictureOpenedLastIsHandedOutOnce) {
  MakeFile("Artworks/a.png", "");
  MakeFile("Artworks/b.jpg", "");
  MakeFile("Sfx/c.mp3", "");
  std::FILE* a = rt::fopen("Artworks\\a.png", "rb");
  std::FILE* b = rt::fopen("ARTWORKS\\B.JPG", "rb");
  std::FILE* c = rt::fopen("Sfx\\c.mp3", "rb");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  for (std::FILE* file : {a, b, c}) rt::fclose(file);
  EXPECT_EQ(rt::TakePictureName(), "ARTWORKS\\B.JPG");
  EXPECT_EQ(rt::TakePictureName(), "");
}

// ReadWholeFile reads up to its limit and refuses more before allocating: a file that claims
// a terabyte (sparse) is refused at once instead of exhausting memory.
class WholeFileTest : public WindowsPathTest {
 protected:
  static std::FILE* OpenSized(std::uintmax_t bytes) {
    MakeFile("whole.bin", "");
    std::error_code error;
    fs::resize_file("whole.bin", bytes, error);
    return error ? nullptr : std::fopen("whole.bin", "rb");
  }
};

TEST_F(WholeFileTest, ReadsWithinTheLimitAndRefusesBeyondIt) {
  struct Case {
    std::uintmax_t fileBytes;
    std::size_t maxBytes;
    bool read;
  };
  const Case cases[] = {
      {0, 16, true},
      {16, 16, true},
      {17, 16, false},
      {std::uintmax_t{1} << 40, rt::kWholeFileMaxBytes, false},
  };
  for (const Case& c : cases) {
    std::FILE* file = OpenSized(c.fileBytes);
    if (file == nullptr) GTEST_SKIP() << "no sparse file of " << c.fileBytes << " bytes here";
    std::vector<std::uint8_t> data;
    EXPECT_EQ(rt::ReadWholeFile(file, data, c.maxBytes), c.read) << c.fileBytes;
    EXPECT_EQ(data.size(), c.read ? c.fileBytes : 0) << c.fileBytes;
  }
}

class ClockTest : public nl::test::HeadlessHostTest {};

TEST_F(ClockTest, ReadsWithNoFrameBetweenLetOneMillisecondPass) {
  std::uint32_t pixel = 0;
  EXPECT_EQ(rt::clock(), 0);  // the first read never waits
  EXPECT_EQ(rt::clock(), 1);
  EXPECT_EQ(rt::clock(), 2);
  nl::runtime::PresentFrame(&pixel, 1, 1, 4);  // the vertical blank at 735 samples: 16 ms
  EXPECT_EQ(rt::clock(), 16);
  EXPECT_EQ(rt::clock(), 17);
  nl::runtime::PresentFrame(&pixel, 1, 1, 4);  // 1470 samples: 33 ms
  nl::runtime::PresentFrame(&pixel, 1, 1, 4);  // 2205 samples: 50 ms
  EXPECT_EQ(rt::clock(), 50);
}

}  // namespace
