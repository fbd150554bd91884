// A card greeted by nopalum-card greet, played by nopalum-render to the end of its video: the
// last frame shows the greeting, the renderer's picture as the show draws it, and no longer the
// card's own last picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "programs/greeting/final_picture.h"
#include "programs/greeting/photo_loader.h"
#include "programs/media/png_writer.h"
#include "tests/programs/render/media_probe.h"
#include "tests/show/render_run.h"
#include "tests/support/scratch_folder.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

// The luma of a JPEG picture as a video frame holds it: decoded, written as a PNG, read back by
// the same decoder as the video.
std::vector<std::uint8_t> LumaOfPicture(const fs::path& jpeg, const fs::path& scratch) {
  auto decoded = greeting::LoadPhoto(jpeg.string());
  if (!std::holds_alternative<greeting::Photo>(decoded)) return {};
  const greeting::Photo& photo = std::get<greeting::Photo>(decoded);
  media::PngPicture png = media::SolidPng(photo.width, photo.height, 0);
  for (std::size_t i = 0; i < photo.pixels.size(); ++i) {
    png.values[i * 3] = photo.pixels[i] >> 16 & 0xFF;
    png.values[i * 3 + 1] = photo.pixels[i] >> 8 & 0xFF;
    png.values[i * 3 + 2] = photo.pixels[i] & 0xFF;
  }
  const fs::path file = scratch / (jpeg.stem().string() + ".png");
  if (!media::WritePngFile(file, png)) return {};
  std::vector<std::uint8_t> luma = DecodePictureYuv(file, 0);
  luma.resize(static_cast<std::size_t>(photo.width) * photo.height);
  return luma;
}

TEST(GreetedCard, ItsLastFrameShowsTheGreeting) {
  ScratchFolder scratch("nl-greeted");
  const fs::path card = scratch.Dir() / "card";
  fs::copy(fs::path(NL_SOURCE_DIR) / "card", card, fs::copy_options::recursive);
  const std::string greet =
      std::string(NL_CARD_PROGRAM) + " greet " + card.string() +
      " --to 'Ana María' --from Léa --message 'Plein de bonheur !' >/dev/null";
  ASSERT_EQ(std::system(greet.c_str()), 0);

  RenderRun run;
  run.card = card;
  const fs::path video = scratch.Dir() / "card.mp4";
  run.extraArgs = {"--video", video.string()};
  const RenderResult result = Render(run);
  ASSERT_EQ(result.exitCode, 0) << result.errors;

  const std::vector<TraceEvent> frames = EventsNamed(result.trace, "frame");
  ASSERT_FALSE(frames.empty());
  const long lastBlank = std::lround(frames.back().Int("ms") * 60.0 / 1000.0);
  std::vector<std::uint8_t> shown = DecodePictureYuv(video, lastBlank);
  const std::vector<std::uint8_t> greeted =
      LumaOfPicture(card / greeting::kFinalPicture, scratch.Dir());
  const std::vector<std::uint8_t> ungreeted =
      LumaOfPicture(fs::path(NL_SOURCE_DIR) / "card" / greeting::kFinalPicture, scratch.Dir());
  ASSERT_EQ(greeted.size(), 640u * 480u);
  ASSERT_GE(shown.size(), greeted.size());
  shown.resize(greeted.size());  // the luma plane
  const double toGreeted = Psnr(shown, greeted), toUngreeted = Psnr(shown, ungreeted);
  EXPECT_GE(toGreeted, 38.0) << "the last frame is not the greeted picture";
  EXPECT_LT(toUngreeted, toGreeted - 10) << "the greeting hardly shows: " << toUngreeted;
}

}  // namespace
}  // namespace nl::test
