// The house rule that dependencies point down: a file includes only headers of its own
// folder or of a lower layer, and the subsystem folders, which share a layer, include each
// other without a cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layers from the bottom up. A folder that is not listed fails the test until it is
// given its place here.
const std::map<std::string, int> LAYER = {
    {"util", 0},
    {"tk", 1},          {"model", 1},       {"net", 1},        {"serial", 1},
    {"ui", 2},          {"documents", 2},
    {"dialogs", 3},
    {"editor", 4},      {"simulation", 4},  {"controller", 4}, {"slots", 4},        {"mainwindow", 4},
    {"sidebars", 4},    {"templates", 4},   {"installer", 4},  {"provisioning", 4}, {"firmware", 4},
    {"analyzer", 4},    {"i18n", 4},        {"assistant", 4},  {"profiles", 4},
    {"app", 5},
};
// Must match the number the subsystem folders have in LAYER. Only this layer may include sideways:
// "tk" including "net" fails because 1 is not below 1, while "editor" including "slots" becomes an
// edge for the cycle check.
constexpr int SUBSYSTEMS = 4;

struct Include {
    std::string file;  // relative to src/
    std::string from, to;  // folders
};

// Collects the quoted includes that name a folder: "tk/operation.h" yields "tk", while <vector>
// and a plain "x.h" do not match and are ignored.
std::vector<Include> project_includes(const fs::path& src) {
    static const std::regex include_line(R"(^\s*#\s*include\s*"([a-z_0-9]+)/[^"]+")");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const fs::path rel = fs::relative(entry.path(), src);
        // The first part of the relative path, so a file deeper down still counts for its top
        // folder. A file directly in src would yield its own name, which has no layer.
        const std::string folder = rel.begin()->string();
        std::ifstream in(entry.path());
        std::string line;
        // The match points into line, so the folder name is copied out before the next getline
        // overwrites it.
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, include_line)) out.push_back({rel.string(), folder, m[1]});
    }
    return out;
}

// A cycle in the folder graph as "a -> b -> a", or empty.
std::string find_cycle(const std::map<std::string, std::set<std::string>>& edges) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string found;
    // Depth-first walk that returns true once found is filled, which stops every caller up the
    // recursion. It is a std::function so that the lambda can call itself.
    std::function<bool(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        if (auto it = edges.find(node); it != edges.end()) {
            for (const std::string& next : it->second) {
                // An unseen folder reads as 0 here. A folder still on the path closes a circle,
                // and printing starts at its first place there: the path x, a, b with an edge from
                // b to a gives "a -> b -> a", without x.
                if (state[next] == 1) {
                    for (auto p = std::find(path.begin(), path.end(), next); p != path.end(); ++p) found += *p + " -> ";
                    found += next;
                    return true;
                }
                if (state[next] == 0 && visit(next)) return true;
            }
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    // Starts from each folder not yet visited, since the graph may fall into separate parts. The
    // map's sorted order keeps the reported circle the same from run to run.
    for (const auto& [node, _] : edges)
        if (state[node] == 0 && visit(node)) break;
    return found;
}

TEST(IncludeRules, EveryIncludePointsDownAndSubsystemsFormNoCycle) {
    const fs::path src = fs::path(KORVELT_SOURCE_DIR) / "src";
    const std::vector<Include> includes = project_includes(src);
    // With an empty list every check below would pass without testing anything.
    ASSERT_GT(includes.size(), 100u) << "no includes found under " << src;

    std::map<std::string, std::set<std::string>> sideways;
    for (const Include& inc : includes) {
        const auto from = LAYER.find(inc.from);
        const auto to = LAYER.find(inc.to);
        // These two stop the test because the iterators are dereferenced below. The layer check
        // further down only records a failure, so one run lists every bad include.
        ASSERT_NE(from, LAYER.end()) << inc.file << ": folder " << inc.from << " has no layer";
        ASSERT_NE(to, LAYER.end()) << inc.file << ": includes from folder " << inc.to << ", which has no layer";
        if (inc.from == inc.to) continue;
        if (from->second == SUBSYSTEMS && to->second == SUBSYSTEMS) {
            sideways[inc.from].insert(inc.to);
            continue;
        }
        EXPECT_LT(to->second, from->second) << inc.file << " (" << inc.from << ") includes a header of " << inc.to
                                            << ", which is not below it";
    }
    EXPECT_EQ(find_cycle(sideways), "") << "subsystem folders include each other in a circle";
}

TEST(IncludeRules, TheCycleFinderSeesACircleAndOnlyACircle) {
    EXPECT_EQ(find_cycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a -> b -> c -> a");
    // c is reached twice, through b and directly from a, but it is already done the second time
    // and so is no circle.
    EXPECT_EQ(find_cycle({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}), "");
}

}  // namespace
