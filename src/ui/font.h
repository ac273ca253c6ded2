#pragma once
// Font objects. Sizes are pixels, for kit and plain Tk widgets alike: use name() as the
// -font of a plain widget. Equal fonts share one named Tk font, so making them freely
// (one per refresh) leaks nothing. Families missing here are mapped to installed ones
// ("Consolas" to a monospace family, since text is aligned by spaces) while family()
// keeps the name the caller gave.

#include <string>

namespace korvelt::ui {

class Font {
public:
    // The kit's default font.
    Font();
    // The default family at another size.
    explicit Font(int size, std::string weight = "normal");
    Font(std::string family, int size, std::string weight = "normal");

    const std::string& family() const { return family_; }
    int size() const { return size_; }
    const std::string& weight() const { return weight_; }
    bool bold() const { return weight_ == "bold"; }

    // The named Tk font; created on first use (needs the Tk runtime).
    const std::string& name() const;
    // Width of one line of text in pixels, and the height of a line.
    int measure(const std::string& text) const;
    int linespace() const;

    bool operator==(const Font& other) const {
        return family_ == other.family_ && size_ == other.size_ && weight_ == other.weight_;
    }

    static constexpr const char* DEFAULT_FAMILY = "DejaVu Sans";
    static constexpr int DEFAULT_SIZE = 13;

private:
    std::string family_;
    int size_;
    std::string weight_;
    mutable std::string name_;
};

// The text when it fits in `width` pixels in `font`, else its longest start of whole
// characters followed by "…" that fits ("…" alone when no character does).
std::string fit_text(const std::string& text, const Font& font, int width);

// The installed family a requested one is drawn with.
std::string installed_family(const std::string& family);

}  // namespace korvelt::ui
