#pragma once
// Runs a piece of a test in a forked child: as an ordinary user (nobody, when the test runs
// as root, since root may write anything), or under limits that would end the test program
// itself. What the body returns comes back: "" when all held, else what went wrong.

#include <functional>
#include <optional>
#include <string>

namespace korvelt::testing {

inline constexpr unsigned ORDINARY_UID = 65534;  // nobody

// Nothing when the child could not become the ordinary user here, or as that user cannot
// reach `must_reach` (a namespace that maps no such user, a root folder only root may pass):
// the caller skips. A child that ends by a signal reports which.
std::optional<std::string> in_child(const std::function<std::string()>& body, bool as_ordinary_user,
                                    const std::string& must_reach = "");

// A new folder in the temporary folder that the ordinary user owns and may write; removed
// with everything in it when this goes.
class SharedScratch {
public:
    SharedScratch();
    ~SharedScratch();
    SharedScratch(const SharedScratch&) = delete;
    SharedScratch& operator=(const SharedScratch&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace korvelt::testing
