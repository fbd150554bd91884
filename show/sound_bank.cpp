// CreateSoundBank: the first clip with its two checks, then the other seventeen unexamined, in
// the order they have always been created.
#include "show/sound_bank.h"

#include "engine/error.h"

HSTREAM sfx01 = 0, sfx02 = 0, sfx03 = 0, sfx04 = 0, sfx05 = 0, sfx06 = 0, sfx07 = 0, sfx08 = 0,
        sfx09 = 0, sfx10 = 0, sfx11 = 0, sfx12 = 0, sfx13 = 0, sfx14 = 0, sfx15 = 0, sfx16 = 0,
        sfx17 = 0, sfxHappyBday = 0;

namespace {

// Offset 0 with length 0 takes the whole file. When the open fails the result is 0, which goes
// into the clip's handle unchanged.
HSTREAM OpenClip(const char* path) {
  return BASS_StreamCreateFile(FALSE, path, 0, 0, BASS_MP3_SETPOS);
}

}  // namespace

void CreateSoundBank() {
  sfx01 = OpenClip("Sfx\\01tl-Bonjour.mp3");
  // BASS holds only the code of its latest call, so both checks must come before the next clip is
  // opened. Reading the code does not clear it, so the second check sees the same result. Another
  // failure, such as an unknown format, passes both and leaves sfx01 at 0.
  if (BASS_ErrorGetCode() == BASS_ERROR_FILEOPEN) throw QN_Error("POUET!1");
  if (BASS_ErrorGetCode() == BASS_ERROR_MEM) throw QN_Error("POUET!2");

  sfx03 = OpenClip("Sfx\\03tl-tumdonnes.mp3");
  sfx05 = OpenClip("Sfx\\05tl-habitude.mp3");
  sfx07 = OpenClip("Sfx\\07tl-aaaaah.mp3");
  sfx08 = OpenClip("Sfx\\08tl-glups.mp3");
  sfx09 = OpenClip("Sfx\\09tl-ablublu.mp3");
  sfx11 = OpenClip("Sfx\\11tl-jpeuxyaller.mp3");
  sfx13 = OpenClip("Sfx\\13tl-dtc.mp3");
  sfx16 = OpenClip("Sfx\\16tl-Bonjour2.mp3");
  sfx15 = OpenClip("Sfx\\15bebetes-Bonjour.mp3");
  sfx02 = OpenClip("Sfx\\02rk-Bonjour.mp3");
  sfx04 = OpenClip("Sfx\\04rk-1peutrop.mp3");
  sfx06 = OpenClip("Sfx\\06rk-tiens.mp3");
  sfx10 = OpenClip("Sfx\\10rk-jtavaisdit.mp3");
  // An octal escape ends after three digits, so the "a" stays a letter; a hexadecimal escape would
  // swallow it.
  sfx12 = OpenClip("Sfx\\12rk-ou\347a.mp3");  // \347: the c-cedilla as the Windows-1252 byte
  sfx14 = OpenClip("Sfx\\14rk-viens.mp3");
  sfx17 = OpenClip("Sfx\\17nopalum.mp3");
  sfxHappyBday = OpenClip("Sfx\\happybday.mp3");
}
