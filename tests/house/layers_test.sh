#!/bin/sh
# The include arrows between the system's folders run one way:
#   show -> engine <-> image -> platform {win32, runtime, audio, ddraw -> gdi -> raster} -> host -> diag
# (image and engine know each other by design: the loaders throw the engine's error and draw
# through the display's DirectDraw object; raster, the drawing core, is a leaf that the host may
# use too, for the font of the message box it draws itself). Each folder below may include only
# itself and the folders listed after it; a file that includes anything else is named and the
# test fails. The real hosts, host/sdl and host/web, are chosen by the programs alone: no other
# folder of the system includes them (the web host itself uses the headless host's virtual time).
#   layers_test.sh <source dir>
set -u
cd "$1" || exit 2

allowed() {
  case $1 in
    platform/diag) echo "" ;;
    platform/raster) echo "" ;;
    platform/host) echo "platform/raster platform/diag" ;;
    platform/runtime) echo "platform/host platform/diag" ;;
    platform/win32) echo "platform/runtime platform/host platform/diag" ;;
    platform/audio) echo "platform/win32 platform/runtime platform/host platform/diag" ;;
    platform/gdi) echo "platform/raster platform/win32 platform/runtime platform/host platform/diag" ;;
    platform/ddraw) echo "platform/gdi platform/raster platform/win32 platform/runtime platform/host platform/diag" ;;
    image | engine) echo "engine image platform" ;;
    show) echo "engine image platform" ;;
  esac
}

status=0
for layer in platform/diag platform/raster platform/host platform/runtime platform/win32 \
             platform/audio platform/gdi platform/ddraw image engine show; do
  for file in $(find "$layer" -name '*.h' -o -name '*.cpp'); do
    for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
      ok=no
      for prefix in "$layer" $(allowed "$layer"); do
        case $included in "$prefix"/*) ok=yes ;; esac
      done
      case $included in
        platform/host/sdl/* | platform/host/web/*)
          case $file in "${included%/*}"/*) ;; *) ok=no ;; esac ;;
      esac
      if [ "$ok" = no ]; then
        echo "$file includes $included, against the layers" >&2
        status=1
      fi
    done
  done
done
[ "$status" = 0 ] && echo "the include arrows run one way"
exit "$status"
