#!/usr/bin/env bash
# Configures a CMake build folder, unless its last configure was this one, with the same command
# line and compilers, its cache is still there, and nothing has configured it since: `cmake --build`
# configures again by itself when a CMakeLists.txt changed, so a second `make test` need not pay for
# its configures.
#   configure-once.sh BUILD_DIR COMMAND...    (COMMAND: the cmake or emcmake command line)
set -euo pipefail
build=$1
shift
stamp=$build/configured-with.txt
wanted=$(printf '%s\n' "CC=${CC:-}" "CXX=${CXX:-}" "$@")
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && [ "$stamp" -nt "$cache" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  exit 0
fi
rm -f "$stamp"
"$@"
printf '%s\n' "$wanted" >"$stamp"
