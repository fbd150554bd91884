// What can go wrong when a greeting is drawn, said so that a person knows which text to change.
#pragma once

#include <string>
#include <string_view>

namespace nl::greeting {

// The four texts of a greeting, in the order they stand on the picture.
enum class TextKind { kHeadline, kRecipient, kMessage, kSender };
constexpr int kTextKinds = 4;

// "headline", "name", "message", "sender's name": how a message names the text.
std::string_view NameOf(TextKind kind);

struct GreetingError {
  enum class Reason {
    kFontMissing,         // a font file is in none of the fonts folders (`detail` names it)
    kFontUnreadable,      // a font file that FreeType or HarfBuzz cannot read
    kBadBackground,       // the background is not 640 x 480
    kInvalidUtf8,         // `text` is not UTF-8
    kForbiddenCharacter,  // a control or bidi override character in `text` (`character`)
    kUncoveredCharacter,  // no bundled font draws `character` of `text`
    kTooLong,             // `text` does not fit even at its smallest size
    kPhotoUnreadable,     // the photo is no picture file, or a damaged one (`detail` names it)
    kPhotoTooLarge,       // the photo has more than kPhotoPixelLimit pixels (`detail` names it)
  };
  Reason reason = Reason::kTooLong;
  TextKind text = TextKind::kHeadline;
  char32_t character = 0;  // kForbiddenCharacter, kUncoveredCharacter
  int charactersOver = 0;  // kTooLong: about how many characters to take away
  std::string detail;      // the file, for the font and photo reasons
  std::string message;  // one sentence for a person, e.g. "the message holds 🎂 (U+1F382), ..."
};

GreetingError TextError(GreetingError::Reason reason, TextKind text, char32_t character,
                        int charactersOver);
GreetingError FontError(GreetingError::Reason reason, const std::string& file,
                        const std::string& why);
GreetingError PhotoError(GreetingError::Reason reason, const std::string& file,
                         const std::string& why);

}  // namespace nl::greeting
