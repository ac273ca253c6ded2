#!/bin/sh
# Stands in for esptool, which cannot be installed here. Each run appends its arguments to
# $KORVELT_TEST_ESPTOOL_LOG (one line per run, the arguments separated by tabs) and answers
# with output hand-made in esptool's own format:
#   chip-id      as $KORVELT_TEST_ESPTOOL_CHIP says: d0wd (default), c3, c3-nomac, s3-c3,
#                esp8266, stderr-only (the chip named on standard error alone), fail (exit 2),
#                hang
#   write_flash  as $KORVELT_TEST_ESPTOOL_FLASH says: ok (default), fail (exit 2), hang
#   image-info   by the image's file name: one holding "fail" is refused (exit 2), one
#                holding "esp32-" gets a plain ESP32's report, any other an ESP32-S3's
# $KORVELT_TEST_ESPTOOL_DELAY seconds (if set) pass before any answer.
#
# With $KORVELT_TEST_ESPTOOL_SCENARIO naming a folder, a command that has files there
# answers from them instead (missing files give empty output, status 0, no delay):
#   <command>.out, <command>.err   its standard output and standard error
#   <command>.status, .delay       its exit status, seconds to wait before answering
#   read-flash-<offset>.bin        what read-flash writes to its last argument
# and it writes its pid to <command>.pid before it waits.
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
        chip-id|write_flash|flash-id) command=$1 ;;
        image-info) command=$1; image=$2; shift ;;
        read-flash) command=$1; offset=$2; target=$4; shift 3 ;;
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

image_info_s3() {
    cat <<'REPORT'
esptool v5.0.0
Image size: 1613824 bytes
Detected image type: ESP32-S3

ESP32-S3 Image Header
=====================
Image version: 1
Entry point: 0x40375a7c
Segments: 4
Flash size: 8MB
Flash freq: 80m
Flash mode: DIO

ESP32-S3 Extended Image Header
==============================
WP pin: 0xee (disabled)
Flash pins drive settings: clk_drv: 0x0, q_drv: 0x0, d_drv: 0x0, cs0_drv: 0x0, hd_drv: 0x0, wp_drv: 0x0
Chip ID: 9 (ESP32-S3)
Minimal chip revision: v0.0, (legacy min_rev = 0)
Maximal chip revision: v0.99

Segments Information
====================
Segment   Length   Load addr   File offs  Memory types
-------  -------  ----------  ----------  ------------
      0  0x35a5c  0x3c140020  0x00000018  DROM
      1  0x03bbc  0x3fc9a900  0x00035a7c  BYTE_ACCESSIBLE, MEM_INTERNAL, DRAM
      2  0xd7eb0  0x42000020  0x00039640  IROM
      3  0x1a4e8  0x40374000  0x001114f8  IRAM

ESP32-S3 Image Footer
=====================
Checksum: 0x5d (valid)
Validation hash: 3a1b6c0f9e2d4b7a8c5e1f0d2b3a4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d (valid)

Application Information
=======================
Project name: micropython
App version: v1.23.0
Compile time: Jun  2 2024 07:31:56
ELF file SHA256: 0c1d2e3f405162738495a6b7c8d9eaf0b1c2d3e4f5061728394a5b6c7d8e9f00
ESP-IDF: v5.2.2
Minimal eFuse block revision: 0.0
Maximal eFuse block revision: 1.99
REPORT
}

# The plain ESP32's footer heading has no hyphen, so its segment block runs to the end.
image_info_esp32() {
    cat <<'REPORT'
esptool v5.0.0
Image size: 1572864 bytes
Detected image type: ESP32

ESP32 Image Header
==================
Image version: 1
Entry point: 0x400811f0
Segments: 2
Flash size: 4MB
Flash freq: 40m
Flash mode: DIO

ESP32 Extended Image Header
===========================
Chip ID: 0 (ESP32)
Minimal chip revision: v0.0, (legacy min_rev = 0)
Maximal chip revision: v3.99

Segments Information
====================
Segment   Length   Load addr   File offs  Memory types
-------  -------  ----------  ----------  ------------
      1  0x00040  0x3ffb0000  0x00000128  DRAM, BYTE_ACCESSIBLE
      0  0x00100  0x3f400020  0x00000020  DROM

ESP32 Image Footer
==================
Checksum: 0x12 (invalid - calculated 0x34)
Validation hash: 9f8e7d6c5b4a39281706f5e4d3c2b1a09f8e7d6c5b4a39281706f5e4d3c2b1a0 (invalid)
REPORT
}

image_info() {
    case "$(basename "$image")" in
        *fail*)
            echo "esptool v5.0.0"
            echo "A fatal error occurred: Invalid image magic number: 0x00" >&2
            exit 2 ;;
        *esp32-*) image_info_esp32 ;;
        *) image_info_s3 ;;
    esac
}

scenario=$KORVELT_TEST_ESPTOOL_SCENARIO
if [ -n "$scenario" ] && [ -n "$command" ] && ls "$scenario/$command".* >/dev/null 2>&1; then
    echo $$ > "$scenario/$command.pid"
    [ -f "$scenario/$command.delay" ] && sleep "$(cat "$scenario/$command.delay")"
    [ -f "$scenario/$command.out" ] && cat "$scenario/$command.out"
    [ -f "$scenario/$command.err" ] && cat "$scenario/$command.err" >&2
    if [ "$command" = read-flash ] && [ -f "$scenario/read-flash-$offset.bin" ]; then
        cat "$scenario/read-flash-$offset.bin" > "$target"
    fi
    status=0
    [ -f "$scenario/$command.status" ] && status=$(cat "$scenario/$command.status")
    exit "$status"
fi

[ -n "$KORVELT_TEST_ESPTOOL_DELAY" ] && sleep "$KORVELT_TEST_ESPTOOL_DELAY"

case "$command" in
    chip-id) chip_id ;;
    write_flash) write_flash ;;
    image-info) image_info ;;
    *) echo "esptool stand-in: unknown command" >&2; exit 2 ;;
esac
