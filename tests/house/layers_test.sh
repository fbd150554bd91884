#!/bin/sh
# The include arrows between the system's folders run one way:
#   show -> engine <-> image -> platform {audio, ddraw -> gdi -> raster -> pixels}
#        -> win32 -> runtime -> host -> diag
# Each folder below may include its own headers and those of exactly the folders listed for it
# (a header's folder, not a prefix: host/sdl may not reach host/sdl/x11 unless it is listed).
# A file that includes anything else is named and the test fails. The folders are the same as
# the platform's libraries (platform/CMakeLists.txt), so a mistake here is a link error there too.
#
# Two folders of pixels: raster is the drawing core under DirectDraw and GDI (the clip planner
# and the copy loops); pixels is the leaf that anyone may use (pixel views, rectangles, the font,
# the frame memory, the packing of rows into colour bytes). The hosts never reach the drawing core.
# The engine's one use of the drawing core is declared here: engine/blit_clip plans its unscaled
# blits with the clip planner, so that every blit of the system is clipped by one routine.
# The hosts are chosen by the programs alone: no folder of the system includes one of them.
#   layers_test.sh <source dir>
set -u
cd "$1" || exit 2

allowed() {
  case $1 in
    platform/diag) echo "" ;;
    platform/pixels) echo "" ;;
    platform/raster) echo "platform/pixels" ;;
    platform/host) echo "" ;;
    platform/host/headless) echo "platform/host platform/diag" ;;
    platform/host/web) echo "platform/host platform/pixels" ;;
    platform/host/sdl) echo "platform/host platform/host/sdl/x11 platform/pixels" ;;
    platform/host/sdl/x11) echo "" ;;
    platform/runtime) echo "platform/host platform/diag" ;;
    platform/win32) echo "platform/runtime platform/host platform/diag" ;;
    platform/audio) echo "platform/win32 platform/runtime platform/host platform/diag" ;;
    platform/gdi) echo "platform/raster platform/pixels platform/win32 platform/diag" ;;
    platform/ddraw)
      echo "platform/gdi platform/raster platform/pixels platform/win32 platform/runtime" \
           "platform/diag" ;;
    image) echo "engine platform/ddraw platform/gdi platform/win32 platform/runtime" ;;
    engine) echo "image platform/ddraw platform/gdi platform/win32 platform/runtime" ;;
    show) echo "engine platform/audio platform/win32 platform/runtime" ;;
  esac
}

# The one include that crosses the layers by design: "<file> <header>".
declared_exception() {
  [ "$1 $2" = "engine/blit_clip.cpp platform/raster/blit_plan.h" ]
}

layers="platform/diag platform/pixels platform/raster platform/host platform/host/headless
        platform/host/web platform/host/sdl platform/host/sdl/x11 platform/runtime platform/win32
        platform/audio platform/gdi platform/ddraw image engine show"

status=0
for layer in $layers; do
  [ -d "$layer" ] || continue
  for file in $(find "$layer" -maxdepth 1 -name '*.h' -o -maxdepth 1 -name '*.cpp'); do
    for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
      ok=no
      for folder in "$layer" $(allowed "$layer"); do
        [ "${included%/*}" = "$folder" ] && ok=yes
      done
      declared_exception "$file" "$included" && ok=yes
      if [ "$ok" = no ]; then
        echo "$file includes $included, against the layers" >&2
        status=1
      fi
    done
  done
done
# Every folder of the system's code is listed above, so none escapes the check.
for folder in $(find platform engine image show -type d); do
  case " $(echo $layers) " in *" $folder "*) ;; *)
    if [ -n "$(find "$folder" -maxdepth 1 -name '*.h' -o -maxdepth 1 -name '*.cpp')" ]; then
      echo "$folder holds code but is not listed among the layers" >&2
      status=1
    fi ;;
  esac
done
[ "$status" = 0 ] && echo "the include arrows run one way"
exit "$status"
