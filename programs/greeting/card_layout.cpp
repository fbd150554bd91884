// The layout table of the card's final picture. The cake and balloons are where the card's
// generator draws them on the background (the birthday scene); the text column is the sky above.
#include "programs/greeting/card_layout.h"

namespace nl::greeting {

namespace {

constexpr std::uint32_t kWhite = 0xFFFBF0;
constexpr std::uint32_t kYellow = 0xFACE54;
constexpr std::uint32_t kOutline = 0x3A2418;

// Each balloon with its string down to the bottom edge, and the cake from its candle flames to
// its plate.
constexpr Box kKeepOut[] = {
    {20, 330, 92, 480},    // blue balloon
    {110, 354, 182, 480},  // red balloon
    {188, 318, 452, 480},  // cake
    {464, 358, 536, 480},  // yellow balloon
    {548, 324, 620, 480},  // green balloon
};

constexpr TextStyle kTexts[] = {
    {TextKind::kHeadline, FontRole::kDisplay, 100, 28, 2, LinePolicy::kEither, Alignment::kCentre,
     kWhite, kYellow, kOutline, 0.05f, 0.0f, 100, ""},
    {TextKind::kRecipient, FontRole::kDisplay, 92, 28, 2, LinePolicy::kShrinkThenBreak,
     Alignment::kCentre, kYellow, kYellow, kOutline, 0.05f, 0.0f, 100, ""},
    {TextKind::kMessage, FontRole::kText, 26, 14, 7, LinePolicy::kBreakThenShrink,
     Alignment::kCentre, kOutline, kOutline, 0, 0, 0.1f, kMessageLimit, ""},
    {TextKind::kSender, FontRole::kText, 28, 14, 1, LinePolicy::kShrinkThenBreak, Alignment::kEnd,
     kOutline, kOutline, 0, 0, 0.1f, 100, "\u2014 "},
};

constexpr const char* kDisplayFonts[] = {
    "Comfortaa-Bold.ttf",      "NotoSans-Bold.ttf",           "NotoSansArabic-Bold.ttf",
    "NotoSansHebrew-Bold.ttf", "NotoSansDevanagari-Bold.ttf", "NotoSansThai-Bold.ttf",
};
constexpr const char* kTextFonts[] = {
    "Comfortaa-Bold.ttf",         "NotoSans-Regular.ttf",           "NotoSansArabic-Regular.ttf",
    "NotoSansHebrew-Regular.ttf", "NotoSansDevanagari-Regular.ttf", "NotoSansThai-Regular.ttf",
};
// A portrait frame (about 3:4 inside its border) at the right of the sky, the texts to its left.
constexpr PhotoFrameStyle kPhotoFrame = {{436, 30, 616, 270}, 6, 14, kWhite};
constexpr CardLayout kCard = {
    {16, 8, 624, 316}, kKeepOut,          kTexts, 6, {kDisplayFonts, kTextFonts},
    kPhotoFrame,       {16, 8, 424, 316},
};

}  // namespace

const CardLayout& TheCardLayout() {
  return kCard;
}

const TextStyle& StyleOf(TextKind kind) {
  return kTexts[static_cast<int>(kind)];
}

}  // namespace nl::greeting
