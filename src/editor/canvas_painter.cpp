#include "editor/canvas_painter.h"

#include <unordered_map>
#include <unordered_set>

#include "tk/interp.h"
#include "ui/font.h"

namespace korvelt::editor {

namespace {

// Shared Tcl objects for repeated option texts. Bounded: channel names and times vary,
// so the table is dropped whole when it grows large.
class WordCache {
public:
    const tk::Word& get(const std::string& text) {
        auto it = words_.find(text);
        if (it != words_.end()) return it->second;
        if (words_.size() > 4096) words_.clear();
        return words_.emplace(text, tk::Word(text)).first->second;
    }

private:
    std::unordered_map<std::string, tk::Word> words_;
};

WordCache& cache() {
    static WordCache c;
    return c;
}

const tk::Word& font_word(const FontSpec& f) {
    static std::unordered_map<int, tk::Word> fonts;
    const int key = f.size * 2 + (f.bold ? 1 : 0);
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, tk::Word(editor_font(f.size, f.bold))).first;
    return it->second;
}

const char* kind_word(CanvasItem::Kind k) {
    switch (k) {
        case CanvasItem::Kind::Rectangle: return "rectangle";
        case CanvasItem::Kind::Line: return "line";
        case CanvasItem::Kind::Polygon: return "polygon";
        case CanvasItem::Kind::Text: return "text";
    }
    return "line";
}

}  // namespace

std::string editor_font(int size, bool bold) {
    return ui::Font("Consolas", size, bold ? "bold" : "normal").name();
}

namespace {

// Tk frees a colour, stipple or font once no item uses it, and getting it back costs a
// round trip to the X server. A canvas that is never shown keeps one item per value,
// so clearing the timeline does not let them go.
class ResourceKeeper {
public:
    void hold_for(const std::string& canvas, const std::vector<CanvasItem>& items) {
        const std::string keeper = canvas + "_keep";
        if (keeper != path_ || tk::call({"winfo", "exists", keeper}) != "1") {
            path_ = keeper;
            held_.clear();
            tk::call({"canvas", keeper, "-width", 1, "-height", 1});
        }
        for (const CanvasItem& item : items) {
            for (const auto& [key, value] : item.options) {
                const std::string_view k(key);
                if (k == "-fill" || k == "-outline") hold("-fill", value);
                else if (k == "-stipple") hold("-stipple", value);
            }
            if (item.font) hold_font(*item.font);
        }
    }

private:
    void hold(const char* option, const std::string& value) {
        if (value.empty() || !held_.insert(std::string(option) + value).second) return;
        tk::try_call({path_, "create", "rectangle", 0, 0, 0, 0, option, value});
    }
    void hold_font(const FontSpec& f) {
        const std::string key = "font" + std::to_string(f.size) + (f.bold ? "b" : "");
        if (!held_.insert(key).second) return;
        tk::try_call({path_, "create", "text", 0, 0, "-text", "x", "-font", font_word(f)});
    }

    std::string path_;
    std::unordered_set<std::string> held_;
};

}  // namespace

void paint_items(const std::string& canvas, const std::vector<CanvasItem>& items) {
    static ResourceKeeper keeper;
    keeper.hold_for(canvas, items);
    WordCache& words = cache();
    const tk::Word canvas_word(canvas);
    tk::call({canvas_word, "delete", "all"});
    static const tk::Word create("create");
    static const tk::Word font_option("-font");
    tk::Words call;
    call.reserve(24);
    for (const CanvasItem& item : items) {
        call.clear();
        call.push_back(canvas_word);
        call.push_back(create);
        call.push_back(words.get(kind_word(item.kind)));
        for (double c : item.coords) call.emplace_back(c);
        for (const auto& [key, value] : item.options) {
            call.push_back(words.get(key));
            call.push_back(words.get(value));
        }
        if (item.font) {
            call.push_back(font_option);
            call.push_back(font_word(*item.font));
        }
        tk::call(call);
    }
}

}  // namespace korvelt::editor
