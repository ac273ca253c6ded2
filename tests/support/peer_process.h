#pragma once
// A test peer run as a child process and driven line by line: commands go to its standard
// input, its answers come from its standard output.

#include <string>
#include <vector>

namespace korvelt::testing {

class PeerProcess {
public:
    // Starts argv[0] with the arguments; fails the test when it cannot be started.
    explicit PeerProcess(std::vector<std::string> argv);
    // Closes its input (it exits on that), then signals and reaps it.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool running() const { return pid_ > 0; }
    // One line of its output without the line end; empty once it has ended.
    std::string read_line();
    // Writes one command line and reads lines until one starts with "ok ", "timeout " or
    // "error " (its answer, the last of the lines returned).
    std::vector<std::string> command(const std::string& line);

private:
    int pid_ = -1;
    int to_peer_ = -1;
    FILE* from_peer_ = nullptr;
};

// The bytes of a peer's hex dump ("-" for none).
std::string decode_hex(const std::string& text);

}  // namespace korvelt::testing
