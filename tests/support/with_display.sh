#!/usr/bin/env bash
# Runs a command on a virtual display of its own, so GUI tests running side by side never
# share a pointer, a focus or a grab. Xvfb picks a free display number itself.
set -u
dir=$(mktemp -d)
# -noreset: a server resetting after its last client left can lose the SIGTERM below.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$dir/display" 2>/dev/null &
server=$!
for _ in $(seq 500); do
    [ -s "$dir/display" ] && break
    sleep 0.01
done
if [ ! -s "$dir/display" ]; then
    echo "with_display: Xvfb did not start" >&2
    kill "$server" 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' < "$dir/display")"
"$@"
status=$?
kill "$server" 2>/dev/null
for _ in $(seq 300); do
    kill -0 "$server" 2>/dev/null || break
    sleep 0.01
done
kill -KILL "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
