#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet.
# Runs apt-get update first when something is missing; uses sudo when not root.
set -euo pipefail
# One question to dpkg for all of them: every make target that builds asks it again.
installed=" $(dpkg-query -W -f='${Status} ${Package}\n' "$@" 2>/dev/null |
  sed -n 's/^install ok installed //p' | tr '\n' ' ' || true) "
missing=()
for pkg in "$@"; do
  [[ $installed == *" $pkg "* ]] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
