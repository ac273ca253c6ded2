/*
 * Shows RGBA pixels in a Tk frame by sending them to the X server itself, without a Tk photo. The
 * constructor creates the window and a client-side image in the server's pixel format. put() finds
 * the rectangle that differs from the last pixels, converts it into that image and has draw() send
 * it. Exposures are redrawn from the same image, so pixels put before the window is mapped appear
 * once it is.
 */
#include "ui/pixel_window.h"

#include <X11/Xutil.h>
#include <tk.h>

#include <algorithm>
#include <cstdlib>

#include "tk/callbacks.h"
#include "tk/interp.h"
#include "ui/value.h"

namespace korvelt::ui {

namespace {

// The bit position of a colour mask's lowest bit and its width.
struct Channel {
    int shift = 0, bits = 0;
};
// Counts the zeros below the mask and then its run of ones: 0xF800 gives shift 11 and 5 bits. A
// mask of 0 gives 0 and 0.
Channel channel_of(unsigned long mask) {
    Channel c;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++c.bits;
    }
    return c;
}

// Scales a level of 0 to 255 to the channel's width and moves it into place. With 5 bits at shift
// 11, 255 becomes 31 and then 0xF800. A channel of 10 bits takes the level two bits higher,
// leaving its lowest two bits 0.
unsigned long place(int value, Channel c) {
    return c.bits >= 8 ? static_cast<unsigned long>(value) << (c.shift + c.bits - 8)
                       : static_cast<unsigned long>(value >> (8 - c.bits)) << c.shift;
}

}  // namespace

// The window's connection, a drawing context and an image in the server's pixel format.
struct PixelWindow::XState {
    Display* display = nullptr;
    Tk_Window window = nullptr;
    GC gc = nullptr;
    XImage* image = nullptr;
    unsigned long red_of[256], green_of[256], blue_of[256];  // a level's bits in a pixel

    ~XState() {
        if (image) XDestroyImage(image);  // frees its data too
        if (gc) XFreeGC(display, gc);
    }
};

PixelWindow::PixelWindow(std::string path, int width, int height)
    : path_(std::move(path)), width_(width), height_(height), shown_(width, height), x_(std::make_unique<XState>()) {
    // With an empty background Tk paints none of its own, so the pixels are not wiped before each
    // redraw.
    tk::call({"frame", path_, "-width", width_, "-height", height_, "-background", "", "-borderwidth", 0,
              "-highlightthickness", 0});
    Tcl_Interp* in = tk::interp();
    x_->window = Tk_NameToWindow(in, path_.c_str(), Tk_MainWindow(in));
    if (!x_->window) throw Error("no window " + path_);
    // Tk may put off creating the X window until it is mapped, but the drawing context below needs
    // its id now.
    Tk_MakeWindowExist(x_->window);
    x_->display = Tk_Display(x_->window);
    Visual* visual = Tk_Visual(x_->window);
    const Channel red = channel_of(visual->red_mask), green = channel_of(visual->green_mask),
                  blue = channel_of(visual->blue_mask);
    // The levels are worked out once for each channel, so put() converts a pixel with three
    // lookups.
    for (int level = 0; level < 256; ++level) {
        x_->red_of[level] = place(level, red);
        x_->green_of[level] = place(level, green);
        x_->blue_of[level] = place(level, blue);
    }
    x_->gc = XCreateGC(x_->display, Tk_WindowId(x_->window), 0, nullptr);
    // The image starts without data because its row length is known only after Xlib has worked it
    // out. Rows are padded to 32 bits: 5 pixels of 16 bits take 10 bytes and become 12. The buffer
    // comes from calloc because XDestroyImage releases it with free.
    x_->image = XCreateImage(x_->display, visual, static_cast<unsigned>(Tk_Depth(x_->window)), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, 0);
    if (!x_->image) throw Error("cannot make an image for " + path_);
    x_->image->data = static_cast<char*>(std::calloc(static_cast<size_t>(x_->image->bytes_per_line) * height_, 1));
    expose_command_ = tk::bind(path_, "<Expose>", {}, [this](const tk::Args&) { draw(0, 0, width_, height_); });
    // A parent destroyed first takes the window along; nothing is drawn after that.
    destroy_command_ = tk::bind(path_, "<Destroy>", {}, [this](const tk::Args&) { x_->window = nullptr; });
}

PixelWindow::~PixelWindow() {
    // When a parent has already taken the window along, the <Destroy> handler has cleared it and
    // there is nothing to destroy. The commands are deleted afterwards, since destroying the
    // window here still runs that handler; both hold `this` and must not outlive the object.
    if (x_->window) tk::try_call({"destroy", path_});
    tk::delete_command(expose_command_);
    tk::delete_command(destroy_command_);
}

void PixelWindow::put(const raster::Pixels& pixels) {
    if (pixels.width != width_ || pixels.height != height_) throw Error("pixels of another size for " + path_);
    // Only the rectangle around what changed goes to the server.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y) {
        // Comparing whole 32-bit words checks the four channels at once, so a change in alpha
        // alone counts as a change too.
        const auto* now = reinterpret_cast<const uint32_t*>(pixels.at(0, y));
        const auto* was = reinterpret_cast<const uint32_t*>(shown_.at(0, y));
        for (int x = 0; x < width_; ++x) {
            if (now[x] == was[x]) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    // x1 is still -1 when no pixel differs. The first call goes on regardless and takes the whole
    // area, because pixels equal to the initial shown_ have not been converted into the image yet.
    if (x1 < 0 && drawn_once_) return;
    if (!drawn_once_) x0 = 0, y0 = 0, x1 = width_ - 1, y1 = height_ - 1;
    shown_ = pixels;
    XImage* image = x_->image;
    const bool packed = image->bits_per_pixel == 32;
    const XState& st = *x_;
    for (int y = y0; y <= y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
        const std::uint8_t* p = pixels.at(x0, y);
        for (int x = x0; x <= x1; ++x, p += 4) {
            // Alpha, p[3], is left out: the colours are drawn as they are, without blending.
            const unsigned long value = st.red_of[p[0]] | st.green_of[p[1]] | st.blue_of[p[2]];
            if (packed)
                row[x] = static_cast<uint32_t>(value);
            else
                XPutPixel(image, x, y, value);
        }
    }
    drawn_once_ = true;
    // The bounds are inclusive, hence the + 1: x0 = 3 and x1 = 7 make a width of 5.
    draw(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void PixelWindow::draw(int x, int y, int width, int height) {
    if (!x_->window || !Tk_IsMapped(x_->window)) return;  // the exposure after mapping draws it
    XPutImage(x_->display, Tk_WindowId(x_->window), x_->gc, x_->image, x, y, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
}

}  // namespace korvelt::ui
