// The sentences of the greeting's errors.
#include "programs/greeting/greeting_error.h"

#include "programs/greeting/utf8.h"

namespace nl::greeting {

// Turns the reasons a greeting cannot be drawn into GreetingError values, each carrying a finished
// sentence for a person. TextError is for trouble in one of the texts and has SentenceOf build the
// sentence, which takes the text's name from NameOf. FontError and PhotoError both go through
// FileError, which names a file instead of a text. Nothing here keeps state.
std::string_view NameOf(TextKind kind) {
  switch (kind) {
    case TextKind::kHeadline:
      return "headline";
    case TextKind::kRecipient:
      return "name";
    case TextKind::kMessage:
      return "message";
    case TextKind::kSender:
      return "sender's name";
  }
  return "text";
}

namespace {

// `character` is read only for the forbidden and uncovered reasons and `charactersOver` only for
// kTooLong, so the others may pass 0.
std::string SentenceOf(GreetingError::Reason reason, TextKind text, char32_t character,
                       int charactersOver) {
  const std::string the = "the " + std::string(NameOf(text));
  switch (reason) {
    case GreetingError::Reason::kInvalidUtf8:
      return the + " is not valid UTF-8 text";
    case GreetingError::Reason::kForbiddenCharacter:
      // An invisible character would leave a gap in the sentence, so only its code point name is
      // given.
      return the + " holds an invisible control character (" + CodePointName(character) +
             "), which a card cannot show";
    case GreetingError::Reason::kUncoveredCharacter:
      return the + " holds " + EncodeUtf8(character) + " (" + CodePointName(character) +
             "), which none of the card's fonts can draw";
    case GreetingError::Reason::kTooLong:
      return the + " is too long to fit on the card: about " + std::to_string(charactersOver) +
             (charactersOver == 1 ? " character" : " characters") + " too many";
    default:
      return the + " cannot be drawn";
  }
}

}  // namespace

GreetingError TextError(GreetingError::Reason reason, TextKind text, char32_t character,
                        int charactersOver) {
  GreetingError error;
  error.reason = reason;
  error.text = text;
  error.character = character;
  error.charactersOver = charactersOver;
  error.message = SentenceOf(reason, text, character, charactersOver);
  return error;
}

namespace {

// `text` and `character` keep their defaults and mean nothing here. `what` must bring its own
// trailing space: "font ", "a.ttf" and "is damaged" give "font a.ttf: is damaged".
GreetingError FileError(GreetingError::Reason reason, const char* what, const std::string& file,
                        const std::string& why) {
  GreetingError error;
  error.reason = reason;
  error.detail = file;
  error.message = what + file + ": " + why;
  return error;
}

}  // namespace

GreetingError FontError(GreetingError::Reason reason, const std::string& file,
                        const std::string& why) {
  return FileError(reason, "font ", file, why);
}

GreetingError PhotoError(GreetingError::Reason reason, const std::string& file,
                         const std::string& why) {
  return FileError(reason, "photo ", file, why);
}

}  // namespace nl::greeting
