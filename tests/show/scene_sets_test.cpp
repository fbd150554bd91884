// The four scene sets loaded from a small card of generated pictures: what each set holds, what
// the unload operations release, and how a missing picture ends the load.
#include "show/scene_sets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/error.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "programs/media/jpeg_writer.h"
#include "programs/media/png_writer.h"
#include "tests/support/case_name.h"

namespace {
namespace fs = std::filesystem;

// Loads the real scene sets through a headless host, from a temporary card of solid-colour
// pictures, and inspects the global sprites and bitmaps they fill. The fixture writes the card and
// makes it the current folder before each test, then unloads and deletes it afterwards. The tests
// check the loaded shapes, the release of what the show leaves behind, and loads cut short by a
// missing picture. Since the sets live in globals, each test depends on the one before having
// unloaded them.
constexpr unsigned kMagenta = 0x00FF00FF;

const char* const kJpegs[] = {"vd-nopalum-1erp-fond.jpg", "vd-nopalum-fondfrigo.jpg",
                              "vd-nopalum-3ep-fond.jpg", "vd-nopalum-5ep-lum.jpg"};

std::vector<std::string> PngNames() {
  std::vector<std::string> names = {"vd-nopalum-2ep-base.png", "vd-nopalum-3ep-main.png",
                                    "vd-nopalum-4ep-Main.PNG"};
  // Pads to two digits, so 3 becomes "03".
  auto numbered = [&names](const char* stem, int first, int last) {
    for (int i = first; i <= last; ++i) {
      names.push_back(std::string(stem) + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
    }
  };
  numbered("vd-nopalum-1erp-", 1, 7);
  numbered("vd-nopalum-2ep-marche", 1, 2);
  // There is no marche03: the walk has five frames but four pictures of its own, and the standing
  // picture, vd-nopalum-2ep-base.png, fills slot 2.
  numbered("vd-nopalum-2ep-marche", 4, 5);
  numbered("vd-nopalum-2ep-bla", 1, 5);
  numbered("vd-nopalum-2ep-yeuxrk", 1, 7);
  numbered("vd-nopalum-2ep-brr", 1, 5);
  return names;
}

class SceneSets : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so the host outlives the tests that use the installed pointer; gtest calls this
    // function again for the MissingPicture suite, which reuses the same host.
    static nl::host::HeadlessHost host;
    nl::runtime::InstallHost(&host);
    display = new QN_CDisplay;
    display->Init(640, 480, 32, QN_FULLSCREEN, "Nopa Lum!", 10);
  }

  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so after the call the string holds the real
    // folder name.
    std::string pattern = (fs::temp_directory_path() / "nl-scenes-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    card_ = pattern;
    fs::create_directory(card_ / "Artworks");
    // The JPEGs are 64 wide and the PNGs 20, which lets a test tell from a bitmap's width which
    // kind was loaded.
    for (const char* name : kJpegs)
      ASSERT_TRUE(nl::media::WriteSolidJpeg(card_ / "Artworks" / name, 64, 48, 0x336699));
    for (const std::string& name : PngNames()) {
      ASSERT_TRUE(nl::media::WritePngFile(card_ / "Artworks" / name,
                                          nl::media::SolidPng(20, 30, 0xFF00FF)));
    }
    previous_ = fs::current_path();
    // The scene sets name their pictures relative to the current folder, as in
    // "Artworks\vd-nopalum-3ep-main.png", so loading works only from inside the card.
    fs::current_path(card_);
  }

  void TearDown() override {
    // Also runs after a load that threw, and so releases whatever a partial load left in the
    // globals.
    UnloadAll();
    // Steps out of the card before it is deleted, so that the process is not left in a folder that
    // no longer exists.
    fs::current_path(previous_);
    fs::remove_all(card_);
  }

  // The order matters to MissingPicture: a set that throws keeps the later ones from loading,
  // while the earlier ones stay held.
  static void LoadAll() {
    LoadSceneSet1();
    LoadSceneSet2();
    LoadSceneSet3();
    LoadSceneSet4();
  }

  static void UnloadAll() {
    UnloadSceneSet1();
    UnloadSceneSet2();
    UnloadSceneSet3();
    UnloadSceneSet4();
  }

  void RemovePicture(const std::string& name) {
    // Fails on a name that is not on the card, so a misspelt case can't pass as a missing picture.
    ASSERT_TRUE(fs::remove(card_ / "Artworks" / name));
  }

  static inline QN_CDisplay* display = nullptr;
  fs::path card_;
  fs::path previous_;
};

struct SpriteShape {
  const char* name;
  // The address of the global, not its value, so the sprite is looked up when the shape is
  // checked.
  QN_CSprite** sprite;
  // Indices into the sprite's frames, in playing order; a frame may appear more than once.
  std::vector<DWORD> sequence;
  DWORD frames;
  bool keyed;
  DWORD frameDelay;
};

TEST_F(SceneSets, EachSpriteHasTheFramesStepsKeyAndDelayTheShowDrawsWith) {
  LoadAll();
  // walkSprite plays 0 to 4 and back through 3, 2, 1: eight steps from five frames, with no frame
  // doubled where the loop restarts. brrSprite repeats frame 4 at the turn, which makes nine
  // steps.
  const SpriteShape shapes[] = {
      {"part1Sprite", &part1Sprite, {0, 1, 2, 3, 4, 5, 6}, 7, true, 100},
      {"walkSprite", &walkSprite, {0, 1, 2, 3, 4, 3, 2, 1}, 5, true, 100},
      {"talkSprite", &talkSprite, {0, 1, 2, 3, 4, 5}, 6, true, 100},
      {"eyesSprite", &eyesSprite, {1, 5, 2, 6, 4, 3, 0}, 7, false, 250},
      {"brrSprite", &brrSprite, {0, 1, 2, 3, 4, 4, 3, 2, 1}, 5, true, 100},
  };
  for (const SpriteShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    QN_CSprite* sprite = *shape.sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->frameCount, shape.frames);
    // Must stop the test on a mismatch, before seqLength is used to copy the sequence.
    ASSERT_EQ(sprite->seqLength, shape.sequence.size());
    EXPECT_EQ(std::vector<DWORD>(sprite->sequence, sprite->sequence + sprite->seqLength),
              shape.sequence);
    for (DWORD slot = 0; slot < sprite->frameCount; ++slot)
      EXPECT_NE(sprite->frames[slot], nullptr);
    // An unkeyed sprite is expected to have a key of 0.
    EXPECT_EQ(sprite->colorKey.dwColorSpaceLowValue, shape.keyed ? kMagenta : 0u);
    EXPECT_EQ(sprite->frameDelay, shape.frameDelay);
    EXPECT_EQ(sprite->seqPos, 0u);
  }
}

TEST_F(SceneSets, OverlaysAreKeyedBackgroundsAreNotAndTheStandingPictureIsLoadedThreeTimes) {
  LoadAll();
  // Holds the bitmap pointers by value, so the table has to be built after LoadAll.
  struct BitmapShape {
    const char* name;
    QN_CBitmap* bitmap;
    LONG width;
    bool keyed;
  } const shapes[] = {
      {"part1Background", part1Background, 64, false},
      {"fridgeBackground", fridgeBackground, 64, false},
      {"baseBitmap", baseBitmap, 20, true},
      {"part3Background", part3Background, 64, false},
      {"part3Overlay", part3Overlay, 20, true},
      {"part4Overlay", part4Overlay, 20, true},
      {"part5Background", part5Background, 64, false},
  };
  for (const BitmapShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    ASSERT_NE(shape.bitmap, nullptr);
    EXPECT_NE(shape.bitmap->surface, nullptr);
    EXPECT_EQ(shape.bitmap->srcRect.right, shape.width);
    EXPECT_EQ(shape.bitmap->colorKey.dwColorSpaceLowValue, shape.keyed ? kMagenta : 0u);
  }
  // The three uses of the standing picture must be separate surfaces: each owner releases its own,
  // and a shared one would be released more than once.
  EXPECT_NE(walkSprite->frames[2], talkSprite->frames[5]);
  EXPECT_NE(walkSprite->frames[2], baseBitmap->surface);
  EXPECT_NE(talkSprite->frames[5], baseBitmap->surface);
}

TEST_F(SceneSets, UnloadReleasesWhatTheShowLeftAndASecondUnloadReleasesNothing) {
  LoadAll();
  // What the show script releases once it has drawn it for the last time.
  ReleaseBitmap(part1Background);
  // These calls leave fridgeBackground and the five sprites for the unload to release.
  ReleaseBitmap(baseBitmap);
  ReleaseBitmap(part3Background);
  ReleaseBitmap(part3Overlay);
  ReleaseBitmap(part4Overlay);
  ReleaseBitmap(part5Background);
  UnloadAll();
  UnloadAll();  // a double delete or a leak shows under the sanitizers
  // The cast to void* lets sprites and a bitmap share one list, read only after both unloads.
  for (void* left : {static_cast<void*>(part1Sprite), static_cast<void*>(walkSprite),
                     static_cast<void*>(talkSprite), static_cast<void*>(eyesSprite),
                     static_cast<void*>(brrSprite), static_cast<void*>(fridgeBackground)}) {
    EXPECT_EQ(left, nullptr);
  }
}

// A picture that is missing ends the load with a message naming it; what was created so far,
// the object being loaded included, is held by its reference so that the unload releases it.
struct MissingCase {
  const char* picture;
  const char* message;  // null: the JPEG loader's own message
  // Address of a global that must be non-null after the failed load; null when the case has no
  // bitmap to check.
  QN_CBitmap** heldBitmap;
  QN_CSprite** heldSprite;
};

// gtest finds this by argument lookup and prints the picture's name for a failing case instead of
// raw bytes.
void PrintTo(const MissingCase& c, std::ostream* out) {
  *out << c.picture;
}

// WithParamInterface adds only the parameter, because SceneSets already brings in testing::Test;
// TestWithParam would add a second copy of that base.
class MissingPicture : public SceneSets, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPicture, EndsTheLoadNamingItAndLeavesEverythingReleasable) {
  const MissingCase& c = GetParam();
  RemovePicture(c.picture);
  std::string message;
  try {
    LoadAll();
    ADD_FAILURE() << "the load went through";
  } catch (QN_Error& error) {
    // Kept outside the try block, so the checks below can use it once the error object is gone.
    message = error.message;
  }
  // The only check on the text for the JPEG cases, whose expected message is null.
  EXPECT_FALSE(message.empty());
  if (c.message != nullptr) {
    EXPECT_EQ(message, c.message);
  }
  if (c.heldBitmap != nullptr) {
    EXPECT_NE(*c.heldBitmap, nullptr);
  }
  if (c.heldSprite != nullptr) {
    EXPECT_NE(*c.heldSprite, nullptr);
  }
}

// With vd-nopalum-4ep-Main.PNG missing, part4Overlay is the object being loaded and brrSprite one
// finished earlier; both must still be held. The standing picture's case checks walkSprite, whose
// load is the first to need it.
INSTANTIATE_TEST_SUITE_P(
    SceneSets, MissingPicture,
    testing::Values(
        MissingCase{"vd-nopalum-2ep-bla03.png", "Unable to load Artworks\\vd-nopalum-2ep-bla03.png",
                    nullptr, &talkSprite},
        MissingCase{"vd-nopalum-2ep-base.png", "Unable to load Artworks\\vd-nopalum-2ep-base.png",
                    nullptr, &walkSprite},
        MissingCase{"vd-nopalum-3ep-main.png", "Unable to load Artworks\\vd-nopalum-3ep-main.png",
                    &part3Overlay, nullptr},
        MissingCase{"vd-nopalum-4ep-Main.PNG", "Unable to load Artworks\\vd-nopalum-4ep-Main.PNG",
                    &part4Overlay, &brrSprite},
        MissingCase{"vd-nopalum-fondfrigo.jpg", nullptr, &fridgeBackground, &part1Sprite},
        MissingCase{"vd-nopalum-5ep-lum.jpg", nullptr, &part5Background, &brrSprite}),
    nl::test::CaseName{});

}  // namespace
