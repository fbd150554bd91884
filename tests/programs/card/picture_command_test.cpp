// nopalum-card picture and restore as a card maker runs them, on copies of the default card:
// a drawing with soft edges, a photo turned by its camera, a sprite's frames of mixed sizes, an
// eyes patch; bad pictures, a full disk and Ctrl+C, each leaving the card as it was; and a
// restore that brings the replaced file back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "programs/card/picture_measure.h"
#include "programs/greeting/photo_loader.h"
#include "programs/media/jpeg_writer.h"
#include "programs/media/png_writer.h"
#include "tests/support/card_folder_contents.h"
#include "tests/support/case_name.h"
#include "tests/support/open_files.h"
#include "tests/support/scratch_folder.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;
using greeting::Photo;

// Replaces what the file held; an empty string leaves an empty file. The stream closes at the end
// of the statement, so the bytes are there for the next program that reads them.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A picture that does not load adds a failure with the loader's message and gives an empty Photo.
// The failure is not fatal, so the calling test goes on.
Photo Decoded(const fs::path& path) {
  auto loaded = greeting::LoadPhoto(path.string());
  if (auto* photo = std::get_if<Photo>(&loaded)) return std::move(*photo);
  ADD_FAILURE() << std::get<greeting::GreetingError>(loaded).message;
  return {};
}

// The pixels lie row after row: in a picture 640 wide, (10, 100) is number 64010. The mask drops
// the top byte, so results compare directly with 0xRRGGBB colours. The caller keeps x and y inside
// the picture.
std::uint32_t At(const Photo& photo, int x, int y) {
  return photo.pixels[static_cast<std::size_t>(y) * photo.width + x] & 0xFFFFFF;
}

// Shift 16 is red, 8 green and 0 blue. The shift binds before the mask: Channel(0x3050D0, 0) is
// 0xD0, or 208.
int Channel(std::uint32_t rgb, int shift) {
  return static_cast<int>(rgb >> shift & 0xFF);
}

// An RGBA PNG of `width` x `height` whose pixel (x, y) is pixel(x, y), 0xAARRGGBB.
void WriteRgbaPng(const fs::path& path, int width, int height,
                  const std::function<std::uint32_t(int, int)>& pixel) {
  media::PngPicture png;
  png.width = width;
  png.height = height;
  // Colour type 6 is PNG's red, green, blue and alpha.
  png.colorType = 6;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      // PNG wants the bytes as red, green, blue, alpha, while the pixel has its alpha on top, so
      // the shift of 24 comes last.
      for (int shift : {16, 8, 0, 24}) png.values.push_back(p >> shift & 0xFF);
    }
  }
  // A failed ASSERT leaves this helper alone; the test is marked as failed but carries on.
  ASSERT_TRUE(media::WritePngFile(path, png));
}

// A disc of `colour` with a soft edge two pixels wide, on transparency.
std::function<std::uint32_t(int, int)> SoftDisc(double cx, double cy, double radius,
                                                std::uint32_t colour) {
  // Captures by value, because the returned function outlives the parameters. Adding 0.5 measures
  // from the pixel's centre.
  return [=](int x, int y) {
    const double distance = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    // With a radius of 40, alpha is 1 up to a distance of 39, 0.5 at 40 and 0 from 41 on.
    const double alpha = std::clamp((radius - distance) / 2 + 0.5, 0.0, 1.0);
    // The colour must have an empty top byte, as the alpha is merged in by OR: 0.5 becomes 128, or
    // 0x80. Pixels outside the disc keep the colour under an alpha of 0.
    return static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24 | colour;
  };
}

// An RGB JPEG whose sample (x, y) is rgb(x, y).
std::string JpegOf(int width, int height, const std::function<std::uint32_t(int, int)>& rgb) {
  std::vector<std::uint8_t> samples;
  // The cast comes first so that the product is computed in std::size_t and not in int.
  samples.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = rgb(x, y);
      for (int shift : {16, 8, 0}) samples.push_back(static_cast<std::uint8_t>(c >> shift));
    }
  }
  const std::vector<std::uint8_t> bytes = media::EncodeJpeg(width, height, 3, samples, {90});
  return {bytes.begin(), bytes.end()};
}

// An APP1 Exif block of one IFD0 entry, the orientation (little-endian), after the JPEG's SOI.
std::string WithOrientation(std::string jpeg, int orientation) {
  // The length of 18 is spelled out because the text holds zero bytes. It is the byte order mark,
  // the offset 8 of the first directory, a count of one entry, then tag 0x0112, type 3 (short) and
  // count 1. The orientation follows; of the seven zeros, three fill up its four-byte value and
  // four say that no directory comes next.
  const std::string tiff = std::string("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18) +
                           static_cast<char>(orientation) + std::string(7, '\0');
  // The marker FF E1, two bytes kept free for the length, and the six-byte Exif signature.
  std::string block = std::string("\xFF\xE1\0\0Exif\0\0", 10) + tiff;
  // The length counts its own two bytes but not the marker, and goes high byte first although the
  // TIFF part is little-endian. Here the block is 36 bytes long, so 34 is stored as 00 22.
  block[2] = static_cast<char>((block.size() - 2) >> 8);
  block[3] = static_cast<char>(block.size() - 2);
  return jpeg.insert(2, block);
}

// Noise, so that a JPEG of it is large and slow to code.
std::uint32_t Noise(int x, int y) {
  // Worked out from x and y alone, so a test gets the same picture on each run. The products wrap
  // as unsigned numbers and the mask keeps 24 bits: Noise(1, 0) is 0x3779B1. A caller that needs
  // alpha has to add it.
  return static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u) & 0xFFFFFF;
}

struct CardRun {
  bool exited = false;
  int exitCode = -1;
  int signal = 0;
  // The largest amount of memory the child held at once, as ru_maxrss gives it on Linux, in
  // kilobytes.
  long maxResidentKb = 0;
  std::string out, errors;
};

struct RunOptions {
  rlim_t fileSizeLimit = 0;    // bytes a file may grow to (RLIMIT_FSIZE, SIGXFSZ ignored); 0: any
  fs::path interruptWhenOpen;  // SIGINT once the program holds this file open; empty: never
};

// Starts the program in a child with its output sent to files, and collects it with wait4, which
// reports the memory use of that one child along with its status.
CardRun RunCard(const std::vector<std::string>& args, const fs::path& scratch,
                const RunOptions& options = {}) {
  const fs::path out = scratch / "stdout.txt", errors = scratch / "stderr.txt";
  const pid_t child = fork();
  if (child == 0) {
    if (std::freopen(out.c_str(), "w", stdout) == nullptr ||
        std::freopen(errors.c_str(), "w", stderr) == nullptr) {
      // 126 stands for output that could not be redirected, 127 below for a program that could not
      // be started.
      _exit(126);
    }
    if (options.fileSizeLimit != 0) {
      // With the signal ignored, which execv preserves, a write past the limit returns an error
      // instead of killing the program. Set in the child, neither this nor the limit touches the
      // tests.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(NL_CARD_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(NL_CARD_PROGRAM, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  bool ended = false;
  // Polls about once a millisecond until the program is seen with the file open or has ended. A
  // child that ends first is collected right here and gets no signal.
  while (!options.interruptWhenOpen.empty() && !ended) {
    ended = wait4(child, &status, WNOHANG, &usage) == child;
    if (!ended && HoldsOpen(child, options.interruptWhenOpen)) {
      kill(child, SIGINT);
      // `ended` stays false, so the wait below collects the interrupted child and fills in
      // `status` and `usage`.
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ended) wait4(child, &status, 0, &usage);
  CardRun run;
  run.exited = WIFEXITED(status);
  run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.maxResidentKb = usage.ru_maxrss;
  run.out = FileBytes(out);
  run.errors = FileBytes(errors);
  return run;
}

class PictureCommand : public testing::Test {
 protected:
  // Each test works on its own fresh copy, so it may change the card without disturbing another
  // test.
  void SetUp() override {
    card = scratch.Dir() / "card";
    fs::copy(fs::path(NL_SOURCE_DIR) / "card", card, fs::copy_options::recursive);
  }
  // Puts "picture CARD" before the given words and returns whatever happened; the caller judges
  // the exit code.
  CardRun Picture(const std::vector<std::string>& more, const RunOptions& options = {}) {
    std::vector<std::string> args{"picture", card.string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunCard(args, scratch.Dir(), options);
  }
  fs::path Artwork(const std::string& name) const { return card / "Artworks" / name; }
  // Lies beside the card and not in it, so the pictures a test prepares never show up when the
  // card is compared before and after.
  fs::path Given(const std::string& name) const { return scratch.Dir() / name; }

  ScratchFolder scratch{"nl-picture"};
  fs::path card;
};

// The visitor stands at (150, 330); its frames keep the card's 100 x 150.
constexpr int kStageX = 150, kStageY = 330, kGroundRowInFrame = 148;

// Draws a disc with a soft edge, hands it in as a frame, and then works back from the written
// pixels to how far each was mixed with the kitchen behind it.
TEST_F(PictureCommand, BlendsASoftEdgeOntoTheKitchenWhereTheVisitorStands) {
  constexpr std::uint32_t kFigure = 0x3050D0;
  WriteRgbaPng(Given("drawing.png"), 100, 150, SoftDisc(50, 100, 40, kFigure));
  const CardRun run = Picture({"vd-nopalum-2ep-base.png", Given("drawing.png").string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.out.find("Artworks/vd-nopalum-2ep-base.png: 100 x 150"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("The checker finds nothing to report"), std::string::npos) << run.out;

  Photo frame = Decoded(Artwork("vd-nopalum-2ep-base.png"));
  const Photo kitchen = Decoded(Artwork("vd-nopalum-fondfrigo.jpg"));
  ASSERT_EQ(frame.width, 100);
  ASSERT_EQ(frame.height, 150);
  // The last value is the length of a row in bytes, four for each pixel.
  const pixels::PixelView view{frame.pixels.data(), 100, 150, 100 * 4};
  EXPECT_EQ(card::CountKey(view).fringePixels, 0);
  // Each edge pixel lies between the figure's colour and the kitchen's own pixel under it, at
  // least half of the way to the figure: neither pink from the key nor dark from black.
  int edge = 0;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 100; ++x) {
      const std::uint32_t shown = At(frame, x, y);
      // What is neither key nor pure figure is the soft edge, the part under test.
      if (shown == card::kKeyColour || shown == kFigure) continue;
      // Pixel (50, 100) of the frame covers pixel (200, 430) of the kitchen.
      const std::uint32_t under = At(kitchen, kStageX + x, kStageY + y);
      // Solves the mix for alpha in the blue channel, where the figure has 208. Over a kitchen
      // blue of 48, a shown value of 128 gives 80 / 160 = 0.5. The kitchen's blue under the edge
      // must not itself be 208, or the divisor is zero.
      const double alpha = static_cast<double>(Channel(shown, 0) - Channel(under, 0)) /
                           (Channel(kFigure, 0) - Channel(under, 0));
      // Fainter pixels are expected to have become key. The bound is a little under one half to
      // leave room for rounding.
      EXPECT_GE(alpha, 0.45) << x << ", " << y;
      // Blue agrees by construction, as alpha was taken from it. Red and green are the real test:
      // an edge mixed with the key or with black would miss the kitchen's values there.
      for (int shift : {0, 8, 16}) {
        const double expected =
            Channel(kFigure, shift) * alpha + Channel(under, shift) * (1 - alpha);
        EXPECT_NEAR(Channel(shown, shift), expected, 3) << x << ", " << y;
      }
      ++edge;
    }
  }
  // Without this the loop would also pass on a frame with no soft edge. The disc is about 251
  // pixels around, so 100 is easily reached.
  EXPECT_GT(edge, 100);
  // Follows the middle column downwards and keeps the last row that is not key. In the drawing the
  // disc ends near row 140, so finding 147 means that the command placed the figure and did not
  // leave it where it was drawn.
  int lowest = 0;
  for (int y = 0; y < 150; ++y) {
    if (At(frame, 50, y) != card::kKeyColour) lowest = y;
  }
  EXPECT_EQ(lowest, kGroundRowInFrame - 1) << "feet on the ground line";
}

TEST_F(PictureCommand, TurnsAPhotoUprightByItsExifOrientation) {
  // Stored 480 x 640, red on the left, blue on the right; orientation 6 shows the stored left
  // side at the top.
  const std::string stored =
      JpegOf(480, 640, [](int x, int) { return x < 240 ? 0xD02020u : 0x2020D0u; });
  WriteAll(Given("phone.jpg"), WithOrientation(stored, 6));
  const CardRun run = Picture({"vd-nopalum-fondfrigo.jpg", Given("phone.jpg").string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Photo background = Decoded(Artwork("vd-nopalum-fondfrigo.jpg"));
  // Turned upright, 480 x 640 is exactly the background's 640 x 480, so the two colours should
  // meet at row 240.
  ASSERT_EQ(background.width, 640);
  ASSERT_EQ(background.height, 480);
  // Samples left, middle and right, well away from the seam. 180 lies below the drawn 208 to allow
  // for what JPEG coding changes.
  for (int x : {10, 320, 630}) {
    EXPECT_GT(Channel(At(background, x, 100), 16), 180) << "red at the top, x = " << x;
    EXPECT_GT(Channel(At(background, x, 380), 0), 180) << "blue at the bottom, x = " << x;
  }
}

TEST_F(PictureCommand, PadsASpritesFramesOfMixedSizesOntoTheGroundLine) {
  const fs::path frames = Given("frames");
  fs::create_directory(frames);
  // Named so that plain name order would put f10 before f2.
  WriteRgbaPng(frames / "f1.png", 40, 60, SoftDisc(20, 30, 18, 0xC03030));
  // This disc ends near row 35 of 50 and the one in f1 near row 48 of 60, while f10 is filled to
  // its last row. The frames can share a ground line only if empty rows under a figure are left
  // out of account.
  WriteRgbaPng(frames / "f2.png", 70, 50, SoftDisc(35, 20, 15, 0x30C030));
  WriteRgbaPng(frames / "f10.png", 30, 120, [](int, int) { return 0xFF3030C0u; });
  const CardRun run = Picture({"vd-nopalum-2ep-bla", frames.string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.out.find("3 picture(s) for 5 frames"), std::string::npos) << run.out;
  // Three pictures for five frames start again from the first, and f10 comes after f2 because the
  // numbers are compared as numbers.
  const char* const sources[] = {"f1.png", "f2.png", "f10.png", "f1.png", "f2.png"};
  for (int i = 0; i < 5; ++i) {
    const std::string name = "vd-nopalum-2ep-bla0" + std::to_string(i + 1) + ".png";
    SCOPED_TRACE(name);
    EXPECT_NE(
        run.out.find("Artworks/" + name + ": 100 x 150, from " + (frames / sources[i]).string()),
        std::string::npos)
        << run.out;
    const Photo frame = Decoded(Artwork(name));
    ASSERT_EQ(frame.width, 100);
    ASSERT_EQ(frame.height, 150);
    // A frame that holds nothing but key keeps -1 and fails the check below.
    int lowest = -1;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (At(frame, x, y) != card::kKeyColour) lowest = y;
      }
    }
    // The same row for each of the five frames, so the sprite does not hop while it plays.
    EXPECT_EQ(lowest, kGroundRowInFrame - 1);
  }
  EXPECT_NE(run.out.find("The checker finds nothing to report"), std::string::npos) << run.out;
}

TEST_F(PictureCommand, LaysTheEyesOntoTheKitchenSoThatNoBoxShows) {
  // A slope of colours, so that a patch laid one place off or filled with one flat colour would
  // show. Red reaches at most 16 + 213 = 229 and green 32 + 159 = 191, so neither spills into the
  // next channel.
  WriteAll(Given("kitchen.jpg"),
           JpegOf(640, 480, [](int x, int y) { return 0x102030u + (x / 3 << 16) + (y / 3 << 8); }));
  const CardRun kitchen = Picture({"vd-nopalum-fondfrigo.jpg", Given("kitchen.jpg").string()});
  ASSERT_EQ(kitchen.exitCode, 0) << kitchen.errors;
  // The default card's eyes still carry the old kitchen around them. The checker remarks on it,
  // yet the command succeeds, since the background itself is in order.
  EXPECT_NE(kitchen.out.find("vd-nopalum-2ep-yeuxrk01.png: its edge differs"), std::string::npos)
      << "the old eyes on the new kitchen:\n"
      << kitchen.out;

  // Two discs of radius 8 around (18, 15) and (42, 15); the rest is fully transparent and has to
  // be filled from the new kitchen.
  WriteRgbaPng(Given("eyes.png"), 60, 30, [](int x, int y) {
    const bool eye = std::hypot(x - 18, y - 15) < 8 || std::hypot(x - 42, y - 15) < 8;
    return eye ? 0xFFF8F8F0u : 0u;
  });
  const CardRun eyes = Picture({"vd-nopalum-2ep-yeuxrk", Given("eyes.png").string()});
  ASSERT_EQ(eyes.exitCode, 0) << eyes.errors;
  EXPECT_NE(eyes.out.find("The checker finds nothing to report"), std::string::npos) << eyes.out;
  // One picture was given for the whole sprite, so a late frame shows that it was not used for the
  // first alone.
  const Photo patch = Decoded(Artwork("vd-nopalum-2ep-yeuxrk07.png"));
  EXPECT_EQ(patch.width, 60);
  EXPECT_EQ(patch.height, 30);
  // The middle of the left eye is opaque and PNG loses nothing, so the colour has to match
  // exactly.
  EXPECT_EQ(At(patch, 18, 15), 0xF8F8F0u);
}

// ---- bad pictures: a message naming the file, nothing written ----------------------------------

struct BadPicture {
  const char* name;
  // Puts the bad thing at the path it is given: a file, a folder, a pipe or, for "missing",
  // nothing.
  std::function<void(const fs::path& file)> make;
  const char* says;
};

void TruncatedPng(const fs::path& file) {
  // Noise hardly compresses, so half the file length falls within the pixel data. Noise fills 24
  // bits, hence the opaque alpha added here.
  WriteRgbaPng(file, 64, 64, [](int x, int y) { return 0xFF000000u | Noise(x, y); });
  fs::resize_file(file, fs::file_size(file) / 2);
}

// A 1 x 1 PNG whose header says 30000 x 30000 pixels (its CRC mended).
void HugePng(const fs::path& file) {
  WriteRgbaPng(file, 1, 1, [](int, int) { return 0xFF000000u; });
  std::string bytes = FileBytes(file);
  // The eight signature bytes, the chunk's length and its name take up 16 bytes, so the width is
  // at 16 and the height at 20, high byte first. 30000 is 0x7530.
  for (int at : {16, 20}) bytes.replace(at, 4, std::string("\0\0\x75\x30", 4));
  const auto* header = reinterpret_cast<const Bytef*>(bytes.data() + 12);  // "IHDR" and its data
  // The checksum covers the chunk's name and its 13 bytes of data, 17 in all from offset 12, and
  // so is stored at 12 + 17 = 29. Left as it was, it would make the file a damaged one and the
  // size would not be what is tested.
  const uLong crc = crc32(0, header, 17);
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  WriteAll(file, bytes);
}

const BadPicture kBadPictures[] = {
    {"empty", [](const fs::path& file) { WriteAll(file, ""); }, "the file is empty"},
    {"truncated", TruncatedPng, "damaged or cut short"},
    {"random_bytes",
     [](const fs::path& file) {
       // A fixed seed, so the same 4096 bytes come out on each run.
       std::mt19937 random(7);
       std::string bytes(4096, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       WriteAll(file, bytes);
     },
     "not a JPEG or PNG picture"},
    {"empty_folder", [](const fs::path& file) { fs::create_directory(file); },
     "a folder without a PNG or JPEG picture"},
    {"fifo", [](const fs::path& file) { mkfifo(file.c_str(), 0600); }, "a pipe (FIFO)"},
    {"thirty_thousand_square", HugePng, "30000 x 30000"},
    {"missing", [](const fs::path&) {}, "No such file or directory"},
};

void PrintTo(const BadPicture& bad, std::ostream* out) {
  *out << bad.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test.
class BadPictureGiven : public PictureCommand, public testing::WithParamInterface<BadPicture> {};

TEST_P(BadPictureGiven, IsNamedAndChangesNothing) {
  const fs::path given = Given("given.png");
  GetParam().make(given);
  const auto before = CardFolderContents(card);
  const CardRun run = Picture({"vd-nopalum-fondfrigo.jpg", given.string()});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.errors;
  // The message has to name the path as the user gave it, whatever stands there.
  EXPECT_NE(run.errors.find(given.string()), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(GetParam().says), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("the card is as it was"), std::string::npos) << run.errors;
  EXPECT_TRUE(CardFolderContents(card) == before);
  // The folder for replaced files must not appear either, as nothing was replaced.
  EXPECT_FALSE(fs::exists(card / ".replaced"));
  // 300 MB. At four bytes a pixel, 30000 x 30000 would take 3.6 GB, so that row passes only if the
  // size is refused before the pixels are given room.
  EXPECT_LT(run.maxResidentKb, 300 * 1024) << "memory bounded";
}

INSTANTIATE_TEST_SUITE_P(Card, BadPictureGiven, testing::ValuesIn(kBadPictures), CaseName{});

TEST_F(PictureCommand, ADiskThatFillsUpLeavesTheCardAsItWas) {
  // Already the background's size, and noise, so that the coded result goes past the 20000 bytes
  // allowed below.
  WriteAll(Given("noise.jpg"), JpegOf(640, 480, Noise));
  const auto before = CardFolderContents(card);
  RunOptions options;
  options.fileSizeLimit = 20000;
  const CardRun run = Picture({"vd-nopalum-fondfrigo.jpg", Given("noise.jpg").string()}, options);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.errors;
  // Names the file of the card that could not be written, not the picture that was given.
  EXPECT_NE(run.errors.find("vd-nopalum-fondfrigo.jpg"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("File too large"), std::string::npos) << run.errors;
  EXPECT_TRUE(CardFolderContents(card) == before);
}

TEST_F(PictureCommand, CtrlCInTheMiddleLeavesTheCardAsItWas) {
  // Twelve million pixels of noise take long enough to decode for the polling in RunCard to catch
  // the file open.
  WriteAll(Given("photo.jpg"), JpegOf(4000, 3000, Noise));
  const auto before = CardFolderContents(card);
  RunOptions options;
  options.interruptWhenOpen = Given("photo.jpg");  // held open while it is read and decoded
  const CardRun run = Picture({"vd-nopalum-fondfrigo.jpg", Given("photo.jpg").string()}, options);
  EXPECT_EQ(run.signal, SIGINT) << run.out << run.errors;
  EXPECT_NE(run.errors.find("interrupted; the card is as it was"), std::string::npos) << run.errors;
  EXPECT_TRUE(CardFolderContents(card) == before);
}

TEST_F(PictureCommand, RestoreBringsTheReplacedFileBackAndASecondUndoesIt) {
  const std::string original = FileBytes(Artwork("bonanniv.jpg"));
  WriteAll(Given("photo.jpg"),
           JpegOf(800, 600, [](int x, int) { return x < 400 ? 0xFF8000u : 0x0080FFu; }));
  // The name is given without its extension here and with it in the restores below; both lead to
  // the same file.
  ASSERT_EQ(Picture({"bonanniv", Given("photo.jpg").string()}).exitCode, 0);
  const std::string made = FileBytes(Artwork("bonanniv.jpg"));
  // If the picture had come out the same as the original, the comparisons after the restores would
  // prove nothing.
  ASSERT_TRUE(made != original);

  const CardRun restore = RunCard({"restore", card.string(), "bonanniv.jpg"}, scratch.Dir());
  ASSERT_EQ(restore.exitCode, 0) << restore.errors;
  EXPECT_NE(restore.out.find("Artworks/bonanniv.jpg: brought back from .replaced/"),
            std::string::npos)
      << restore.out;
  EXPECT_TRUE(FileBytes(Artwork("bonanniv.jpg")) == original);
  // The first restore has to keep the file it pushes aside, or the second would have nothing to
  // bring back. The two together are an exchange and its undoing.
  ASSERT_EQ(RunCard({"restore", card.string(), "bonanniv.jpg"}, scratch.Dir()).exitCode, 0);
  EXPECT_TRUE(FileBytes(Artwork("bonanniv.jpg")) == made);

  // A sound this test never replaced: restore knows the name and the file it stands for, but finds
  // no copy and ends with 1.
  const CardRun nothingKept = RunCard({"restore", card.string(), "happybday"}, scratch.Dir());
  EXPECT_EQ(nothingKept.exitCode, 1);
  EXPECT_NE(nothingKept.errors.find("no kept copy of Sfx/happybday.mp3"), std::string::npos)
      << nothingKept.errors;
}

TEST_F(PictureCommand, RestoreOfASpriteBringsBackEveryFrameItsPictureReplaced) {
  std::map<std::string, std::string> original;
  // Taken before the command runs; the five names are those of the sprite's frames.
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "vd-nopalum-2ep-bla0" + std::to_string(i) + ".png";
    original[name] = FileBytes(Artwork(name));
  }
  WriteRgbaPng(Given("talk.png"), 50, 80, SoftDisc(25, 40, 20, 0x30A030));
  ASSERT_EQ(Picture({"vd-nopalum-2ep-bla", Given("talk.png").string()}).exitCode, 0);
  // Makes sure that a frame past the first was really replaced, so that the restore has something
  // to undo.
  EXPECT_TRUE(FileBytes(Artwork("vd-nopalum-2ep-bla03.png")) !=
              original["vd-nopalum-2ep-bla03.png"]);

  const CardRun restore = RunCard({"restore", card.string(), "vd-nopalum-2ep-bla"}, scratch.Dir());
  ASSERT_EQ(restore.exitCode, 0) << restore.errors;
  // One restore by the sprite's name has to bring back and report each of the five frames.
  for (const auto& [name, bytes] : original) {
    EXPECT_NE(restore.out.find("Artworks/" + name + ": brought back"), std::string::npos)
        << restore.out;
    EXPECT_TRUE(FileBytes(Artwork(name)) == bytes) << name;
  }
}

struct Mistake {
  const char* name;
  std::vector<std::string> words;  // after "picture CARD"
  int exitCode;
  const char* says;
};

// 2 stands for words the command cannot accept, such as an unknown name or a misplaced option; 1
// for a sound command line that gives more pictures than the target takes.
const Mistake kMistakes[] = {
    {"unknown_name", {"vd-nopalum-nothing.png", "x.png"}, 2, "no picture of the card is named"},
    {"a_sound", {"happybday", "x.png"}, 2, "no picture of the card is named happybday"},
    {"fit_for_a_keyed_picture",
     {"vd-nopalum-3ep-main.png", "x.png", "--fit", "whole"},
     2,
     "--fit and --bars are for a background"},
    {"bars_not_a_colour", {"bonanniv.jpg", "x.png", "--bars", "black"}, 2, "--bars takes a colour"},
    {"too_many_pictures",
     {"bonanniv.jpg", "x.png", "x.png"},
     1,
     "Artworks\\bonanniv.jpg is one picture; 2 were given"},
};

void PrintTo(const Mistake& mistake, std::ostream* out) {
  *out << mistake.name;
}

class PictureMistake : public PictureCommand, public testing::WithParamInterface<Mistake> {};

TEST_P(PictureMistake, IsToldAndChangesNothing) {
  const auto before = CardFolderContents(card);
  std::vector<std::string> words;
  for (const std::string& word : GetParam().words) {
    // The path is in the scratch folder, but no file is ever put there. The expected messages are
    // about the words, so the mistake has to be found before the picture is opened.
    words.push_back(word == "x.png" ? Given(word).string() : word);
  }
  const CardRun run = Picture(words);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_NE(run.errors.find(GetParam().says), std::string::npos) << run.errors;
  EXPECT_TRUE(CardFolderContents(card) == before);
}

INSTANTIATE_TEST_SUITE_P(Card, PictureMistake, testing::ValuesIn(kMistakes), CaseName{});

}  // namespace
}  // namespace nl::test
