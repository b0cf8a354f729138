#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DAMP_BUILD_TESTS=OFF
# Only the program: the developer tools in the same tree are built when asked for.
cmake --build "$root/build/release" -j "${AMP_JOBS:-$(nproc)}" --target ampliform
exec "$root/build/release/app/ampliform" "$@"
