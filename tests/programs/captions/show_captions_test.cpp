// The captions as nopalum shows them, on the headless host: the caption of the clip that sounds,
// the C key that switches them off and on (kept from the show), and nothing once the clip ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "programs/captions/show_captions.h"
#include "tests/support/audio_fixture.h"

namespace nl::captions {
namespace {

constexpr const char* kFirstFrench = "Le garçon : Bonjour ! Il y a quelqu'un dans ce frigo ?";

host::InputEvent Key(host::InputKind kind, std::uint32_t virtualKey) {
  host::InputEvent event;
  event.kind = kind;
  event.virtualKey = virtualKey;
  return event;
}

TEST(ShowCaptions, ShowTheSoundingClipsCaptionUntilCSwitchesThemOffOrTheClipEnds) {
  host::HeadlessHost host;
  test::LibraryOn library(host);
  std::string notice;
  std::unique_ptr<ShowCaptions> captions =
      ShowCaptions::Open(NL_SOURCE_DIR "/card", "", nullptr, "fr_FR.UTF-8", notice);
  ASSERT_TRUE(captions) << notice;
  EXPECT_EQ(captions->Language(), "fr");
  const std::vector<std::uint32_t> picture(640 * 480, 0);
  auto frame = [&] {
    captions->FrameComing();
    host.Present(picture.data(), 640, 480, 640 * 4);
    captions->FramePresented(host.NowMs());
  };
  frame();
  EXPECT_EQ(captions->Text(), "");
  EXPECT_EQ(captions->Over(1280, 960).argb, nullptr);

  const HSTREAM clip = test::OpenStream("tone_44100_stereo.mp3");  // half a second
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  captions->StreamPlayed(clip, true);
  const std::uint64_t serial = captions->Serial();
  frame();
  EXPECT_EQ(captions->Text(), kFirstFrench);
  EXPECT_NE(captions->Serial(), serial);
  const host::OverlayPicture band = captions->Over(1280, 960);
  ASSERT_NE(band.argb, nullptr);
  EXPECT_EQ(band.width, 1280);
  EXPECT_GT(band.y, 960 / 2);

  EXPECT_TRUE(captions->TakesKey(Key(host::InputKind::KeyDown, ShowCaptions::kToggleKey)));
  EXPECT_TRUE(captions->TakesKey(Key(host::InputKind::KeyUp, ShowCaptions::kToggleKey)));
  EXPECT_FALSE(captions->TakesKey(Key(host::InputKind::KeyDown, 0x1B)));  // Escape: the show's
  frame();
  EXPECT_EQ(captions->Text(), "");
  EXPECT_EQ(captions->Over(1280, 960).argb, nullptr);
  captions->TakesKey(Key(host::InputKind::KeyDown, ShowCaptions::kToggleKey));
  frame();
  EXPECT_EQ(captions->Text(), kFirstFrench);

  for (int i = 0; i < 40; ++i) frame();  // two thirds of a second
  EXPECT_EQ(captions->Text(), "");
}

TEST(ShowCaptions, ACardWithoutCaptionsOrALanguageItLacks) {
  std::string notice;
  EXPECT_FALSE(ShowCaptions::Open(NL_SOURCE_DIR "/show", "", nullptr, "fr", notice));
  EXPECT_EQ(notice, "");
  EXPECT_FALSE(ShowCaptions::Open(NL_SOURCE_DIR "/show", "fr", nullptr, nullptr, notice));
  EXPECT_EQ(notice, "the card has no captions");
  std::unique_ptr<ShowCaptions> captions =
      ShowCaptions::Open(NL_SOURCE_DIR "/card", "de", nullptr, "fr", notice);
  ASSERT_TRUE(captions);
  EXPECT_FALSE(captions->On());
  EXPECT_EQ(captions->Language(), "en");  // the card's first, for the C key
  EXPECT_NE(notice.find("no captions in \"de\" (it has: en, fr)"), std::string::npos) << notice;
}

}  // namespace
}  // namespace nl::captions
