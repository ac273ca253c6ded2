#!/bin/sh
# Stands in for the three Wi-Fi scan tools: nmcli -t -f SSID device wifi list, netsh wlan
# show networks and airport -s; any other arguments are refused (exit 2). It appends its
# arguments as one line to $KORVELT_TEST_WIFI_LOG, then, by $KORVELT_TEST_WIFI_MODE:
#   (unset)  prints the file $KORVELT_TEST_WIFI_OUTPUT byte for byte (nothing without it)
#   fail     says why on standard error and exits 8
#   hang     no answer for a minute
# $KORVELT_TEST_WIFI_DELAY seconds (if set) pass before any answer.
if [ -n "$KORVELT_TEST_WIFI_LOG" ]; then
    printf '%s\n' "$*" >> "$KORVELT_TEST_WIFI_LOG"
fi
case "$*" in
    "-t -f SSID device wifi list" | "wlan show networks" | "-s") ;;
    *) echo "wifi stand-in: unexpected arguments: $*" >&2; exit 2 ;;
esac
[ -n "$KORVELT_TEST_WIFI_DELAY" ] && sleep "$KORVELT_TEST_WIFI_DELAY"
case "$KORVELT_TEST_WIFI_MODE" in
    fail) echo "Error: NetworkManager is not running." >&2; exit 8 ;;
    hang) sleep 60 ;;
esac
if [ -n "$KORVELT_TEST_WIFI_OUTPUT" ]; then
    cat "$KORVELT_TEST_WIFI_OUTPUT"
fi
