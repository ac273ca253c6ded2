/*
 * Turns a requested family, size and weight into a shared Tk named font, and measures and shortens
 * text with it. Constructors only tidy their arguments; Tk is first asked when name() runs, which
 * measuring and line height both go through. Results are kept for the rest of the run.
 */
#include "ui/font.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "tk/interp.h"
#include "util/ascii.h"
#include "util/utf8.h"

namespace korvelt::ui {

namespace {

// Read once in lower case, so lookups ignore case and families added later are not noticed.
const std::set<std::string>& installed() {
    static std::set<std::string> families = [] {
        std::set<std::string> out;
        for (const auto& f : tk::split_list(tk::call({"font", "families"}))) out.insert(ascii_lower(f));
        return out;
    }();
    return families;
}

bool is_monospace_name(const std::string& lowered) {
    static const char* const MONO[] = {"consolas", "courier", "courier new", "monospace", "menlo",
                                       "monaco",   "lucida console", "fixed", "terminal"};
    for (const char* m : MONO)
        if (lowered == m) return true;
    return lowered.find("mono") != std::string::npos;
}

std::string normal_weight(const std::string& weight) { return weight == "bold" ? "bold" : "normal"; }

}  // namespace

// An installed family keeps the caller's spelling. A missing "Courier New" becomes DejaVu Sans
// Mono, while an empty or other missing name becomes the default family.
std::string installed_family(const std::string& family) {
    std::string lowered = ascii_lower(family);
    if (!lowered.empty() && installed().count(lowered)) return family;
    return is_monospace_name(lowered) ? "DejaVu Sans Mono" : Font::DEFAULT_FAMILY;
}

Font::Font() : Font(DEFAULT_FAMILY, DEFAULT_SIZE) {}

Font::Font(int size, std::string weight) : Font(DEFAULT_FAMILY, size, std::move(weight)) {}

Font::Font(std::string family, int size, std::string weight)
    : family_(family.empty() ? DEFAULT_FAMILY : std::move(family)),
      size_(size > 0 ? size : DEFAULT_SIZE),
      weight_(normal_weight(weight)) {}

const std::string& Font::name() const {
    if (!name_.empty()) return name_;
    // One named font per (installed family, size, weight): the cache never grows beyond
    // the styles the program uses.
    static std::map<std::tuple<std::string, int, std::string>, std::string> cache;
    std::string drawn = installed_family(family_);
    auto key = std::make_tuple(drawn, size_, weight_);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Entries are never removed, so the cache size gives each new font an unused number.
        std::string name = "korvelt_font" + std::to_string(cache.size() + 1);
        // A negative size means pixels to Tk; a positive one would mean points and scale with the
        // display.
        tk::call({"font", "create", name, "-family", drawn, "-size", -size_, "-weight", weight_});
        it = cache.emplace(key, name).first;
    }
    name_ = it->second;
    return name_;
}

int Font::measure(const std::string& text) const { return tk::to_int(tk::call({"font", "measure", name(), text})); }

std::string fit_text(const std::string& text, const Font& font, int width) {
    if (font.measure(text) <= width) return text;
    static const std::string ELLIPSIS = "…";
    std::vector<size_t> ends;  // byte offsets that end a whole character
    for (size_t i = 0; i < text.size();) {
        i += decode_utf8(text, i).length;
        ends.push_back(i);
    }
    // The most characters whose start with the ellipsis still fits.
    size_t low = 0, high = ends.size();
    while (low < high) {
        // Rounding up keeps the search moving: with low 3 and high 4, rounding down would test 3
        // forever. If 3 of 5 characters fit, it tests 3, then 4, and stops at 3.
        const size_t mid = (low + high + 1) / 2;
        if (font.measure(text.substr(0, ends[mid - 1]) + ELLIPSIS) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // When not even one character fits, the ellipsis is returned alone, even if it is wider than
    // the width.
    return (low == 0 ? std::string() : text.substr(0, ends[low - 1])) + ELLIPSIS;
}

// Cached by font name, so Font objects that resolve to the same named font share one query.
int Font::linespace() const {
    static std::map<std::string, int> cache;
    auto it = cache.find(name());
    if (it == cache.end())
        it = cache.emplace(name(), tk::to_int(tk::call({"font", "metrics", name(), "-linespace"}))).first;
    return it->second;
}

}  // namespace korvelt::ui
