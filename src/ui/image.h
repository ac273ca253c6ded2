#pragma once
// Image objects: a PNG read by Tk and, when a size is given, resampled to it with an
// area filter (smooth at any ratio, unlike Tk's integer zoom). The Tk photo lives as
// long as any copy of the object.

#include <filesystem>
#include <memory>
#include <string>

namespace korvelt::ui {

class Image {
public:
    Image() = default;
    // Full size. Throws ui::Error when the file cannot be read as an image.
    explicit Image(const std::filesystem::path& png);
    // Resampled to width x height pixels.
    Image(const std::filesystem::path& png, int width, int height);

    bool empty() const { return !photo_; }
    // The Tk photo image's name (for -image of plain widgets and iconphoto).
    std::string name() const;
    int width() const;
    int height() const;

    bool operator==(const Image& other) const { return photo_ == other.photo_; }

private:
    struct Photo;
    std::shared_ptr<Photo> photo_;
};

}  // namespace korvelt::ui
