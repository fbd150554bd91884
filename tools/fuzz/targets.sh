# What the fuzz scripts know of each target, sourced by them (ROOT set to the repository).

# The fixtures that a target starts from besides the committed corpus.
seeds_of() {
  case $1 in
    fuzz_load_*) echo "$ROOT/tests/fuzz/seeds/${1#fuzz_load_}" ;;
    fuzz_audio_*) echo "$ROOT/tests/platform/audio/data" ;;
    fuzz_greeting_layout) echo "$ROOT/tests/programs/greeting/seeds" ;;
    fuzz_greeting_photo) echo "$ROOT/tests/programs/greeting/photo_seeds" ;;
    fuzz_card_picture) echo "$ROOT/tests/programs/card/picture_seeds" ;;
  esac
}
