#!/usr/bin/env bash
# The idle cost of an open window: the CPU share of the studio and of its X server over 20 s
# with nothing playing, on a virtual display of their own.
# Usage: bench/idle_cpu.sh [seconds]   (after a build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
set -a; . tests/loopback.env; set +a
scratch=$(mktemp -d)
export XDG_DATA_HOME="$scratch/share" HOME="$scratch/home"
mkdir -p "$XDG_DATA_HOME" "$HOME"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
server=$!
trap 'kill $studio $server 2>/dev/null; rm -rf "$scratch"' EXIT
until [ -s "$scratch/display" ]; do sleep 0.01; done
DISPLAY=":$(tr -d '[:space:]' <"$scratch/display")" build/src/korvelt >/dev/null 2>&1 &
studio=$!
sleep 6  # built, mapped, the start-up search over
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
s0=$(ticks $studio); x0=$(ticks $server)
sleep "$seconds"
s1=$(ticks $studio); x1=$(ticks $server)
share() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }
studio_share=$(share $((s1 - s0))); server_share=$(share $((x1 - x0)))
echo "studio: ${studio_share} % of a core, X server: ${server_share} % of a core, together: $(awk -v a="$studio_share" -v b="$server_share" 'BEGIN { printf "%.2f", a + b }') % (${seconds} s idle)"
