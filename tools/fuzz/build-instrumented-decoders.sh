#!/bin/sh
# Builds the picture and sound decoders (zlib, libpng, libjpeg-turbo, mpg123 and, when it builds,
# libopenmpt) from Debian's source packages with the fuzz build's instrumentation (clang, ASan,
# UBSan, libFuzzer coverage, -O1), as static libraries under build/fuzz-deps/prefix, so that
# fuzzing reaches into the decoders instead of stopping at our wrappers.
#   tools/fuzz/build-instrumented-decoders.sh [build/fuzz-deps]
# Sources are fetched once through a scratch apt configuration of our own (the machine's apt
# setup is left alone) and kept in the folder; each library is built once (delete its stamp
# file, prefix/.built-<name>, to rebuild it).
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${1:-$ROOT/build/fuzz-deps}
mkdir -p "$OUT" && OUT=$(cd "$OUT" && pwd)
PREFIX=$OUT/prefix
JOBS=${JOBS:-2}
# libopenmpt is large (C++, a long build): only with WITH_OPENMPT=1.
OPTIONAL=""
[ "${WITH_OPENMPT:-0}" = 1 ] && OPTIONAL=libopenmpt

LOG_TAG=fuzz-deps
. "$ROOT/tools/debian-source.sh"
PACKAGES="$DEBIAN_SOURCE_ZLIB $DEBIAN_SOURCE_PNG $DEBIAN_SOURCE_JPEG $DEBIAN_SOURCE_MPG123"
[ -n "$OPTIONAL" ] && PACKAGES="$PACKAGES $DEBIAN_SOURCE_OPENMPT"

export CC=clang CXX=clang++
FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link"
export CFLAGS="$FLAGS" CXXFLAGS="$FLAGS" LDFLAGS="-fsanitize=address,undefined"

srcdir() { debian_source_dir "$1"; }
built() { [ -f "$PREFIX/.built-$1" ]; }
mark() { touch "$PREFIX/.built-$1"; }

build_zlib() {
  built zlib && return 0
  (cd "$(srcdir zlib)" && ./configure --static --prefix="$PREFIX" && make -j"$JOBS" &&
    make install) >"$OUT/zlib.log" 2>&1 && mark zlib
}

build_libpng() {
  built libpng && return 0
  mkdir -p "$OUT/obj/libpng"
  (cd "$OUT/obj/libpng" &&
    CPPFLAGS="-I$PREFIX/include" LDFLAGS="$LDFLAGS -L$PREFIX/lib" \
      "$(srcdir libpng1.6)configure" --prefix="$PREFIX" --disable-shared --enable-static &&
    make -j"$JOBS" && make install) >"$OUT/libpng.log" 2>&1 && mark libpng
}

build_libjpeg() {
  built libjpeg && return 0
  mkdir -p "$OUT/obj/libjpeg"
  (cd "$OUT/obj/libjpeg" &&
    cmake "$(srcdir libjpeg-turbo)" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=None \
      -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
      -DCMAKE_INSTALL_LIBDIR=lib && make -j"$JOBS" jpeg-static) >"$OUT/libjpeg.log" 2>&1 &&
    # Only the library: `make install` would build every command-line tool first.
    cp "$OUT/obj/libjpeg/libjpeg.a" "$PREFIX/lib/" &&
    cp "$OUT/obj/libjpeg/jconfig.h" "$(srcdir libjpeg-turbo)"jpeglib.h \
      "$(srcdir libjpeg-turbo)"jmorecfg.h "$(srcdir libjpeg-turbo)"jerror.h "$PREFIX/include/" &&
    mark libjpeg
}

build_mpg123() {
  built mpg123 && return 0
  mkdir -p "$OUT/obj/mpg123"
  (cd "$OUT/obj/mpg123" &&
    "$(srcdir mpg123)configure" --prefix="$PREFIX" --disable-shared --enable-static \
      --with-cpu=generic --disable-components --enable-libmpg123 --enable-libsyn123 \
      --with-default-audio=dummy --with-audio=dummy &&
    make -j"$JOBS" && make install) >"$OUT/mpg123.log" 2>&1 && mark mpg123
}

build_libopenmpt() {
  built libopenmpt && return 0
  mkdir -p "$OUT/obj/libopenmpt"
  (cd "$OUT/obj/libopenmpt" &&
    "$(srcdir libopenmpt)configure" --prefix="$PREFIX" --disable-shared --enable-static \
      --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
      --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
      --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile \
      --without-flac &&
    make -j"$JOBS" && make install) >"$OUT/libopenmpt.log" 2>&1 && mark libopenmpt
}

mkdir -p "$PREFIX" "$OUT/src"
debian_source_update || exit 1
for spec in $PACKAGES; do debian_source_fetch "$spec" || true; done
failed=""
for lib in zlib libpng libjpeg mpg123 $OPTIONAL; do
  case $lib in libpng) src=libpng1.6 ;; libjpeg) src=libjpeg-turbo ;; *) src=$lib ;; esac
  if ! ls -d "$OUT"/src/"$src"-*/ >/dev/null 2>&1; then failed="$failed $lib(no source)"; continue; fi
  built "$lib" && continue
  echo "fuzz-deps: building $lib"
  build_"$lib" || failed="$failed $lib(see $OUT/$lib.log)"
done
echo "fuzz-deps: installed in $PREFIX"
[ -z "$failed" ] || echo "fuzz-deps: not built:$failed (the fuzz build keeps the system's)" >&2
