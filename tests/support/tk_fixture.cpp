/*
 * Gives GUI tests a window and event pumping, drives combo boxes through their real menus, and
 * manages scratch folders and files. The interpreter is started by the first test that needs it
 * and stays for the later ones, while the window is made and destroyed around each test.
 */
#include "support/tk_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "tk/events.h"
#include "tk/interp.h"

namespace korvelt::testing {

void TkTest::SetUp() {
    if (!tk::initialized()) tk::init();
    tk::call({"toplevel", top});
    tk::call({"wm", "geometry", top, "800x600+0+0"});
    tk::call({"update"});
}

void TkTest::TearDown() {
    tk::try_call({"destroy", top});
    tk::pump_pending();
}

bool TkTest::pump_until(const std::function<bool()>& done, int ms) {
    // The tk:: prefix matters: the bare name would find this method.
    bool ok = tk::pump_until(done, std::chrono::milliseconds(ms));
    EXPECT_TRUE(ok) << "condition not reached within " << ms << " ms";
    return ok;
}

void TkTest::pump(int ms) {
    // The condition never holds, so events are handled for the whole time.
    tk::pump_until([] { return false; }, std::chrono::milliseconds(ms));
}

void pick_in_combo_box(ui::ComboBox& combo, const std::string& value) {
    combo.open_dropdown();
    std::string menu;
    for (const std::string& kid : tk::split_list(tk::call({"winfo", "children", combo.path()})))
        if (tk::call({"winfo", "class", kid}) == "Menu") menu = kid;
    ASSERT_FALSE(menu.empty()) << "no drop-down list under " << combo.path();
    // The index of the last entry, not the count: three entries give 2, hence the inclusive loop.
    const int last = tk::to_int_or_zero(tk::call({menu, "index", "end"}));
    bool found = false;
    for (int i = 0; i <= last && !found; ++i) {
        if (tk::call({menu, "entrycget", i, "-label"}) == value) {
            tk::call({menu, "invoke", i});
            found = true;
        }
    }
    // Invoking an entry from a script does not take the posted menu down.
    tk::call({menu, "unpost"});
    tk::try_call({"grab", "release", menu});
    EXPECT_TRUE(found) << value << " is not among the choices of " << combo.path();
}

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // For example "4120-0-58213": the process id separates programs running at once, the counter
    // separates folders within one, and the random part guards against leftovers under a reused
    // id.
    path_ = std::filesystem::path(KORVELT_BINARY_DIR) / "scratch" /
            (std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Restore permissions a test may have taken away, so the folder can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // A folder is visited before it is entered, so it is readable again when the iterator
        // steps into it.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened gives empty text, just as an empty one does.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace korvelt::testing
