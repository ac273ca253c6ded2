/*
 * Shows a list of timeline items on a Tk canvas and, on a repaint, sends Tk just the differences
 * from the list before. paint compares the new list with shown_: an equal shape goes item by item
 * through update, another shape through paint_afresh, which clears the canvas and creates the
 * items again. Entry i of ids_ is the canvas id of entry i of shown_, so the two lists must change
 * together. Colours, stipples and fonts are also held on a second canvas, which begin must have
 * set up first.
 */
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
        // Emptied before the insert, so the entry returned is live. A later get may empty the
        // table, so callers copy the word at once instead of keeping the reference.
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
    // Size and weight share one number: size 9 gives 18 for normal and 19 for bold, so no two
    // fonts meet on a key.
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
// round trip to the X server. One canvas that is never shown keeps an item per value for
// every timeline, so clearing a timeline does not let them go.
class ResourceKeeper {
public:
    // Before the items of one paint.
    void begin() {
        // The canvas is missing on first use and after its window was destroyed. Its items went
        // with it, so held_ must be emptied too, or hold would skip values that nothing keeps any
        // more.
        if (tk::call({"winfo", "exists", path_}) != "1") {
            held_.clear();
            tk::call({"canvas", path_, "-width", 1, "-height", 1});
        }
    }
    void hold_for(const CanvasItem& item) {
        for (const auto& [key, value] : item.options) {
            const std::string_view k(key);
            // An outline is held as a fill, since the colour is the same resource: one rectangle
            // serves both uses.
            if (k == "-fill" || k == "-outline") hold("-fill", value);
            else if (k == "-stipple") hold("-stipple", value);
        }
        if (item.font) hold_font(*item.font);
    }

private:
    void hold(const char* option, const std::string& value) {
        if (value.empty()) return;
        key_.assign(option).append(value);  // one buffer: most values are held already
        // The key goes in before the call and stays if the call fails, so a value Tk refuses is
        // not tried again at each repaint.
        if (!held_.insert(key_).second) return;
        tk::try_call({path_, "create", "rectangle", 0, 0, 0, 0, option, value});
    }
    void hold_font(const FontSpec& f) {
        const std::string key = "font" + std::to_string(f.size) + (f.bold ? "b" : "");
        if (!held_.insert(key).second) return;
        tk::try_call({path_, "create", "text", 0, 0, "-text", "x", "-font", font_word(f)});
    }

    const std::string path_ = ".kv_timeline_resources";
    std::unordered_set<std::string> held_;
    std::string key_;
};

ResourceKeeper& keeper() {
    static ResourceKeeper k;
    return k;
}

// Leaves coordinates, option values and the font's size and weight to update. The number of
// coordinates counts as shape: a line that grows from 4 to 6 numbers makes paint start afresh.
bool same_shape(const CanvasItem& a, const CanvasItem& b) {
    if (a.kind != b.kind || a.coords.size() != b.coords.size() || a.options.size() != b.options.size() ||
        a.font.has_value() != b.font.has_value())
        return false;
    for (size_t i = 0; i < a.options.size(); ++i)
        if (std::string_view(a.options[i].first) != b.options[i].first) return false;
    return true;
}

}  // namespace

void CanvasPainter::paint(const std::vector<CanvasItem>& items) {
    try {
        bool in_place = items.size() == shown_.size();
        for (size_t i = 0; in_place && i < items.size(); ++i) in_place = same_shape(items[i], shown_[i]);
        if (!in_place) {
            paint_afresh(items);
            return;
        }
        keeper().begin();
        for (size_t i = 0; i < items.size(); ++i) update(i, items[i]);
    } catch (...) {
        // A call failed part way, so shown_ no longer tells what the canvas holds; comparing
        // against it would skip needed changes.
        shown_.clear();
        ids_.clear();
        throw;
    }
}

void CanvasPainter::clear() {
    // Forgotten before Tk is asked, so a failing delete leaves no old ids behind.
    shown_.clear();
    ids_.clear();
    tk::call({canvas_, "delete", "all"});
}

void CanvasPainter::paint_afresh(const std::vector<CanvasItem>& items) {
    WordCache& words = cache();
    const tk::Word canvas_word(canvas_);
    clear();
    static const tk::Word create("create");
    static const tk::Word font_option("-font");
    tk::Words call;
    call.reserve(24);
    ids_.reserve(items.size());
    keeper().begin();
    for (const CanvasItem& item : items) {
        keeper().hold_for(item);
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
        ids_.push_back(tk::call(call));
    }
    shown_ = items;
}

void CanvasPainter::update(size_t index, const CanvasItem& item) {
    CanvasItem& shown = shown_[index];
    const std::string& id = ids_[index];
    if (item.coords != shown.coords) {
        tk::Words call{canvas_, "coords", id};
        for (double c : item.coords) call.emplace_back(c);
        tk::call(call);
        shown.coords = item.coords;
    }
    tk::Words changes;
    for (size_t i = 0; i < item.options.size(); ++i) {
        // same_shape has matched the names at i, so comparing the values is enough.
        if (item.options[i].second == shown.options[i].second) continue;
        changes.emplace_back(item.options[i].first);
        changes.push_back(cache().get(item.options[i].second));
    }
    if (item.font != shown.font) {
        changes.emplace_back("-font");
        // Either both items have a font or neither has, so a difference means item.font is set.
        changes.push_back(font_word(*item.font));
    }
    // An item that merely moved ends here, after its one coords call.
    if (changes.empty()) return;
    keeper().hold_for(item);
    tk::Words call{canvas_, "itemconfigure", id};
    call.insert(call.end(), changes.begin(), changes.end());
    tk::call(call);
    shown.options = item.options;
    shown.font = item.font;
}

}  // namespace korvelt::editor
