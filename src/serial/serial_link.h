#pragma once
// Plain I/O on one serial port, opened raw (no echo, no line editing, 8N1, no flow control).
// Pseudo-terminals work too. Closed when the link goes.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvelt::serial {

class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes written to the port that have not left it yet; -1 when unknown.
using OutputQueue = int (*)(int fd);

struct SerialSettings {
    int baud = 115200;
    // How long read() waits for its count.
    std::chrono::milliseconds read_timeout{1000};
    // How long one write() may take in all; none: as long as the port needs.
    std::optional<std::chrono::milliseconds> write_timeout;
    // DTR and RTS are raised on opening, as USB boards expect, unless this is false.
    bool raise_modem_lines = true;
    // How drain() reads the output queue; none: the terminal's own count (tests stand in).
    OutputQueue output_queue = nullptr;
};

class SerialLink {
public:
    // Throws SerialError when the port cannot be opened or set up.
    SerialLink(const std::string& device, const SerialSettings& settings);
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    const std::string& device() const { return device_; }

    // Writes every byte within the write time-out or throws SerialError; returns the count.
    size_t write(std::string_view bytes) { return write(bytes, settings_.write_timeout); }
    // The same within `limit` (none: as long as the port needs).
    size_t write(std::string_view bytes, std::optional<std::chrono::milliseconds> limit);
    // Reads until `count` bytes have come or `limit` has passed; what came, maybe nothing.
    std::string read_up_to(size_t count, std::chrono::milliseconds limit);
    // read_up_to with the read time-out.
    std::string read(size_t count) { return read_up_to(count, settings_.read_timeout); }
    // What has arrived, without waiting.
    std::string read_available();
    // Waits until everything written has left the port, for at most `limit`; throws
    // SerialError when bytes are still waiting then (a board that stopped reading).
    void drain(std::chrono::milliseconds limit);
    // Drops what has arrived and not been read.
    void discard_input();
    // Drops what was written and has not left yet.
    void discard_output();
    // Sets both modem lines; a port without them (a pseudo-terminal) ignores it.
    void set_modem_lines(bool dtr, bool rts);

private:
    int fd_ = -1;
    std::string device_;
    SerialSettings settings_;
};

}  // namespace korvelt::serial
