#pragma once
// Where the installer's parts write their lines (the installer's log; callable from any thread).

#include <functional>
#include <string>

namespace korvelt {

using InstallerLog = std::function<void(const std::string& message)>;

}  // namespace korvelt
