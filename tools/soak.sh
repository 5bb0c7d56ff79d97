#!/usr/bin/env bash
# The soak: an hour of simulated play by the autoplay bot with random ad outcomes, in the
# optimised build, memory sampled between levels; fails when a record list passes its bound or
# the resident size of the last third grows more than 10 % over the sample after the warm-up.
#
#   tools/soak.sh [MINUTES] [SEED]     (default: 60 minutes, seed 1)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:-60}"
seed="${2:-1}"
# shellcheck source=../.ci/packages.sh
. "$root/.ci/packages.sh"
cellbreak_ensure_packages
build="$root/build/soak"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCELLBREAK_TESTS=OFF -DCELLBREAK_DESKTOP=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target cellbreak_soak >/dev/null
exec "$build/tools/cellbreak_soak" --minutes "$minutes" --seed "$seed" --max-growth 0.10
