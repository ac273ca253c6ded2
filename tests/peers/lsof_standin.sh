#!/bin/sh
# Stands in for lsof -n -F pcu -- <port>. $KORVELT_TEST_LSOF_TABLE names a file of
# "<port path> <answer>" lines; the answer for the asked port is one of
#   one   one holder (minicom, pid 4242)
#   two   two holders (minicom, then screen with pid 5151)
#   empty a "p" line with no pid after it
#   hang  no answer for 4 s
# A port not in the table (or no table) is held by nobody: no output and exit status 1.
for port in "$@"; do :; done
answer=
if [ -n "$KORVELT_TEST_LSOF_TABLE" ] && [ -f "$KORVELT_TEST_LSOF_TABLE" ]; then
    answer=$(awk -v p="$port" '$1 == p { print $2; exit }' "$KORVELT_TEST_LSOF_TABLE")
fi
case "$answer" in
    one) printf 'p4242\ncminicom\nu1000\nf3\n' ;;
    two) printf 'p4242\ncminicom\nu1000\nf3\np5151\ncscreen\nu1001\nf5\n' ;;
    empty) printf 'p\ncminicom\nu1000\n' ;;
    hang) sleep 4 ;;
    *) exit 1 ;;
esac
