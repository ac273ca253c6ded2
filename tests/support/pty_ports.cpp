/*
 * Makes a pseudo-terminal for each name and links the name to its terminal end. A name that gets
 * no terminal is passed over, so the later links move down one index.
 */
#include "support/pty_ports.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace korvelt::testing {

PtyPorts::PtyPorts(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        int master = -1, slave = -1;
        char terminal[128] = {};
        if (openpty(&master, &slave, terminal, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal for " << name;
            continue;
        }
        fds_.push_back(master);
        // Held open so that reads on the master do not fail once a program closes the port.
        fds_.push_back(slave);
        const std::filesystem::path link = folder / name;
        std::filesystem::create_symlink(terminal, link);
        links_.push_back(link.string());
    }
}

PtyPorts::~PtyPorts() {
    for (const std::string& link : links_) std::filesystem::remove(link);
    for (int fd : fds_) ::close(fd);
}

std::string PtyPorts::setting() const {
    std::string text;
    for (const std::string& link : links_) text += (text.empty() ? "" : ";") + link;
    return text;
}

}  // namespace korvelt::testing
