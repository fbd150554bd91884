// The card's description (show/card_files.tsv, show/card_beats.tsv) against a run of the real
// show: the whole show of the default card, rendered once in virtual time by the whole_show
// scenario's fixture, read back through its trace. Every file the show opens, in order; how and
// where it draws each picture; which pictures take turns as one sprite; how each beat ends and
// which clip it plays. A change to the show or to the description that the other does not follow
// fails here.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "programs/card/card_description.h"
#include "tests/show/card_timing.h"
#include "tests/show/scenarios.h"
#include "tests/show/show_trace.h"
#include "tests/support/card_files.h"

namespace nl::test {
namespace {

using card::BeatEnd;
using card::CardBeat;

constexpr std::int64_t kFrameMs = 1000 / 60 + 1;
constexpr std::int64_t kColourKeyed = 1;  // DDBLTFAST_SRCCOLORKEY

// The described file of a path as the trace writes it (UTF-8), or null.
const CardFile* FileNamed(const std::string& utf8) {
  for (const CardFile& file : Card().files) {
    if (file.utf8 == utf8) return &file;
  }
  return nullptr;
}

// How the show drew one picture file into the composition buffer over the whole run.
struct DrawnPicture {
  std::set<std::string> ways;  // "stretched", "keyed", "unkeyed"
  std::int64_t furthestX = -100000, furthestY = -100000;
};

// A stretch of frames with one background, inside the frames of one cue.
struct Scene {
  std::size_t first = 0, end = 0;  // frame indexes, end excluded
};

class DescribedShow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const RenderResult result = ReadScenario(kWholeShow);
    events = result.trace;
    show = ReadShow(events);
  }

  // Picture files in the order their surfaces were filled, sounds in the order they were loaded;
  // each file once.
  static std::vector<std::string> FilesOpened() {
    std::vector<std::string> files;
    for (const TraceEvent& event : events) {
      const bool opens = event.name == "surface" || event.name == "audio";
      if (!opens || !event.Has("file")) continue;
      const std::string file = event.Str("file");
      if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    return files;
  }

  // By picture file (UTF-8): how and where the show drew it into the composition buffer (the
  // destination of the first stretched blit), where the source's top-left corner would be before
  // clipping.
  static std::map<std::string, DrawnPicture> PicturesDrawn() {
    std::map<std::int64_t, std::string> surfaceFiles;
    std::map<std::string, DrawnPicture> drawn;
    std::int64_t buffer = -1;
    for (const TraceEvent& event : events) {
      if (event.name == "surface" && event.Has("file")) {
        surfaceFiles[event.Int("id")] = event.Str("file");
      }
      if (event.name != "blt" && event.name != "bltfast") continue;
      if (buffer < 0 && event.name == "blt") buffer = event.Int("dst");
      const auto file = surfaceFiles.find(event.Int("src"));
      if (event.Int("dst") != buffer || file == surfaceFiles.end()) continue;
      DrawnPicture& picture = drawn[file->second];
      if (event.name == "blt") {
        picture.ways.insert("stretched");
        continue;
      }
      picture.ways.insert((event.Int("flags") & kColourKeyed) != 0 ? "keyed" : "unkeyed");
      const std::vector<std::int64_t> dst = event.Ints("dstRect"), src = event.Ints("srcRect");
      picture.furthestX = std::max(picture.furthestX, dst[0] - src[0]);
      picture.furthestY = std::max(picture.furthestY, dst[1] - src[1]);
    }
    return drawn;
  }

  // The frames cut where a cue starts and where the background changes.
  static std::vector<Scene> Scenes() {
    std::set<std::size_t> cuts = {0, show.frames.size()};
    for (const CuePlay& cue : show.cues) cuts.insert(cue.framesBefore);
    for (std::size_t i = 1; i < show.frames.size(); ++i) {
      if (show.frames[i].Background() != show.frames[i - 1].Background()) cuts.insert(i);
    }
    std::vector<Scene> scenes;
    for (auto cut = cuts.begin(); std::next(cut) != cuts.end(); ++cut) {
      if (*cut < *std::next(cut)) scenes.push_back({*cut, *std::next(cut)});
    }
    return scenes;
  }

  static std::int64_t SceneMs(const Scene& scene) {
    return show.frames[scene.end - 1].ms - show.frames[scene.first].ms + kFrameMs;
  }

  static inline std::vector<TraceEvent> events;
  static inline ShowTrace show;
};

TEST_F(DescribedShow, NamesEveryFileTheShowOpensInItsOrder) {
  std::vector<std::string> described;
  for (const CardFile& file : Card().files) described.push_back(file.utf8);
  EXPECT_EQ(FilesOpened(), described);
}

TEST_F(DescribedShow, SaysHowAndWhereEachPictureIsDrawn) {
  const std::map<std::string, DrawnPicture> drawn = PicturesDrawn();
  std::map<std::string, DrawnPicture> looks;  // the furthest of each look
  for (const CardFile& picture : Card().Pictures()) {
    SCOPED_TRACE(picture.utf8);
    const auto it = drawn.find(picture.utf8);
    ASSERT_NE(it, drawn.end()) << "never drawn";
    const char* way = picture.kind == FileKind::Background ? "stretched"
                      : picture.kind == FileKind::Keyed    ? "keyed"
                                                           : "unkeyed";
    EXPECT_EQ(it->second.ways, std::set<std::string>{way});
    EXPECT_EQ(picture.placed, picture.kind != FileKind::Background);
    if (!picture.placed) continue;
    DrawnPicture& look = looks[picture.look];
    look.furthestX = std::max(look.furthestX, it->second.furthestX);
    look.furthestY = std::max(look.furthestY, it->second.furthestY);
  }
  for (const CardFile& picture : Card().Pictures()) {
    if (!picture.placed) continue;
    EXPECT_EQ(picture.x, looks[picture.look].furthestX) << picture.utf8;
    EXPECT_EQ(picture.y, looks[picture.look].furthestY) << picture.utf8;
  }
}

// The lowest row of a keyed PNG of the default card that holds a drawn (not magenta) pixel.
int LowestDrawnRow(const CardFile& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string path = (CardDir() / picture.InFolder()).string();
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1;
  for (int y = static_cast<int>(image.height) - 1; y >= 0; --y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = &rgb[(y * image.width + x) * 3];
      if (pixel[0] != 0xFF || pixel[1] != 0 || pixel[2] != 0xFF) return y;
    }
  }
  return -1;
}

// Where each placed look is drawn in the frames that draw it: the background it lies on, the
// place it holds in most of them (more than half, or it keeps moving), and for a standing figure
// the row under its feet there, from the default card's frames.
TEST_F(DescribedShow, SaysWhatEachPlacedPictureLiesOnAndWhereItRests) {
  struct Seen {
    std::set<std::string> backgrounds;
    std::map<std::pair<std::int64_t, std::int64_t>, int> places;
    int frames = 0;
  };
  std::map<std::string, Seen> looks;
  for (const ShownFrame& frame : show.frames) {
    for (const Draw& draw : frame.draws) {
      const CardFile* file = FileNamed(draw.file);
      if (draw.stretched || file == nullptr) continue;
      Seen& seen = looks[file->look];
      seen.backgrounds.insert(FileNamed(frame.Background())->path);
      ++seen.places[{draw.x, draw.y}];
      ++seen.frames;
    }
  }
  for (const CardFile& picture : Card().Pictures()) {
    if (!picture.placed) continue;
    SCOPED_TRACE(picture.utf8);
    const Seen& seen = looks[picture.look];
    EXPECT_EQ(seen.backgrounds, std::set<std::string>{picture.over});
    const auto most =
        std::max_element(seen.places.begin(), seen.places.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(most, seen.places.end());
    const bool rests = 2 * most->second > seen.frames;
    EXPECT_EQ(picture.rests, rests);
    if (rests) {
      EXPECT_EQ(picture.restX, most->first.first);
      EXPECT_EQ(picture.restY, most->first.second);
    }
    if (picture.ground >= 0) {
      int lowest = -1;
      for (const CardFile& frame : Card().Pictures()) {
        if (frame.look == picture.look) lowest = std::max(lowest, LowestDrawnRow(frame));
      }
      EXPECT_EQ(picture.ground, picture.restY + lowest + 1);
    }
  }
}

// A sprite's frames take turns in one place: what a frame draws at the same step of its draw
// list as the frame before, in the same scene, is a picture of the same look.
TEST_F(DescribedShow, GivesTheFramesOfOneSpriteOneLook) {
  int turns = 0;
  for (const Scene& scene : Scenes()) {
    for (std::size_t i = scene.first + 1; i < scene.end; ++i) {
      const std::vector<Draw>& before = show.frames[i - 1].draws;
      const std::vector<Draw>& now = show.frames[i].draws;
      if (before.size() != now.size()) continue;  // a sprite wholly off the screen is not drawn
      for (std::size_t step = 0; step < now.size(); ++step) {
        if (now[step].file == before[step].file || now[step].file.empty()) continue;
        const CardFile* was = FileNamed(before[step].file);
        const CardFile* is = FileNamed(now[step].file);
        ASSERT_TRUE(was != nullptr && is != nullptr) << now[step].file;
        EXPECT_EQ(was->look, is->look) << before[step].file << " then " << now[step].file;
        ++turns;
      }
    }
  }
  EXPECT_GT(turns, 0);
}

// The scenes of the run, taken in order: each beat that shows frames is one scene, and it starts
// with its clip when it has one; a beat that shows none plays its clip between two scenes, or
// holds the time between them.
TEST_F(DescribedShow, EndsEachBeatAsDescribedAndPlaysItsClip) {
  std::vector<std::string> clips;
  for (const CardBeat& beat : Card().beats) {
    if (!beat.clip.empty()) clips.push_back(Card().File(beat.clip)->utf8);
  }
  std::vector<std::string> played;
  for (const CuePlay& cue : show.cues) played.push_back(cue.file);
  ASSERT_EQ(played, clips);

  const std::vector<Scene> scenes = Scenes();
  std::size_t next = 0, cue = 0;
  for (const CardBeat& beat : Card().beats) {
    SCOPED_TRACE("beat " + std::to_string(beat.number));
    const std::size_t framesBefore = next == 0 ? 0 : scenes[next - 1].end;
    if (!beat.clip.empty()) {
      EXPECT_EQ(show.cues[cue++].framesBefore, framesBefore);
    }
    if (!beat.shows) {
      const bool between = next > 0 && next < scenes.size();
      ASSERT_TRUE(between);
      const std::int64_t held =
          show.frames[scenes[next].first].ms - show.frames[framesBefore - 1].ms;
      if (beat.ends == BeatEnd::Clock) {
        EXPECT_GE(held, beat.length);
      }
      continue;
    }
    ASSERT_LT(next, scenes.size()) << "no scene left";
    const Scene& scene = scenes[next++];
    switch (beat.ends) {
      case BeatEnd::Frames:
        EXPECT_EQ(scene.end - scene.first, static_cast<std::size_t>(beat.length));
        break;
      case BeatEnd::Clock:
        EXPECT_NEAR(SceneMs(scene), beat.length, kFrameMs);
        break;
      case BeatEnd::Clip:
        EXPECT_NEAR(SceneMs(scene), ClipMs(CardDir() / Card().File(beat.clip)->InFolder()),
                    2 * kFrameMs);
        break;
      case BeatEnd::Never:
        EXPECT_EQ(scene.end, show.frames.size()) << "a scene after the last beat";
        EXPECT_EQ(show.exitCode, 0);
        break;
    }
  }
  EXPECT_EQ(next, scenes.size()) << "scenes that no beat accounts for";
}

}  // namespace
}  // namespace nl::test
