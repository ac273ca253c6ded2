#!/bin/sh
# Stands in for esptool, which cannot be installed here. Each run appends its arguments to
# $KORVELT_TEST_ESPTOOL_LOG (one line per run, the arguments separated by tabs) and answers
# with output hand-made in esptool's own format:
#   chip-id      as $KORVELT_TEST_ESPTOOL_CHIP says: d0wd (default), c3, c3-nomac, s3-c3,
#                esp8266, stderr-only (the chip named on standard error alone), fail (exit 2),
#                hang
#   write_flash  as $KORVELT_TEST_ESPTOOL_FLASH says: ok (default), fail (exit 2), hang
# $KORVELT_TEST_ESPTOOL_DELAY seconds (if set) pass before any answer.
if [ -n "$KORVELT_TEST_ESPTOOL_LOG" ]; then
    tab=$(printf '\t')
    (IFS="$tab"; printf '%s\n' "$*") >> "$KORVELT_TEST_ESPTOOL_LOG"
fi

port=
command=
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port=$2; shift ;;
        --chip|--baud) shift ;;
        chip-id|write_flash) command=$1 ;;
    esac
    shift
done

header() {
    echo "esptool.py v4.7.0"
    echo "Serial port $port"
    echo "Connecting...."
}

chip_id() {
    case "${KORVELT_TEST_ESPTOOL_CHIP:-d0wd}" in
        d0wd)
            header
            echo "Detecting chip type... ESP32"
            echo "Chip is ESP32-D0WD-V3 (revision v3.1)"
            echo "Features: WiFi, BT, Dual Core, 240MHz, VRef calibration in efuse, Coding Scheme None"
            echo "Crystal is 40MHz"
            echo "MAC: 24:0a:c4:12:ab:cd"
            echo "Uploading stub..."
            echo "Running stub..."
            echo "Stub running..."
            echo "Warning: ESP32 has no Chip ID. Reading MAC instead."
            echo "MAC: 24:0a:c4:12:ab:cd"
            echo "Hard resetting via RTS pin..." ;;
        c3|c3-nomac)
            header
            echo "Detecting chip type... ESP32-C3"
            echo "Chip is ESP32-C3 (QFN32) (revision v0.4)"
            echo "Features: WiFi, BLE"
            echo "Crystal is 40MHz"
            [ "$KORVELT_TEST_ESPTOOL_CHIP" = c3 ] && echo "MAC: 34:85:18:0a:bc:de"
            echo "Uploading stub..."
            echo "Running stub..."
            echo "Stub running..."
            echo "Hard resetting via RTS pin..." ;;
        s3-c3)
            header
            echo "Detecting chip type... ESP32-S3"
            echo "Chip is ESP32-S3 (QFN56) (revision v0.2)"
            echo "Features: WiFi, BLE, Embedded PSRAM 8MB (AP_3v3)"
            echo "Crystal is 40MHz"
            echo "MAC: f4:12:fa:01:02:03"
            echo "Note: using the ESP32-C3 compatible stub loader"
            echo "Hard resetting via RTS pin..." ;;
        esp8266)
            header
            echo "Detecting chip type... ESP8266"
            echo "Chip is ESP8266EX"
            echo "Features: WiFi"
            echo "Crystal is 26MHz"
            echo "MAC: 5c:cf:7f:11:22:33"
            echo "Chip ID: 0x00112233"
            echo "Hard resetting via RTS pin..." ;;
        stderr-only)
            echo "Connecting...."
            echo "Chip is ESP32-S2 (revision v0.0)" >&2
            echo "MAC: 7c:df:a1:00:00:01" >&2 ;;
        fail)
            echo "A fatal error occurred: Failed to connect to ESP32: No serial data received." >&2
            exit 2 ;;
        hang)
            header
            sleep 60 ;;
    esac
}

write_flash() {
    case "${KORVELT_TEST_ESPTOOL_FLASH:-ok}" in
        ok)
            header
            echo "Chip is ESP32-D0WD-V3 (revision v3.1)"
            echo "Configuring flash size..."
            echo "Flash will be erased from 0x00001000 to 0x00188fff..."
            echo "Compressed 1606144 bytes to 1049343..."
            echo "Writing at 0x00001000... (1 %)"
            echo "Writing at 0x00188000... (100 %)"
            echo "Wrote 1606144 bytes (1049343 compressed) at 0x00001000 in 24.1 seconds (effective 533.5 kbit/s)..."
            echo "Hash of data verified."
            echo ""
            echo "Leaving..."
            echo "Hard resetting via RTS pin..." ;;
        fail)
            header
            echo "A fatal error occurred: Serial data stream stopped: Possible serial noise or corruption." >&2
            exit 2 ;;
        hang)
            header
            sleep 60 ;;
    esac
}

[ -n "$KORVELT_TEST_ESPTOOL_DELAY" ] && sleep "$KORVELT_TEST_ESPTOOL_DELAY"

case "$command" in
    chip-id) chip_id ;;
    write_flash) write_flash ;;
    *) echo "esptool stand-in: unknown command" >&2; exit 2 ;;
esac
