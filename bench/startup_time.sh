#!/usr/bin/env bash
# Time from exec to the mapped, fully built main window, over a few runs, on a virtual display.
# Usage: bench/startup_time.sh [runs]   (after a build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
set -a; . tests/loopback.env; set +a
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/share" HOME="$scratch/home"
mkdir -p "$XDG_DATA_HOME" "$HOME"
title="Vantor Trelio Light Studio Pro v3.1"
xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    for i in $(seq '"$runs"'); do
        start=$(date +%s%N)
        build/src/korvelt >/dev/null 2>&1 &
        pid=$!
        # The layout is built before the loop runs, so the window maps once it is complete.
        until xwininfo -name "'"$title"'" 2>/dev/null | grep -q "IsViewable"; do sleep 0.005; done
        end=$(date +%s%N)
        echo "run $i: $(( (end - start) / 1000000 )) ms"
        kill $pid; wait $pid 2>/dev/null || true
    done'
