#!/usr/bin/env bash
# The package on a fresh Debian 12, for real: debootstrap writes a minimal bookworm system into a
# scratch folder, the package is copied in and installed there with `apt-get install ./DEB`,
# which must pull in every library it needs from Debian's archive; then the installed
# nopalum-render, started from an empty folder without --card, plays the installed card to its
# end (it stops by itself) with exit code 0, and every installed program finds its libraries.
#
# Not part of `make test`: it downloads about 100 MB from Debian's archive and takes minutes.
# Needs root (debootstrap, chroot) and the debootstrap package (Makefile: PACKAGE_CHECK_DEPS).
# The minimal system is kept in SCRATCH/base and copied for each run, so a second run downloads
# only the package's dependencies again.
#
#   fresh_debian_install.sh DEB [SCRATCH]     (SCRATCH defaults to build/fresh-debian)
set -euo pipefail
deb=$(realpath "$1")
scratch=$(realpath -m "${2:-build/fresh-debian}")
readonly SUITE=bookworm
readonly MIRROR=${NL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
readonly FINAL_PICTURE='Artworks\\bonanniv.jpg' # as the show names it in the trace

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

say() {
  echo "[$((SECONDS / 60))m$((SECONDS % 60))s] $*"
}

[[ $(id -u) == 0 ]] || fail "debootstrap and chroot need root"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (apt-get install debootstrap)"
[[ -f $deb ]] || fail "no package $deb"

base=$scratch/base
root=$scratch/root
if [[ ! -f $base/.complete ]]; then
  say "debootstrap $SUITE from $MIRROR into $base"
  rm -rf "$base"
  debootstrap --variant=minbase "$SUITE" "$base" "$MIRROR" >"$scratch.debootstrap.log" 2>&1 ||
    { tail -n 20 "$scratch.debootstrap.log" >&2; fail "debootstrap failed"; }
  touch "$base/.complete"
fi

say "a fresh copy of the minimal system in $root"
rm -rf "$root"
cp -a "$base" "$root"
cleanup() {
  umount "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

say "apt-get update, then apt-get install ./$(basename "$deb")"
in_root apt-get update -q >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get update"; }
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >>"$scratch/apt.log" 2>&1 ||
  { tail -n 30 "$scratch/apt.log" >&2; fail "apt-get install of the package failed"; }
grep -E '^(Need to get|After this operation)' "$scratch/apt.log" || true
in_root dpkg -s nopalum | grep -E '^(Status|Version|Depends):'

for program in nopalum nopalum-render nopalum-card; do
  [[ -x $root/usr/bin/$program ]] || fail "the package installed no /usr/bin/$program"
  missing=$(in_root ldd "/usr/bin/$program" | grep 'not found' || true)
  [[ -z $missing ]] || fail "$program lacks libraries: $missing"
done
say "every installed program finds its libraries"

say "the installed nopalum-render plays the installed card from an empty folder, to its end"
in_root mkdir -p /tmp/anywhere
start=$SECONDS
code=0
in_root sh -c 'cd /tmp/anywhere && nopalum-render --quiet --trace trace.jsonl --wav card.wav \
  2>stderr.txt' || code=$?
out=$root/tmp/anywhere
((code == 0)) || { cat "$out/stderr.txt" >&2; fail "nopalum-render ended with $code"; }
! grep -q '"event":"messagebox"' "$out/trace.jsonl" || fail "the card stopped on a message box"
grep -qF "$FINAL_PICTURE" "$out/trace.jsonl" || fail "the final picture was never loaded"
frames=$(grep -c '"event":"frame"' "$out/trace.jsonl")
say "played to its end in $((SECONDS - start)) s: exit 0, $frames frames, $(stat -c %s "$out/card.wav") bytes of sound, no message box"
say "ok"
