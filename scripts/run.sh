#!/usr/bin/env bash
# Installs what is missing, builds and starts KORVALEN. Extra arguments go to the program
# (for example --simulate when no hardware is present).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target korvalen korvalenctl
exec build/bin/korvalen "$@"
