#!/bin/sh
# Stands in for the web browser: writes its argument count and then each argument on a line
# of its own into the file $KORVELT_TEST_BROWSER_LOG, whole or not at all.
# With KORVELT_TEST_BROWSER_CHATTER=<bytes> it then behaves like a browser that stays open:
# it writes its process id to "$KORVELT_TEST_BROWSER_LOG.pid", that many bytes of console
# output, and sleeps for a minute.
{
    printf '%s\n' "$#"
    for argument in "$@"; do printf '%s\n' "$argument"; done
} > "$KORVELT_TEST_BROWSER_LOG.part" && mv "$KORVELT_TEST_BROWSER_LOG.part" "$KORVELT_TEST_BROWSER_LOG"
if [ -n "$KORVELT_TEST_BROWSER_CHATTER" ]; then
    echo $$ > "$KORVELT_TEST_BROWSER_LOG.pid"
    head -c "$KORVELT_TEST_BROWSER_CHATTER" /dev/zero
    head -c "$KORVELT_TEST_BROWSER_CHATTER" /dev/zero >&2
    exec sleep 60
fi
