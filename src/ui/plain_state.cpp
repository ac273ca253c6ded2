// A Tk widget the kit did not make: a handle to it answers configure and cget through Tk.

#include "tk/interp.h"
#include "ui/state.h"

namespace korvelt::ui::detail {

namespace {

class PlainState : public State {
public:
    explicit PlainState(std::string p) {
        path = std::move(p);
        master_path = path == "." ? "" : parent_of(path);
    }
    std::string kind() const override {
        std::string cls;
        if (tk::try_call({"winfo", "class", path})) cls = tk::to_utf8(Tcl_GetObjResult(tk::interp()));
        return "tk." + cls;
    }
    const OptionTable& table() const override {
        static const OptionTable none;
        return none;
    }
    void build() override {}
    void restyle(const std::vector<std::string>&) override {}
    bool plain() const override { return true; }
    std::string content_fill() const override { return fill_at(path); }
};

}  // namespace

std::shared_ptr<State> plain_state(const std::string& path) { return std::make_shared<PlainState>(path); }

}  // namespace korvelt::ui::detail
