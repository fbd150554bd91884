// ShowCaptions: the caption of each frame, switched by the C key, laid over the scaled picture.
#include "programs/captions/show_captions.h"

#include <system_error>
#include <variant>

#include "programs/captions/caption_language.h"
#include "programs/greeting/font_folders.h"

namespace nl::captions {

// Connects the caption files, fonts, timer and painter to the host that shows the picture. Open()
// gathers what is needed and returns null when there is nothing to show. After that FrameComing()
// settles the text for a frame, and Over() returns the band for that text at the scaled size.
// TakesKey() only flips on_, so a toggle shows from the next FrameComing().
std::unique_ptr<ShowCaptions> ShowCaptions::Open(const std::filesystem::path& cardDir,
                                                 std::string_view requested,
                                                 const char* languageEnv, const char* langEnv,
                                                 std::string& notice) {
  const auto none = [&] {
    // A notice is given only when a language was explicitly asked for; by default a card without
    // captions is passed over silently.
    if (!requested.empty() && requested != "off") notice = "the card has no captions";
    return nullptr;
  };
  std::error_code ignored;
  if (!std::filesystem::is_directory(cardDir / "Captions", ignored)) return none();
  auto fonts = greeting::FontSet::Open(greeting::CardFontFolders());
  if (auto* error = std::get_if<greeting::GreetingError>(&fonts)) {
    notice = "captions cannot be shown: " + error->message;
    return nullptr;
  }
  // This painter borrows the local fonts, so the measuring has to finish before they are moved
  // into the new object.
  CaptionPainter measure(std::get<greeting::FontSet>(fonts));
  CardCaptions captions = ReadCardCaptions(
      cardDir, [&measure](std::string_view text) { return measure.Problem(text); });
  if (captions.languages.empty()) return none();
  const std::vector<std::string> tags = captions.Tags();
  CaptionChoice choice = ChooseCaptionLanguage(requested, languageEnv, langEnv, tags);
  notice = choice.warning;
  const bool on = !choice.tag.empty();
  // With no language chosen, the first tag is loaded but switched off, so the toggle key still has
  // captions to show. The check for empty languages above makes front() valid.
  const std::string tag = on ? choice.tag : tags.front();
  return std::unique_ptr<ShowCaptions>(new ShowCaptions(
      std::move(std::get<greeting::FontSet>(fonts)), std::move(captions), tag, on));
}

ShowCaptions::ShowCaptions(greeting::FontSet fonts, CardCaptions captions, const std::string& tag,
                           bool on)
    : fonts_(std::move(fonts)),
      painter_(fonts_),
      captions_(std::move(captions)),
      language_(captions_.Language(tag)),
      on_(on) {}

void ShowCaptions::FrameComing() {
  timer_.FrameComing();
  const std::string_view text = on_ ? language_->Of(timer_.CurrentClip()) : std::string_view();
  // Compares address and length, not characters: two clips with identical words still count as a
  // change and raise serial_.
  if (text.data() == text_.data() && text.size() == text_.size()) return;
  text_ = text;
  ++serial_;
}

// The host shows a changed overlay while it waits: the span is logged then too.
void ShowCaptions::Waiting(std::uint32_t ms) {
  FrameComing();
  timer_.Waited(ms);
}

bool ShowCaptions::TakesKey(const host::InputEvent& event) {
  if (event.virtualKey != kToggleKey) return false;
  // Other events of the toggle key are consumed as well, but only a key-down switches.
  if (event.kind == host::InputKind::KeyDown) on_ = !on_;
  return true;
}

host::OverlayPicture ShowCaptions::Over(int scaledWidth, int scaledHeight) {
  if (text_.empty()) return {};
  const CaptionBand& band = painter_.Band(text_, scaledWidth, scaledHeight);
  if (band.width == 0) return {};
  // The pixels stay owned by painter_ and are replaced when a later Band() call redraws.
  return {band.pixels.data(), band.x, band.y, band.width, band.height};
}

}  // namespace nl::captions
