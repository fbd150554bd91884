#!/bin/sh
# Builds the picture and sound decoders (zlib, libpng, libjpeg-turbo, libopenmpt and mpg123) for
# WebAssembly with Debian's emscripten, from Debian's source packages, as static libraries with
# pkg-config files under OUT/prefix; touches OUT/prefix/.done once all five are there.
#   tools/web/build-deps.sh [build/web-deps]
# Cached: with OUT/prefix/.done present it does nothing; each library is built once (delete
# prefix/.built-<name> and .done to rebuild it). Build times go to OUT/times.log.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${1:-$ROOT/build/web-deps}
mkdir -p "$OUT" && OUT=$(cd "$OUT" && pwd)
PREFIX=$OUT/prefix
JOBS=${JOBS:-2}
REQUIRED="zlib libpng libjpeg libopenmpt mpg123"

if [ -f "$PREFIX/.done" ]; then exit 0; fi

LOG_TAG=web-deps
. "$ROOT/tools/debian-source.sh"

# Debian's emscripten: its JavaScript optimiser needs node-acorn from the system's module path.
export NODE_PATH=/usr/share/nodejs
export CFLAGS="-O2" CXXFLAGS="-O2 -fexceptions" LDFLAGS=""
# No emscripten host in the packages' config.sub: a 32-bit Linux host makes configure cross-compile.
HOST=i386-pc-linux-gnu

srcdir() { debian_source_dir "$1"; }
built() { [ -f "$PREFIX/.built-$1" ]; }
mark() { touch "$PREFIX/.built-$1"; }

build_zlib() {
  mkdir -p "$OUT/obj" && rm -rf "$OUT/obj/zlib" && cp -r "$(srcdir zlib)" "$OUT/obj/zlib"
  (cd "$OUT/obj/zlib" && emconfigure ./configure --static --prefix="$PREFIX" &&
    emmake make -j"$JOBS" libz.a && emmake make install)
}

build_libpng() {
  mkdir -p "$OUT/obj/libpng"
  (cd "$OUT/obj/libpng" &&
    CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" emconfigure \
      "$(srcdir libpng1.6)configure" --host=$HOST --prefix="$PREFIX" --disable-shared \
      --enable-static --disable-hardware-optimizations --disable-tools &&
    emmake make -j"$JOBS" libpng16.la && emmake make install-libLTLIBRARIES \
      install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS install-pkgconfigDATA \
      install-header-links install-library-links)
}

build_libjpeg() {
  mkdir -p "$OUT/obj/libjpeg"
  # The type-size check answers 9 for size_t under emscripten: the size is given.
  (cd "$OUT/obj/libjpeg" &&
    emcmake cmake "$(srcdir libjpeg-turbo)" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_LIBDIR=lib -DENABLE_SHARED=0 -DENABLE_STATIC=1 \
      -DWITH_TURBOJPEG=0 -DWITH_SIMD=0 -DHAVE_SIZE_T=1 -DSIZE_T=4 &&
    emmake make -j"$JOBS" jpeg-static) &&
    # Only the library: `make install` would build every command-line tool first.
    mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include" &&
    cp "$OUT/obj/libjpeg/libjpeg.a" "$PREFIX/lib/" &&
    cp "$OUT/obj/libjpeg/pkgscripts/libjpeg.pc" "$PREFIX/lib/pkgconfig/" &&
    cp "$OUT/obj/libjpeg/jconfig.h" "$(srcdir libjpeg-turbo)"jpeglib.h \
      "$(srcdir libjpeg-turbo)"jmorecfg.h "$(srcdir libjpeg-turbo)"jerror.h "$PREFIX/include/"
}

build_mpg123() {
  mkdir -p "$OUT/obj/mpg123"
  (cd "$OUT/obj/mpg123" &&
    emconfigure "$(srcdir mpg123)configure" --host=$HOST --prefix="$PREFIX" --disable-shared \
      --enable-static --with-cpu=generic_fpu --disable-modules --disable-largefile &&
    emmake make -j"$JOBS" && emmake make install)
}

build_libopenmpt() {
  mkdir -p "$OUT/obj/libopenmpt"
  (cd "$OUT/obj/libopenmpt" &&
    emconfigure "$(srcdir libopenmpt)configure" --host=$HOST --prefix="$PREFIX" \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
      --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis \
      --without-vorbisfile --without-portaudio --without-portaudiocpp --without-pulseaudio \
      --without-sndfile --without-flac &&
    emmake make -j"$JOBS" && emmake make install)
}

# Builds one library, timing it; its output goes to OUT/<name>.log.
build_one() {
  lib=$1
  built "$lib" && return 0
  echo "web-deps: building $lib (log: $OUT/$lib.log)"
  start=$(date +%s)
  if build_"$lib" >"$OUT/$lib.log" 2>&1; then
    mark "$lib"
    echo "$lib $(($(date +%s) - start)) s" >>"$OUT/times.log"
  else
    echo "web-deps: $lib did not build (see $OUT/$lib.log)" >&2
    return 1
  fi
}

source_of() {
  case $1 in libpng) echo libpng1.6 ;; libjpeg) echo libjpeg-turbo ;; *) echo "$1" ;; esac
}

mkdir -p "$PREFIX" "$OUT/src"
debian_source_update || exit 1
for spec in $DEBIAN_SOURCE_ZLIB $DEBIAN_SOURCE_PNG $DEBIAN_SOURCE_JPEG $DEBIAN_SOURCE_OPENMPT \
  $DEBIAN_SOURCE_MPG123; do
  debian_source_fetch "$spec" || true
done

missing=""
for lib in $REQUIRED; do
  if ! ls -d "$OUT"/src/"$(source_of "$lib")"-*/ >/dev/null 2>&1; then
    missing="$missing $lib(no source)"
  elif ! build_one "$lib"; then
    missing="$missing $lib"
  fi
done
if [ -n "$missing" ]; then
  echo "web-deps: not built:$missing" >&2
  exit 1
fi
touch "$PREFIX/.done"
echo "web-deps: installed in $PREFIX"
