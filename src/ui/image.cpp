/*
 * Loads a PNG into a Tk photo that copies of an Image share by reference count. The sized
 * constructor reads the full photo's pixels back, removes that photo and makes a second one from
 * the resampled pixels.
 */
#include "ui/image.h"

#include "tk/interp.h"
#include "ui/photo.h"
#include "ui/value.h"

namespace korvelt::ui {

struct Image::Photo {
    std::string name;
    int width = 0;
    int height = 0;
    ~Photo() { photo::remove(name); }
};

namespace {

std::string load(const std::filesystem::path& png) {
    try {
        return tk::call({"image", "create", "photo", "-file", png.string()});
    } catch (const tk::TclError& e) {
        throw Error("cannot read image " + png.string() + ": " + e.what());
    }
}

}  // namespace

Image::Image(const std::filesystem::path& png) : photo_(std::make_shared<Photo>()) {
    photo_->name = load(png);
    photo_->width = tk::to_int(tk::call({"image", "width", photo_->name}));
    photo_->height = tk::to_int(tk::call({"image", "height", photo_->name}));
}

Image::Image(const std::filesystem::path& png, int width, int height) : photo_(std::make_shared<Photo>()) {
    // Checked before loading, so a bad size leaves no photo behind.
    if (width <= 0 || height <= 0) throw Error("image size must be positive");
    std::string full = load(png);
    raster::Pixels pixels;
    // `full` is a bare name without an owner: when reading fails, the photo has to be removed by
    // hand before the error goes on.
    try {
        pixels = photo::read(full);
    } catch (...) {
        photo::remove(full);
        throw;
    }
    photo::remove(full);
    photo_->name = photo::create(raster::resample(pixels, width, height));
    photo_->width = width;
    photo_->height = height;
}

// A default-made Image has no photo_ and answers with an empty name and size 0.
std::string Image::name() const { return photo_ ? photo_->name : std::string(); }
int Image::width() const { return photo_ ? photo_->width : 0; }
int Image::height() const { return photo_ ? photo_->height : 0; }

}  // namespace korvelt::ui
