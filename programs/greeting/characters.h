// What the layout needs to know of a character beyond its glyph: whether a card may hold it,
// whether it draws nothing, whether it belongs to the character before it, and where a line may
// break around it. Unicode properties come from HarfBuzz's tables.
#pragma once

#include <hb.h>

namespace nl::greeting {

// Control characters, and the bidi embeddings, overrides and isolates, which could reorder the
// visible text behind a reader's back.
bool IsForbidden(char32_t character);

// Characters that draw nothing and need no font: joiners, direction marks, variation selectors,
// the soft hyphen.
bool IsDefaultIgnorable(char32_t character);

// Marks and joiners, which stay in the cluster of the character before them.
bool ExtendsCluster(char32_t character);

// Viramas, after which the next consonant joins a conjunct.
bool JoinsNextConsonant(char32_t character);

// A space a line may break after (the no-break spaces are not).
bool IsBreakingSpace(char32_t character);

// Scripts written without spaces between words, broken between clusters.
bool IsWrittenWithoutSpaces(hb_script_t script);

// Thai characters that no line may start with (following vowels, the repetition mark) or end
// with (leading vowels).
bool CannotStartThaiLine(char32_t character);
bool CannotEndThaiLine(char32_t character);

hb_script_t ScriptOf(char32_t character);

}  // namespace nl::greeting
