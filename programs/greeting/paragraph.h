// The first step of the layout: one text read into a paragraph whose every character knows its
// bidi level (FriBidi), its script (common characters take their neighbours') and the face of
// its role that draws it. RunsOf then cuts any range of it into runs of one level, script and
// face, ready to shape.
#pragma once

#include <hb.h>

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "programs/greeting/greeting_error.h"
#include "programs/greeting/utf8.h"

namespace nl::greeting {

struct Face;

struct Paragraph {
  CodePoints characters;
  std::vector<std::uint8_t> levels;  // even: left to right; odd: right to left
  std::vector<hb_script_t> scripts;
  std::vector<const Face*> faces;
  bool rightToLeft = false;  // the paragraph's own direction, from its first strong character
  std::size_t size() const { return characters.text.size(); }
};

// A piece of a paragraph drawn with one face in one direction: characters [begin, end).
struct Run {
  int begin = 0, end = 0;
  std::uint8_t level = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
  const Face* face = nullptr;
};

// The paragraph of a UTF-8 text, or why the text cannot be drawn: not UTF-8, a forbidden
// character, more than `characterLimit` characters, a character no face of `chain` covers.
std::variant<Paragraph, GreetingError> ReadParagraph(std::string_view utf8, TextKind kind,
                                                     int characterLimit,
                                                     std::span<const Face* const> chain);

// The runs of characters [begin, end) in logical order.
std::vector<Run> RunsOf(const Paragraph& paragraph, int begin, int end);

}  // namespace nl::greeting
