#pragma once
// Plain I/O on one serial port, opened raw (no echo, no line editing) with DTR and RTS
// raised, as USB boards expect. Pseudo-terminals work too. Closed when the link goes.

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvelt::serial {

class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SerialLink {
public:
    // Throws SerialError when the port cannot be opened or set up.
    SerialLink(const std::string& device, int baud);
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Writes every byte or throws SerialError.
    void write(std::string_view bytes);
    // Reads until `count` bytes have come or `limit` has passed; what came, maybe nothing.
    std::string read_up_to(size_t count, std::chrono::milliseconds limit);

private:
    int fd_ = -1;
    std::string device_;
};

}  // namespace korvelt::serial
