#!/usr/bin/env bash
# tools/run-tests.sh runs again only the tests whose inputs changed since they passed, on a CTest
# project made here: two programs of the build (a and b, scripts that name their data file by its
# path, as the test executables have their data folders compiled in), a test that fails and one
# that is skipped until a file says otherwise, a test that reads a file named on its command line,
# a test that requires a fixture whose setup reads another, and a test of the whole source folder
# (named on its command line) before a program that holds only the source folder's path (as every
# test executable does). Every test appends its name to ran.log.
#   run_tests_test.sh SOURCE_DIR SCRATCH
set -uo pipefail
run_tests=$1/tools/run-tests.sh
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/source" "$scratch/build/bin"
source=$(cd "$scratch/source" && pwd)
build=$(cd "$scratch/build" && pwd)
log=$build/ran.log
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

program() { # program NAME DATA_FILE: a program of the build that reads DATA_FILE
  printf '#!/bin/sh\n# %s\necho "$1" >>%s\nls %s >/dev/null\n' \
    "$1" "$log" "$2" >"$build/bin/$1"
  chmod +x "$build/bin/$1"
}

echo a >"$source/a.txt"
echo b >"$source/b.txt"
echo argument >"$source/argument.txt"
echo setup >"$source/setup.txt"
echo 1 >"$scratch/failing.txt"
echo 77 >"$scratch/skipped.txt"
program a "$source/a.txt"
program b "$source/b.txt"
program c "$source"
git -C "$source" init -q
cat >"$source/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(run_tests_fixture NONE)
enable_testing()
add_test(NAME tree COMMAND sh -c "echo tree >>$log" $source)
add_test(NAME c.one COMMAND $build/bin/c c.one)
add_test(NAME a.one COMMAND $build/bin/a a.one)
add_test(NAME a.two COMMAND $build/bin/a a.two)
add_test(NAME b.one COMMAND $build/bin/b b.one)
add_test(NAME failing COMMAND sh -c "echo failing >>$log; exit \\\$(cat $scratch/failing.txt)")
add_test(NAME skipped COMMAND sh -c "echo skipped >>$log; exit \\\$(cat $scratch/skipped.txt)")
set_tests_properties(skipped PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME argument COMMAND sh -c "echo argument >>$log" $source/argument.txt)
add_test(NAME setup COMMAND sh -c "echo setup >>$log" $source/setup.txt)
set_tests_properties(setup PROPERTIES FIXTURES_SETUP prepared)
add_test(NAME needs_setup COMMAND sh -c "echo needs_setup >>$log")
set_tests_properties(needs_setup PROPERTIES FIXTURES_REQUIRED prepared)
CMAKE
cmake -S "$source" -B "$build" >/dev/null || exit 1

# run_expecting STATUS "TESTS RUN..." [ENV=value...]: one run of run-tests.sh, its exit status and
# the tests it ran, in CTest's order.
run_expecting() {
  local status=0 expected_status=$1 expected_ran=$2 ran
  shift 2
  rm -f "$log"
  env "$@" "$run_tests" 1 "$build" >"$scratch/output.txt" 2>&1 || status=1
  ran=$(sort "$log" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
  [ "$status" = "$expected_status" ] || fail "exit status $status, not $expected_status"
  [ "$ran" = "$expected_ran" ] || fail "ran '$ran', expected '$expected_ran'"
  if [ "$failures" -gt 0 ]; then
    cat "$scratch/output.txt" >&2
    exit 1
  fi
}

all="a.one a.two argument b.one c.one failing needs_setup setup skipped tree"
# A first run has no record: everything runs, and the failure is reported.
run_expecting 1 "$all"
# Nothing changed: only the failed and the skipped test run again.
run_expecting 1 "failing skipped"
grep -q "8 of 10 tests unchanged since they passed" "$scratch/output.txt" ||
  { cat "$scratch/output.txt" >&2; fail "the run does not say how many it left out"; }
echo 0 >"$scratch/failing.txt"
run_expecting 0 "failing skipped"
run_expecting 0 "skipped"
# A program built again with other bytes: its tests alone run again.
program a "$source/a.txt"
echo "# changed" >>"$build/bin/a"
run_expecting 0 "a.one a.two skipped"
# A program rebuilt with the same bytes (a new modification time) is unchanged.
touch "$build/bin/b"
run_expecting 0 "skipped"
# The data file whose path a program holds, a file named on a command line, a fixture's input;
# each is also a file of the source folder.
echo changed >>"$source/b.txt"
run_expecting 0 "b.one skipped tree"
echo changed >>"$source/argument.txt"
run_expecting 0 "argument skipped tree"
echo changed >>"$source/setup.txt"
run_expecting 0 "needs_setup setup skipped tree"
# Any other file of the source folder is an input of the test of the whole folder alone.
echo notes >"$source/notes.txt"
run_expecting 0 "skipped tree"
# FULL=1 runs everything.
run_expecting 0 "$all" FULL=1
# A skipped test is not recorded either; once it passes, a run has nothing to do.
echo 0 >"$scratch/skipped.txt"
run_expecting 0 "skipped"
run_expecting 0 ""
grep -q "10 of 10 tests unchanged since they passed; 0 to run" "$scratch/output.txt" ||
  { cat "$scratch/output.txt" >&2; fail "the run does not say that all were left out"; }
echo "run-tests.sh ran again exactly the tests whose inputs changed"
