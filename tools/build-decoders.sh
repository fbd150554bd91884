#!/bin/sh
# Builds the picture and sound decoders (zlib, libpng, libjpeg-turbo, mpg123 with libsyn123, and
# libopenmpt), and for the browser the greeting's text libraries (FreeType, HarfBuzz, FriBidi),
# from Debian's source packages with another toolchain than the machine's -dev
# packages were built with, as static libraries with pkg-config files under OUT/prefix.
#   tools/build-decoders.sh web OUT    WebAssembly, with Debian's emscripten (the browser build);
#                                      every library is needed, a failure ends with exit code 1
#   tools/build-decoders.sh fuzz OUT   clang with ASan, UBSan and libFuzzer's coverage at -O1, so
#                                      that fuzzing reaches into the decoders; libopenmpt, long to
#                                      build, only with WITH_OPENMPT=1; a library that does not
#                                      build is reported and the fuzz build keeps the system's
# Cached: each library is built once (prefix/.built-<name>; delete it to rebuild that one), and
# OUT/prefix/.done says that all of them are there. OUT/recipe holds what the decoders were made
# from (the flags, the source versions, the compiler); when that changes, they are built anew. The
# text libraries came later: each one's mark holds its own recipe, so that adding or changing one
# builds that one alone; so do libjpeg's mark for the flags it has apart and libopenmpt's for the
# browser's XM-only build. OUT may be shared by several clones: one build at a time holds
# OUT/lock. Build times go to OUT/times.log.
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
    # Optimised for size: only the greeting's module writes JPEG, and the show decodes a few
    # backgrounds when it loads them.
    JPEG_OWN_ARGS="-DCMAKE_C_FLAGS_RELEASE=-Oz"
    MPG123_ARGS="--with-cpu=generic_fpu --disable-modules --disable-largefile"
    OPENMPT_ARGS="--without-zlib"
    OPENMPT_ONLY_XM=1
    CC_TOOL=emcc CXX_TOOL=em++ AR_TOOL=emar
    LIBS="zlib libpng libjpeg libopenmpt mpg123 freetype harfbuzz fribidi"
    ;;
  fuzz)
    export CC=clang CXX=clang++
    FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link"
    export CFLAGS="$FLAGS" CXXFLAGS="$FLAGS" LDFLAGS="-fsanitize=address,undefined"
    CONFIGURE="" BUILD=make CONFIGURE_CMAKE=cmake
    COMPILER="$(clang --version | head -1)"
    HOST_ARGS=""
    JPEG_ARGS="-DCMAKE_BUILD_TYPE=None"
    JPEG_OWN_ARGS=""
    MPG123_ARGS="--with-cpu=generic --disable-components --enable-libmpg123 --enable-libsyn123
      --with-default-audio=dummy --with-audio=dummy"
    OPENMPT_ARGS=""
    OPENMPT_ONLY_XM=0
    CC_TOOL=clang CXX_TOOL=clang++ AR_TOOL=ar
    LIBS="zlib libpng libjpeg mpg123"
    [ "${WITH_OPENMPT:-0}" = 1 ] && LIBS="$LIBS libopenmpt"
    ;;
  *)
    echo "build-decoders: no toolchain $TOOLCHAIN (web or fuzz)" >&2
    exit 2
    ;;
esac

srcdir() { debian_source_dir "$1"; }
built() { [ -f "$PREFIX/.built-$1" ] && [ "$(cat "$PREFIX/.built-$1")" = "$(own_recipe "$1")" ]; }
mark() { own_recipe "$1" >"$PREFIX/.built-$1"; }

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
      -DWITH_SIMD=0 $JPEG_ARGS $JPEG_OWN_ARGS &&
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

# The browser's libopenmpt reads XM alone, the card's music: its loader table keeps only XM's
# loader, and the other formats' loaders are compiled empty, but for those whose helpers XM's
# loader and the sample reader call (IT, MOD, S3M, AMS, DMF).
OPENMPT_UNUSED_LOADERS="669 amf c67 dbm digi dsm dsym dtm far fmt gdm imf itp mdl med mid mo3 mt2
  mtm mus_km okt plm psm ptm sfx stm stp symmod uax ult wav"

# A copy of libopenmpt's source with XM's loader alone (timestamps kept, so that the autotools
# files stay newer than their inputs); prints its folder.
openmpt_source_only_xm() {
  src=$OUT/obj/libopenmpt-only-xm
  rm -rf "$src" && cp -a "$(srcdir libopenmpt)" "$src" &&
    sed -i '/^\tMPT_DECLARE_FORMAT([A-Za-z0-9_]*),$/{/(XM)/!d}' "$src/soundlib/Sndfile.cpp" &&
    ! grep -q 'MPT_DECLARE_FORMAT(IT)' "$src/soundlib/Sndfile.cpp" &&
    for loader in $OPENMPT_UNUSED_LOADERS; do : >"$src/soundlib/Load_$loader.cpp"; done &&
    echo "$src/"
}

build_libopenmpt() {
  rm -rf "$OUT/obj/libopenmpt" && mkdir -p "$OUT/obj/libopenmpt"
  src=$(srcdir libopenmpt)
  if [ "$OPENMPT_ONLY_XM" = 1 ]; then src=$(openmpt_source_only_xm) || return 1; fi
  # shellcheck disable=SC2086
  (cd "$OUT/obj/libopenmpt" &&
    $CONFIGURE "${src}configure" $HOST_ARGS --prefix="$PREFIX" \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
      --disable-doxygen-doc --without-mpg123 --without-ogg --without-vorbis \
      --without-vorbisfile --without-portaudio --without-portaudiocpp --without-pulseaudio \
      --without-sndfile --without-flac $OPENMPT_ARGS &&
    $BUILD -j"$JOBS" && $BUILD install)
}

# The text libraries are built for size, with only what the greeting uses: TrueType outlines,
# unhinted, drawn by the smooth rasteriser; OpenType shaping of TrueType fonts.
TEXT_FLAGS="-Oz"
FREETYPE_MODULES="sfnt_module_class:FT_Module_Class tt_driver_class:FT_Driver_ClassRec
  ft_smooth_renderer_class:FT_Renderer_Class"
FREETYPE_SOURCES="base/ftsystem.c base/ftinit.c base/ftdebug.c base/ftbase.c base/ftglyph.c
  base/ftstroke.c base/ftbitmap.c sfnt/sfnt.c truetype/truetype.c smooth/smooth.c"
FREETYPE_OFF="FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_SVG
  FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL
  FT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_SFNT_NAMES
  TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_BDF
  TT_CONFIG_OPTION_BYTECODE_INTERPRETER TT_CONFIG_OPTION_GX_VAR_SUPPORT"
# Of HarfBuzz's own switches (hb-config.hh), its lean set (HB_LEAN, HB_MINI's AAT) and those that
# leave shaping as it is for the card's fonts, which all have GSUB and GPOS: the old 'kern' table
# and the shapers' fallbacks for fonts without them go; fallback mark positioning and fractions
# stay.
HARFBUZZ_OFF="HB_DISABLE_DEPRECATED HB_NDEBUG HB_NO_MT HB_NO_ATEXIT HB_NO_BUFFER_MESSAGE
  HB_NO_BUFFER_SERIALIZE HB_NO_BUFFER_VERIFY HB_NO_BITMAP HB_NO_CFF HB_NO_COLOR HB_NO_DRAW
  HB_NO_PAINT HB_NO_ERRNO HB_NO_GETENV HB_NO_HINTING HB_NO_LANGUAGE_LONG
  HB_NO_LANGUAGE_PRIVATE_SUBTAG HB_NO_LAYOUT_FEATURE_PARAMS HB_NO_LAYOUT_COLLECT_GLYPHS HB_NO_MATH
  HB_NO_META HB_NO_MMAP HB_NO_NAME HB_NO_OPEN HB_NO_SETLOCALE HB_NO_OT_FONT_GLYPH_NAMES HB_NO_STYLE
  HB_NO_SUBSET_LAYOUT HB_NO_VERTICAL HB_NO_VAR HB_NO_AAT HB_NO_BORING_EXPANSION
  HB_NO_LAYOUT_UNUSED HB_NO_LAYOUT_RARELY_USED HB_NO_METRICS HB_NO_UCD_UNASSIGNED
  HB_NO_CMAP_LEGACY_SUBTABLES HB_NO_OT_LAYOUT_BLOCKLIST HB_NO_OT_KERN
  HB_NO_OT_SHAPER_ARABIC_FALLBACK HB_NO_OT_SHAPER_HEBREW_FALLBACK HB_NO_OT_SHAPER_THAI_FALLBACK
  HB_NO_OT_SHAPER_MYANMAR_ZAWGYI"
TEXT_RECIPE="2 $TEXT_FLAGS | $FREETYPE_MODULES | $FREETYPE_SOURCES | $FREETYPE_OFF | $HARFBUZZ_OFF"

# A pkg-config file for a library built without its own build system.
write_pc() {
  name=$1 version=$2 cflags=$3 libs=$4
  mkdir -p "$PREFIX/lib/pkgconfig"
  printf 'prefix=%s\nName: %s\nDescription: %s\nVersion: %s\nCflags: %s\nLibs: %s\n' \
    "$PREFIX" "$name" "$name" "$version" "$cflags" "$libs" >"$PREFIX/lib/pkgconfig/$name.pc"
}

# FreeType's modules chosen the way its documentation describes for builds of its own: a module
# list and an options header of ours ahead of its defaults, and one source file per module.
build_freetype() {
  src=$(srcdir freetype) obj=$OUT/obj/freetype
  rm -rf "$obj" && mkdir -p "$obj/include/freetype/config"
  for module in $FREETYPE_MODULES; do
    echo "FT_USE_MODULE( ${module#*:}, ${module%%:*} )"
  done >"$obj/include/freetype/config/ftmodule.h"
  cp "$src/include/freetype/config/ftoption.h" "$obj/include/freetype/config/"
  for option in $FREETYPE_OFF; do
    sed -i "s|^#define $option\$|/* #undef $option */|" "$obj/include/freetype/config/ftoption.h"
  done
  for source in $FREETYPE_SOURCES; do
    # shellcheck disable=SC2086  # the flags are words
    "$CC_TOOL" $CFLAGS $TEXT_FLAGS -DFT2_BUILD_LIBRARY -I"$obj/include" -I"$src/include" \
      -c "$src/src/$source" -o "$obj/$(basename "$source" .c).o" || return 1
  done
  rm -f "$obj/libfreetype.a" && "$AR_TOOL" rcs "$obj/libfreetype.a" "$obj"/*.o &&
    mkdir -p "$PREFIX/lib" "$PREFIX/include/freetype2" && cp "$obj/libfreetype.a" "$PREFIX/lib/" &&
    cp -r "$src/include/ft2build.h" "$src/include/freetype" "$PREFIX/include/freetype2/" &&
    cp "$obj"/include/freetype/config/*.h "$PREFIX/include/freetype2/freetype/config/" &&
    write_pc freetype2 2.12.1 "-I$PREFIX/include/freetype2" "-L$PREFIX/lib -lfreetype"
}

# HarfBuzz as its one amalgamated source, with its own Unicode tables and no other library.
build_harfbuzz() {
  src=$(srcdir harfbuzz) obj=$OUT/obj/harfbuzz
  rm -rf "$obj" && mkdir -p "$obj" "$PREFIX/include/harfbuzz" "$PREFIX/lib"
  defines=""
  for option in $HARFBUZZ_OFF; do defines="$defines -D$option"; done
  # shellcheck disable=SC2086
  "$CXX_TOOL" $CXXFLAGS $TEXT_FLAGS -fno-exceptions -fno-rtti $defines \
    -c "$src/src/harfbuzz.cc" -o "$obj/harfbuzz.o" &&
    rm -f "$obj/libharfbuzz.a" && "$AR_TOOL" rcs "$obj/libharfbuzz.a" "$obj/harfbuzz.o" &&
    cp "$obj/libharfbuzz.a" "$PREFIX/lib/" && cp "$src"/src/hb*.h "$PREFIX/include/harfbuzz/" &&
    write_pc harfbuzz 6.0.0 "-I$PREFIX/include/harfbuzz" "-L$PREFIX/lib -lharfbuzz"
}

build_fribidi() {
  mkdir -p "$OUT/obj/fribidi"
  # shellcheck disable=SC2086
  (cd "$OUT/obj/fribidi" &&
    CFLAGS="$CFLAGS $TEXT_FLAGS" $CONFIGURE "$(srcdir fribidi)configure" $HOST_ARGS \
      --prefix="$PREFIX" --disable-shared --enable-static --disable-docs &&
    $BUILD -C lib -j"$JOBS" && $BUILD -C lib install && $BUILD install-pkgconfigDATA)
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
    freetype) echo "$DEBIAN_SOURCE_FREETYPE" ;;
    harfbuzz) echo "$DEBIAN_SOURCE_HARFBUZZ" ;;
    fribidi) echo "$DEBIAN_SOURCE_FRIBIDI" ;;
  esac
}

# What a text library, libjpeg's flags of its own or the browser's XM-only libopenmpt are made
# from, kept in its mark; empty for the other decoders (OUT/recipe).
own_recipe() {
  case $1 in
    freetype | harfbuzz | fribidi) echo "$TEXT_RECIPE | $(pin_of "$1") | $CFLAGS | $COMPILER" ;;
    libjpeg) [ -z "$JPEG_OWN_ARGS" ] || echo "$JPEG_OWN_ARGS" ;;
    libopenmpt) [ "$OPENMPT_ONLY_XM" = 0 ] || echo "only XM | $OPENMPT_UNUSED_LOADERS" ;;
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
