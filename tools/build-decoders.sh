#!/bin/sh
# Builds the picture and sound decoders (zlib, libpng, libjpeg-turbo, mpg123 with libsyn123, and
# libopenmpt) from Debian's source packages with another toolchain than the machine's -dev
# packages were built with, as static libraries with pkg-config files under OUT/prefix.
#   tools/build-decoders.sh web OUT    WebAssembly, with Debian's emscripten (the browser build);
#                                      every library is needed, a failure ends with exit code 1
#   tools/build-decoders.sh fuzz OUT   clang with ASan, UBSan and libFuzzer's coverage at -O1, so
#                                      that fuzzing reaches into the decoders; libopenmpt, long to
#                                      build, only with WITH_OPENMPT=1; a library that does not
#                                      build is reported and the fuzz build keeps the system's
# Cached: each library is built once (prefix/.built-<name>; delete it to rebuild that one), and
# OUT/prefix/.done says that all of them are there. OUT/recipe holds what they were made from (the
# flags, the source versions, the compiler); when that changes, they are built anew. OUT may
# be shared by several clones: one build at a time holds OUT/lock. Build times go to OUT/times.log.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOOLCHAIN=${1:?usage: tools/build-decoders.sh web|fuzz OUT}
OUT=${2:?usage: tools/build-decoders.sh web|fuzz OUT}
mkdir -p "$OUT" && OUT=$(cd "$OUT" && pwd)
PREFIX=$OUT/prefix
JOBS=${JOBS:-2}
LOG_TAG=$TOOLCHAIN-deps
. "$ROOT/tools/debian-source.sh"

case $TOOLCHAIN in
  web)
    # Debian's emscripten: its JavaScript optimiser needs node-acorn from the system's module path.
    export NODE_PATH=/usr/share/nodejs
    export CFLAGS="-O2" CXXFLAGS="-O2 -fexceptions" LDFLAGS=""
    CONFIGURE=emconfigure BUILD="emmake make" CONFIGURE_CMAKE="emcmake cmake"
    COMPILER="emcc $(emcc --version 2>/dev/null | head -1)"
    # No emscripten host in the packages' config.sub: a 32-bit Linux host makes configure
    # cross-compile.
    HOST_ARGS="--host=i386-pc-linux-gnu"
    # The type-size check answers 9 for size_t under emscripten: the size is given.
    JPEG_ARGS="-DCMAKE_BUILD_TYPE=Release -DHAVE_SIZE_T=1 -DSIZE_T=4"
    MPG123_ARGS="--with-cpu=generic_fpu --disable-modules --disable-largefile"
    OPENMPT_ARGS="--without-zlib"
    LIBS="zlib libpng libjpeg libopenmpt mpg123"
    ;;
  fuzz)
    export CC=clang CXX=clang++
    FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link"
    export CFLAGS="$FLAGS" CXXFLAGS="$FLAGS" LDFLAGS="-fsanitize=address,undefined"
    CONFIGURE="" BUILD=make CONFIGURE_CMAKE=cmake
    COMPILER="$(clang --version | head -1)"
    HOST_ARGS=""
    JPEG_ARGS="-DCMAKE_BUILD_TYPE=None"
    MPG123_ARGS="--with-cpu=generic --disable-components --enable-libmpg123 --enable-libsyn123
      --with-default-audio=dummy --with-audio=dummy"
    OPENMPT_ARGS=""
    LIBS="zlib libpng libjpeg mpg123"
    [ "${WITH_OPENMPT:-0}" = 1 ] && LIBS="$LIBS libopenmpt"
    ;;
  *)
    echo "build-decoders: no toolchain $TOOLCHAIN (web or fuzz)" >&2
    exit 2
    ;;
esac

srcdir() { debian_source_dir "$1"; }
built() { [ -f "$PREFIX/.built-$1" ]; }
mark() { touch "$PREFIX/.built-$1"; }

# The library's own build, out of its source tree, in OUT/obj/<name>.
build_zlib() {
  rm -rf "$OUT/obj/zlib" && cp -r "$(srcdir zlib)" "$OUT/obj/zlib"
  (cd "$OUT/obj/zlib" && $CONFIGURE ./configure --static --prefix="$PREFIX" &&
    $BUILD -j"$JOBS" libz.a && $BUILD install)
}

build_libpng() {
  mkdir -p "$OUT/obj/libpng"
  (cd "$OUT/obj/libpng" &&
    CPPFLAGS="-I$PREFIX/include" LDFLAGS="$LDFLAGS -L$PREFIX/lib" $CONFIGURE \
      "$(srcdir libpng1.6)configure" $HOST_ARGS --prefix="$PREFIX" --disable-shared \
      --enable-static --disable-hardware-optimizations --disable-tools &&
    $BUILD -j"$JOBS" libpng16.la && $BUILD install-libLTLIBRARIES \
      install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS install-pkgconfigDATA \
      install-header-links install-library-links)
}

build_libjpeg() {
  mkdir -p "$OUT/obj/libjpeg"
  # shellcheck disable=SC2086  # the arguments are words
  (cd "$OUT/obj/libjpeg" &&
    $CONFIGURE_CMAKE "$(srcdir libjpeg-turbo)" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
      -DCMAKE_INSTALL_LIBDIR=lib -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=0 \
      -DWITH_SIMD=0 $JPEG_ARGS &&
    $BUILD -j"$JOBS" jpeg-static) &&
    # Only the library: `make install` would build every command-line tool first.
    mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include" &&
    cp "$OUT/obj/libjpeg/libjpeg.a" "$PREFIX/lib/" &&
    cp "$OUT/obj/libjpeg/pkgscripts/libjpeg.pc" "$PREFIX/lib/pkgconfig/" &&
    cp "$OUT/obj/libjpeg/jconfig.h" "$(srcdir libjpeg-turbo)"jpeglib.h \
      "$(srcdir libjpeg-turbo)"jmorecfg.h "$(srcdir libjpeg-turbo)"jerror.h "$PREFIX/include/"
}

build_mpg123() {
  mkdir -p "$OUT/obj/mpg123"
  # shellcheck disable=SC2086
  (cd "$OUT/obj/mpg123" &&
    $CONFIGURE "$(srcdir mpg123)configure" $HOST_ARGS --prefix="$PREFIX" --disable-shared \
      --enable-static $MPG123_ARGS &&
    $BUILD -j"$JOBS" && $BUILD install)
}

build_libopenmpt() {
  mkdir -p "$OUT/obj/libopenmpt"
  # shellcheck disable=SC2086
  (cd "$OUT/obj/libopenmpt" &&
    $CONFIGURE "$(srcdir libopenmpt)configure" $HOST_ARGS --prefix="$PREFIX" \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
      --disable-doxygen-doc --without-mpg123 --without-ogg --without-vorbis \
      --without-vorbisfile --without-portaudio --without-portaudiocpp --without-pulseaudio \
      --without-sndfile --without-flac $OPENMPT_ARGS &&
    $BUILD -j"$JOBS" && $BUILD install)
}

# Builds one library, timing it; its output goes to OUT/<name>.log.
build_one() {
  lib=$1
  built "$lib" && return 0
  echo "$LOG_TAG: building $lib (log: $OUT/$lib.log)"
  start=$(date +%s)
  if build_"$lib" >"$OUT/$lib.log" 2>&1; then
    mark "$lib"
    echo "$lib $(($(date +%s) - start)) s" >>"$OUT/times.log"
  else
    echo "$LOG_TAG: $lib did not build (see $OUT/$lib.log)" >&2
    return 1
  fi
}

source_of() {
  case $1 in libpng) echo libpng1.6 ;; libjpeg) echo libjpeg-turbo ;; *) echo "$1" ;; esac
}

pin_of() {
  case $1 in
    zlib) echo "$DEBIAN_SOURCE_ZLIB" ;;
    libpng) echo "$DEBIAN_SOURCE_PNG" ;;
    libjpeg) echo "$DEBIAN_SOURCE_JPEG" ;;
    mpg123) echo "$DEBIAN_SOURCE_MPG123" ;;
    libopenmpt) echo "$DEBIAN_SOURCE_OPENMPT" ;;
  esac
}

# What the libraries are made from; a folder built from another recipe is emptied first. Raise
# RECIPE when a build function above changes.
RECIPE=1
recipe() {
  echo "$RECIPE $TOOLCHAIN $COMPILER"
  echo "$CFLAGS | $CXXFLAGS | $LDFLAGS | $HOST_ARGS | $JPEG_ARGS | $MPG123_ARGS | $OPENMPT_ARGS"
  echo "$DEBIAN_SOURCE_ZLIB $DEBIAN_SOURCE_PNG $DEBIAN_SOURCE_JPEG $DEBIAN_SOURCE_MPG123"
  echo "$DEBIAN_SOURCE_OPENMPT $MIRROR"
}

all_built() {
  for lib in $LIBS; do built "$lib" || return 1; done
}

exec 9>"$OUT/lock"
flock 9
if [ "$(recipe | sha256sum)" != "$(cat "$OUT/recipe" 2>/dev/null)" ]; then
  rm -rf "$PREFIX" "$OUT/obj" "$OUT/times.log"
  recipe | sha256sum >"$OUT/recipe"
fi
if all_built; then exit 0; fi

mkdir -p "$PREFIX" "$OUT/src" "$OUT/obj"
debian_source_update || exit 1
for lib in $LIBS; do debian_source_fetch "$(pin_of "$lib")" || true; done

missing=""
for lib in $LIBS; do
  if ! ls -d "$OUT"/src/"$(source_of "$lib")"-*/ >/dev/null 2>&1; then
    missing="$missing $lib(no source)"
  elif ! build_one "$lib"; then
    missing="$missing $lib"
  fi
done
if [ -z "$missing" ]; then
  touch "$PREFIX/.done"
  echo "$LOG_TAG: installed in $PREFIX"
elif [ "$TOOLCHAIN" = web ]; then
  echo "$LOG_TAG: not built:$missing" >&2
  exit 1
else
  echo "$LOG_TAG: installed in $PREFIX; not built:$missing (the fuzz build keeps the system's)" >&2
fi
