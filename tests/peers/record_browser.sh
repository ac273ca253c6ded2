#!/bin/sh
# Stands in for the web browser: writes its argument count and then each argument on a line
# of its own into the file $KORVELT_TEST_BROWSER_LOG, whole or not at all.
{
    printf '%s\n' "$#"
    for argument in "$@"; do printf '%s\n' "$argument"; done
} > "$KORVELT_TEST_BROWSER_LOG.part" && mv "$KORVELT_TEST_BROWSER_LOG.part" "$KORVELT_TEST_BROWSER_LOG"
