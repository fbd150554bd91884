#!/bin/sh
# Fetches Debian source packages through a scratch apt configuration of our own (a deb-src entry
# of the main suite, lists and cache in the caller's build folder; the machine's apt setup is
# left alone). Sourced by the scripts that build the decoders from Debian's sources.
#   OUT=<build folder>; LOG_TAG=<word for messages>; . tools/debian-source.sh
#   debian_source_update          refreshes the scratch lists (log in $OUT/apt-update.log)
#   debian_source_fetch SPEC      unpacks name=version into $OUT/src/<name>-<upstream>/, once;
#                                 returns 1 when the source cannot be had
#   debian_source_dir NAME        the unpacked folder of NAME, with a trailing slash

# shellcheck disable=SC2034  # the pins are read by the scripts that source this file
# The versions of the main suite, whose source files the archive serves (the security suite's
# answer 404). The same upstream versions as the installed -dev packages, so headers agree.
DEBIAN_SOURCE_ZLIB=zlib=1:1.2.13.dfsg-1
DEBIAN_SOURCE_PNG=libpng1.6=1.6.39-2+deb12u5
DEBIAN_SOURCE_JPEG=libjpeg-turbo=1:2.1.5-2
DEBIAN_SOURCE_MPG123=mpg123=1.31.2-1+deb12u1
DEBIAN_SOURCE_OPENMPT=libopenmpt=0.6.9-1
DEBIAN_SOURCE_FREETYPE=freetype=2.12.1+dfsg-5+deb12u4
DEBIAN_SOURCE_HARFBUZZ=harfbuzz=6.0.0+dfsg-3
DEBIAN_SOURCE_FRIBIDI=fribidi=1.0.8-2.1
MIRROR=${MIRROR:-http://deb.debian.org/debian}

apt_scratch() {
  mkdir -p "$OUT/apt/lists/partial" "$OUT/apt/cache/archives/partial" "$OUT/apt/etc"
  echo "deb-src $MIRROR bookworm main" >"$OUT/apt/etc/sources.list"
  apt-get -o Dir::Etc::sourcelist="$OUT/apt/etc/sources.list" \
    -o Dir::Etc::sourceparts=/nonexistent -o Dir::State::Lists="$OUT/apt/lists" \
    -o Dir::Cache="$OUT/apt/cache" -o Debug::NoLocking=1 "$@"
}

debian_source_update() {
  apt_scratch update >"$OUT/apt-update.log" 2>&1 ||
    { echo "${LOG_TAG:-sources}: apt update failed (see $OUT/apt-update.log)" >&2; return 1; }
}

debian_source_fetch() {
  spec=$1
  name=${spec%%=*}
  if ls -d "$OUT"/src/"$name"-*/ >/dev/null 2>&1; then return 0; fi
  mkdir -p "$OUT/src/dl-$name"
  if ! (cd "$OUT/src/dl-$name" && apt_scratch source --download-only "$spec"); then
    # mpg123's upstream signature (.orig.tar.bz2.asc) answers 404; the rest is still fetched.
    (cd "$OUT/src/dl-$name" && apt_scratch --allow-unauthenticated source --download-only "$spec") || true
  fi
  dsc=$(ls "$OUT/src/dl-$name"/*.dsc 2>/dev/null | head -1)
  if [ -z "$dsc" ]; then echo "${LOG_TAG:-sources}: no source for $spec" >&2; return 1; fi
  # Debian's patches applied; --no-check lets a source without its upstream signature unpack.
  (cd "$OUT/src" && dpkg-source --no-check -x "$dsc" >/dev/null)
}

debian_source_dir() { ls -d "$OUT"/src/"$1"-*/ | head -1; }
