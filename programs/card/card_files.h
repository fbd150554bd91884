// The 56 files of a card, by the paths the show opens them with (Windows paths relative to the
// card's folder; the c-cedilla of one clip is the Windows-1252 byte 0xE7), and what the show does
// with each: how a picture is drawn and where at its furthest, which sprite shows which frames,
// and which beat waits for which clip.
#pragma once

namespace nl::card {

// How the show draws a picture.
enum class Keying {
  Opaque,   // a background, stretched over the whole screen
  Keyed,    // magenta pixels are transparent
  Unkeyed,  // a sprite drawn without key: every pixel shows
};

struct CardPicture {
  const char* path;
  Keying keying;
  // Pictures of one look share a size; null for a single picture. The walk, the talk and the
  // shivering share the standing picture, so they are one look.
  const char* look;
  bool staged;  // drawn unscaled at (x, y) at its furthest; false when not checked there
  int x, y;
};

inline constexpr int kScreenWidth = 640, kScreenHeight = 480;

// Every picture must be there and decode: a missing one stops the show with an error box
// ("Couldn't open JPEG-File!", "Unable to load ...").
inline constexpr CardPicture kCardPictures[] = {
    {"Artworks\\vd-nopalum-1erp-fond.jpg", Keying::Opaque, nullptr, false, 0, 0},
    {"Artworks\\vd-nopalum-fondfrigo.jpg", Keying::Opaque, nullptr, false, 0, 0},
    {"Artworks\\vd-nopalum-3ep-fond.jpg", Keying::Opaque, nullptr, false, 0, 0},
    {"Artworks\\vd-nopalum-5ep-lum.jpg", Keying::Opaque, nullptr, false, 0, 0},
    {"Artworks\\vd-nopalum-nopalumslogan.jpg", Keying::Opaque, nullptr, false, 0, 0},
    {"Artworks\\bonanniv.jpg", Keying::Opaque, nullptr, false, 0, 0},
    {"Artworks\\vd-nopalum-1erp-01.png", Keying::Keyed, "intro", true, 0, 0},
    {"Artworks\\vd-nopalum-1erp-02.png", Keying::Keyed, "intro", true, 0, 0},
    {"Artworks\\vd-nopalum-1erp-03.png", Keying::Keyed, "intro", true, 0, 0},
    {"Artworks\\vd-nopalum-1erp-04.png", Keying::Keyed, "intro", true, 0, 0},
    {"Artworks\\vd-nopalum-1erp-05.png", Keying::Keyed, "intro", true, 0, 0},
    {"Artworks\\vd-nopalum-1erp-06.png", Keying::Keyed, "intro", true, 0, 0},
    {"Artworks\\vd-nopalum-1erp-07.png", Keying::Keyed, "intro", true, 0, 0},
    {"Artworks\\vd-nopalum-2ep-base.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-marche01.png", Keying::Keyed, "visitor", true, 151, 330},
    {"Artworks\\vd-nopalum-2ep-marche02.png", Keying::Keyed, "visitor", true, 151, 330},
    {"Artworks\\vd-nopalum-2ep-marche04.png", Keying::Keyed, "visitor", true, 151, 330},
    {"Artworks\\vd-nopalum-2ep-marche05.png", Keying::Keyed, "visitor", true, 151, 330},
    {"Artworks\\vd-nopalum-2ep-bla01.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-bla02.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-bla03.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-bla04.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-bla05.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-brr01.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-brr02.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-brr03.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-brr04.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-brr05.png", Keying::Keyed, "visitor", true, 150, 330},
    {"Artworks\\vd-nopalum-2ep-yeuxrk01.png", Keying::Unkeyed, "eyes", true, 330, 152},
    {"Artworks\\vd-nopalum-2ep-yeuxrk02.png", Keying::Unkeyed, "eyes", true, 330, 152},
    {"Artworks\\vd-nopalum-2ep-yeuxrk03.png", Keying::Unkeyed, "eyes", true, 330, 152},
    {"Artworks\\vd-nopalum-2ep-yeuxrk04.png", Keying::Unkeyed, "eyes", true, 330, 152},
    {"Artworks\\vd-nopalum-2ep-yeuxrk05.png", Keying::Unkeyed, "eyes", true, 330, 152},
    {"Artworks\\vd-nopalum-2ep-yeuxrk06.png", Keying::Unkeyed, "eyes", true, 330, 152},
    {"Artworks\\vd-nopalum-2ep-yeuxrk07.png", Keying::Unkeyed, "eyes", true, 330, 152},
    {"Artworks\\vd-nopalum-3ep-main.png", Keying::Keyed, nullptr, true, 49, 49},
    {"Artworks\\vd-nopalum-4ep-Main.PNG", Keying::Keyed, nullptr, true, 341, 341},
};

// The kitchen, under the unkeyed eyes (drawn at their rows' x and y).
inline constexpr const char* kKitchen = "Artworks\\vd-nopalum-fondfrigo.jpg";

// The one clip whose name is not ASCII: as the show opens it (the Windows-1252 c-cedilla, \347)
// and as the trace writes it (UTF-8).
inline constexpr const char* kCedillaClip = "Sfx\\12rk-ou\347a.mp3";
inline constexpr const char* kCedillaClipUtf8 = "Sfx\\12rk-ou\303\247a.mp3";
// Without its folder, as the sound bank names it.
inline constexpr const char* kCedillaClipName = kCedillaClip + 4;
inline constexpr const char* kCedillaClipNameUtf8 = kCedillaClipUtf8 + 4;

// The voices in the order the show plays them, 01 to 17.
inline constexpr const char* kCardVoices[] = {
    "Sfx\\01tl-Bonjour.mp3",    "Sfx\\02rk-Bonjour.mp3",     "Sfx\\03tl-tumdonnes.mp3",
    "Sfx\\04rk-1peutrop.mp3",   "Sfx\\05tl-habitude.mp3",    "Sfx\\06rk-tiens.mp3",
    "Sfx\\07tl-aaaaah.mp3",     "Sfx\\08tl-glups.mp3",       "Sfx\\09tl-ablublu.mp3",
    "Sfx\\10rk-jtavaisdit.mp3", "Sfx\\11tl-jpeuxyaller.mp3", kCedillaClip,
    "Sfx\\13tl-dtc.mp3",        "Sfx\\14rk-viens.mp3",       "Sfx\\15bebetes-Bonjour.mp3",
    "Sfx\\16tl-Bonjour2.mp3",   "Sfx\\17nopalum.mp3",
};
// The closing song, played over the last picture; the sound bank stops at the first clip only.
inline constexpr const char* kCardSong = "Sfx\\happybday.mp3";
inline constexpr const char* kFirstClip = "Sfx\\01tl-Bonjour.mp3";
inline constexpr const char* kCardMusic = "Music\\goiter.xm";

inline constexpr int kCardFileCount =
    sizeof kCardPictures / sizeof kCardPictures[0] + sizeof kCardVoices / sizeof kCardVoices[0] + 2;

}  // namespace nl::card
