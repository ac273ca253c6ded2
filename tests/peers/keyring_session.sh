#!/bin/sh
# A private desktop session for the credential store: its own D-Bus session bus with an
# unlocked keyring daemon, living in the folder given as the only argument (its home).
# Prints "ok <bus address>" once the keyring answers, then lives until its input closes or
# it is told to stop; the bus and the keyring go with it. Prints "error <why>" when a part
# is missing.
home=$1
for tool in dbus-daemon gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "error $tool is not installed"
        exit 1
    fi
done
export HOME="$home" XDG_RUNTIME_DIR="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
unset DISPLAY
set -- $(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null)
if [ $# -ne 2 ]; then
    echo "error the session bus did not start"
    exit 1
fi
export DBUS_SESSION_BUS_ADDRESS="$1"
bus_pid=$2
printf "%s" "session-password" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring_pid=$!
trap 'kill "$keyring_pid" "$bus_pid" 2>/dev/null; exit 0' EXIT TERM INT
# Ready once the keyring owns its name on the bus (at most 5 s).
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
        echo "error the keyring did not start"
        exit 1
    fi
    sleep 0.05
done
echo "ok $DBUS_SESSION_BUS_ADDRESS"
# A background job reads /dev/null unless given another input: the session's own, kept on 3.
exec 3<&0
cat <&3 >/dev/null &
wait $!
