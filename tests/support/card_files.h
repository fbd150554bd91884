// The files of the default card in card/, by the paths the show opens them with (Windows paths
// relative to the card's folder; the c-cedilla of one clip is the Windows-1252 byte 0xE7), and
// a working directory inside that folder for the duration of a test.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace nl::test {

// How the show draws a picture.
enum class Keying {
  Opaque,   // a background, drawn whole
  Keyed,    // magenta pixels are transparent
  Unkeyed,  // a sprite drawn without key: every pixel shows
};

struct CardPicture {
  const char* path;
  Keying keying;
  const char* sprite;  // pictures of one animation share a size; null for a single picture
};

inline constexpr CardPicture kCardPictures[] = {
    {"Artworks\\vd-nopalum-1erp-fond.jpg", Keying::Opaque, nullptr},
    {"Artworks\\vd-nopalum-fondfrigo.jpg", Keying::Opaque, nullptr},
    {"Artworks\\vd-nopalum-3ep-fond.jpg", Keying::Opaque, nullptr},
    {"Artworks\\vd-nopalum-5ep-lum.jpg", Keying::Opaque, nullptr},
    {"Artworks\\vd-nopalum-nopalumslogan.jpg", Keying::Opaque, nullptr},
    {"Artworks\\bonanniv.jpg", Keying::Opaque, nullptr},
    {"Artworks\\vd-nopalum-1erp-01.png", Keying::Keyed, "intro"},
    {"Artworks\\vd-nopalum-1erp-02.png", Keying::Keyed, "intro"},
    {"Artworks\\vd-nopalum-1erp-03.png", Keying::Keyed, "intro"},
    {"Artworks\\vd-nopalum-1erp-04.png", Keying::Keyed, "intro"},
    {"Artworks\\vd-nopalum-1erp-05.png", Keying::Keyed, "intro"},
    {"Artworks\\vd-nopalum-1erp-06.png", Keying::Keyed, "intro"},
    {"Artworks\\vd-nopalum-1erp-07.png", Keying::Keyed, "intro"},
    // The walk, the talk and the shivering share the standing picture, so one size for all.
    {"Artworks\\vd-nopalum-2ep-base.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-marche01.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-marche02.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-marche04.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-marche05.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-bla01.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-bla02.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-bla03.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-bla04.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-bla05.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-brr01.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-brr02.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-brr03.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-brr04.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-brr05.png", Keying::Keyed, "visitor"},
    {"Artworks\\vd-nopalum-2ep-yeuxrk01.png", Keying::Unkeyed, "eyes"},
    {"Artworks\\vd-nopalum-2ep-yeuxrk02.png", Keying::Unkeyed, "eyes"},
    {"Artworks\\vd-nopalum-2ep-yeuxrk03.png", Keying::Unkeyed, "eyes"},
    {"Artworks\\vd-nopalum-2ep-yeuxrk04.png", Keying::Unkeyed, "eyes"},
    {"Artworks\\vd-nopalum-2ep-yeuxrk05.png", Keying::Unkeyed, "eyes"},
    {"Artworks\\vd-nopalum-2ep-yeuxrk06.png", Keying::Unkeyed, "eyes"},
    {"Artworks\\vd-nopalum-2ep-yeuxrk07.png", Keying::Unkeyed, "eyes"},
    {"Artworks\\vd-nopalum-3ep-main.png", Keying::Keyed, nullptr},
    {"Artworks\\vd-nopalum-4ep-Main.PNG", Keying::Keyed, nullptr},
};

// A path as test output, bytes beyond ASCII as \xNN so that test names stay plain text.
inline void PrintPath(const char* path, std::ostream* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char* c = path; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x80) {
      *out << *c;
    } else {
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    }
  }
}

inline void PrintTo(const CardPicture& picture, std::ostream* out) {
  PrintPath(picture.path, out);
}

// The one clip whose name is not ASCII: as the show opens it (the Windows-1252 c-cedilla, \347)
// and as the trace and the file system write it (UTF-8); with its folder, and alone as the
// sound bank names it.
inline constexpr const char* kCedillaClip = "Sfx\\12rk-ou\347a.mp3";
inline constexpr const char* kCedillaClipUtf8 = "Sfx\\12rk-ou\303\247a.mp3";
inline constexpr const char* kCedillaClipName = kCedillaClip + 4;
inline constexpr const char* kCedillaClipNameUtf8 = kCedillaClipUtf8 + 4;

inline constexpr const char* kCardVoices[] = {
    "Sfx\\01tl-Bonjour.mp3",    "Sfx\\02rk-Bonjour.mp3",     "Sfx\\03tl-tumdonnes.mp3",
    "Sfx\\04rk-1peutrop.mp3",   "Sfx\\05tl-habitude.mp3",    "Sfx\\06rk-tiens.mp3",
    "Sfx\\07tl-aaaaah.mp3",     "Sfx\\08tl-glups.mp3",       "Sfx\\09tl-ablublu.mp3",
    "Sfx\\10rk-jtavaisdit.mp3", "Sfx\\11tl-jpeuxyaller.mp3", kCedillaClip,
    "Sfx\\13tl-dtc.mp3",        "Sfx\\14rk-viens.mp3",       "Sfx\\15bebetes-Bonjour.mp3",
    "Sfx\\16tl-Bonjour2.mp3",   "Sfx\\17nopalum.mp3",
};
inline constexpr const char* kCardSong = "Sfx\\happybday.mp3";
inline constexpr const char* kCardMusic = "Music\\goiter.xm";

inline std::filesystem::path CardDir() {
  return std::filesystem::path(NL_SOURCE_DIR) / "card";
}

// Makes the card's folder the working directory, as it is when the show plays it.
class InCardDir {
 public:
  InCardDir() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(CardDir());
  }
  ~InCardDir() { std::filesystem::current_path(previous_); }
  InCardDir(const InCardDir&) = delete;
  InCardDir& operator=(const InCardDir&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace nl::test
