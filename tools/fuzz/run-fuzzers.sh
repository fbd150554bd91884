#!/bin/sh
# Runs fuzz targets of a fuzz build for MINUTES minutes each, two at a time and nice'd, each from
# its seeds and the committed corpus, then merges what they kept into tests/fuzz/corpus/<target>/
# so that the next run starts where this one ended, and adds a line per target to the committed
# ledger tests/fuzz/ledger.txt (date, target, runs, minutes, findings, sanitizers), whose totals
# it prints.
#   [FUZZ_MERGE=add|minimise] [FUZZ_UBSAN_BUILD=DIR FUZZ_UBSAN_TARGETS="TARGET..."] [FUZZ_NICE=19]
#     tools/fuzz/run-fuzzers.sh BUILD_DIR MINUTES TARGET...
# The targets named in FUZZ_UBSAN_TARGETS fuzz in FUZZ_UBSAN_BUILD, a build with UBSan alone, and
# every input they keep runs again in BUILD_DIR (ASan and UBSan) before the merge, which is done
# in BUILD_DIR too.
# FUZZ_MERGE=add (the default) keeps every committed input and adds the new ones that reach more;
# minimise builds a fresh minimal corpus, only right for a build that sees at least the coverage
# the corpus was made with (the decoders instrumented): a build that sees only our wrappers would
# throw away the inputs that reach deep into the decoders.
# Crashes, leaks and hangs are left in BUILD_DIR/fuzz-work/<time>/<target>/ (crash-*, leak-*,
# timeout-*, oom-*); the exit status is 1 when there is one.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
MINUTES=$2
shift 2
WORK=$BUILD/fuzz-work/$(date +%Y%m%d-%H%M%S)
CORPUS=$ROOT/tests/fuzz/corpus
MAX_FILE_BYTES=65536  # larger inputs are not committed
PARALLEL=2
LEDGER=$ROOT/tests/fuzz/ledger.txt
MERGE=${FUZZ_MERGE:-add}
NICE=${FUZZ_NICE:-19}
UBSAN_BUILD=${FUZZ_UBSAN_BUILD:+$(cd "$FUZZ_UBSAN_BUILD" && pwd)}

. "$ROOT/tools/fuzz/targets.sh"

# The build a target fuzzes in, and the sanitizers it has.
fuzzes_in_ubsan_build() {
  [ -n "$UBSAN_BUILD" ] && case " ${FUZZ_UBSAN_TARGETS:-} " in *" $1 "*) true ;; *) false ;; esac
}
build_of() { if fuzzes_in_ubsan_build "$1"; then echo "$UBSAN_BUILD"; else echo "$BUILD"; fi; }
sanitizers_of() { if fuzzes_in_ubsan_build "$1"; then echo undefined; else echo address,undefined; fi; }

fuzz_one() {
  target=$1
  dir=$WORK/$target
  mkdir -p "$dir/found" "$CORPUS/$target"
  nice -n "$NICE" "$(build_of "$target")/bin/$target" -max_total_time=$((MINUTES * 60)) -timeout=20 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$dir/" "$dir/found" "$CORPUS/$target" \
    "$(seeds_of "$target")" >"$dir/fuzz.log" 2>&1 || echo "$target: FINDING, see $dir" >&2
}

# What a target kept in a build without ASan, each input run once under ASan: a finding is left
# in its folder as for the fuzzing itself.
recheck_one() {
  target=$1
  dir=$WORK/$target
  fuzzes_in_ubsan_build "$target" || return 0
  nice -n "$NICE" "$BUILD/bin/$target" -runs=0 -timeout=20 -close_fd_mask=3 -artifact_prefix="$dir/" \
    "$dir/found" >"$dir/recheck.log" 2>&1 || echo "$target: FINDING under ASan, see $dir" >&2
}

# The old corpus and the new finds merged, without the seeds (committed already) and without
# files over the size cap: the old corpus kept whole and the new finds that reach more added to
# it (add), or a fresh minimal corpus from both (minimise).
merge_one() {
  target=$1
  dir=$WORK/$target
  rm -rf "$dir/merged" "$dir/merge-in"
  mkdir -p "$dir/merged" "$dir/merge-in"
  if [ "$MERGE" = minimise ]; then
    find "$CORPUS/$target" -type f -size -$((MAX_FILE_BYTES + 1))c -exec cp {} "$dir/merge-in/" \;
  else
    cp "$CORPUS/$target"/* "$dir/merged/" 2>/dev/null || true
  fi
  find "$dir/found" -type f -size -$((MAX_FILE_BYTES + 1))c -exec cp {} "$dir/merge-in/" \;
  if ! nice -n "$NICE" "$BUILD/bin/$target" -merge=1 -timeout=20 -close_fd_mask=3 "$dir/merged" \
    "$(seeds_of "$target")" "$dir/merge-in" >"$dir/merge.log" 2>&1; then
    echo "$target: merge failed, corpus left as it was; see $dir/merge.log" >&2
    return 0
  fi
  for seed in "$(seeds_of "$target")"/*; do
    rm -f "$dir/merged/$(sha1sum "$seed" | cut -d' ' -f1)"
  done
  rm -rf "$CORPUS/$target"
  mv "$dir/merged" "$CORPUS/$target"
}

# The runs of a target's fuzzing: libFuzzer's final count, or its last progress line when it
# stopped at a finding.
runs_of() {
  log=$WORK/$1/fuzz.log
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$log" | cut -d' ' -f2)
  [ -n "$runs" ] || runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  echo "${runs:-0}"
}

findings_of() {
  ls "$WORK/$1" | grep -cE '^(crash|leak|timeout|oom)-' || true
}

summary() {
  target=$1
  runs=$(runs_of "$target")
  last=$(grep -E '^#[0-9]+' "$WORK/$target/fuzz.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
  echo "$target: $runs runs in $MINUTES min ($((runs / (MINUTES * 60))) a second), $last," \
    "$(findings_of "$target") findings, corpus $(ls "$CORPUS/$target" | wc -l) files"
  printf '%s %-15s %10s %7s %3s %s\n' "$(date +%Y-%m-%dT%H:%M)" "$target" "$runs" "$MINUTES" \
    "$(findings_of "$target")" "$(sanitizers_of "$target")" >>"$LEDGER"
}

# The ledger's totals per target, against the aims: ten million runs for each picture loader,
# one million for each sound target.
totals() {
  awk '!/^#/ && NF >= 5 { runs[$2] += $3; found[$2] += $5; if (NF < 6 || $6 ~ /address/) asan[$2] += $3 }
       END { for (t in runs) {
               aim = t ~ /^fuzz_load_/ ? 10000000 : 1000000
               printf "%-15s %10d runs in all (aim %d; %d under ASan), %d findings\n", t, runs[t],
                      aim, asan[t], found[t]
             } }' "$LEDGER" | sort
}

while [ $# -gt 0 ]; do
  batch=""
  i=0
  while [ $# -gt 0 ] && [ $i -lt $PARALLEL ]; do
    batch="$batch $1"
    shift
    i=$((i + 1))
  done
  for target in $batch; do fuzz_one "$target" & done
  wait
  for target in $batch; do recheck_one "$target"; done
  for target in $batch; do merge_one "$target"; done
  for target in $batch; do summary "$target"; done
done
echo "Over the ledger's life ($LEDGER):"
totals
! ls "$WORK"/*/crash-* "$WORK"/*/leak-* "$WORK"/*/timeout-* >/dev/null 2>&1
