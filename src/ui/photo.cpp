/*
 * Copies pixels between RGBA buffers and Tk photo images known by name. create() makes the photo
 * with a Tcl command and fills it through the C API, while read() follows whatever byte layout Tk
 * reports.
 */
#include "ui/photo.h"

#include <tk.h>

#include "tk/interp.h"
#include "ui/value.h"

namespace korvelt::ui::photo {

namespace {

Tk_PhotoHandle find(const std::string& name) {
    Tk_PhotoHandle handle = Tk_FindPhoto(tk::interp(), name.c_str());
    if (!handle) throw Error("no photo image \"" + name + "\"");
    return handle;
}

}  // namespace

std::string create(const raster::Pixels& pixels) {
    std::string name = tk::call({"image", "create", "photo", "-width", pixels.width, "-height", pixels.height});
    // An image without area has no pixels to copy, so the empty photo is returned as it is.
    if (pixels.width == 0 || pixels.height == 0) return name;
    Tk_PhotoImageBlock block;
    block.pixelPtr = const_cast<unsigned char*>(pixels.rgba.data());
    block.width = pixels.width;
    block.height = pixels.height;
    // Rows follow each other without padding: 10 pixels take 40 bytes.
    block.pitch = pixels.width * 4;
    block.pixelSize = 4;
    block.offset[0] = 0, block.offset[1] = 1, block.offset[2] = 2, block.offset[3] = 3;
    // COMPOSITE_SET stores the pixels with their alpha as given, where the overlay rule would
    // blend them with what the photo holds.
    if (Tk_PhotoPutBlock(tk::interp(), find(name), &block, 0, 0, pixels.width, pixels.height,
                         TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
        remove(name);
        throw Error("cannot fill a photo image");
    }
    return name;
}

raster::Pixels read(const std::string& name) {
    Tk_PhotoImageBlock block;
    Tk_PhotoGetImage(find(name), &block);
    raster::Pixels out(block.width, block.height);
    for (int j = 0; j < block.height; ++j)
        for (int i = 0; i < block.width; ++i) {
            const unsigned char* p = block.pixelPtr + j * block.pitch + i * block.pixelSize;
            unsigned char* q = out.at(i, j);
            q[0] = p[block.offset[0]];
            q[1] = p[block.offset[1]];
            q[2] = p[block.offset[2]];
            // An alpha offset outside the pixel means there is no alpha: with 3 bytes a pixel and
            // offset 3, the result is opaque, 255.
            q[3] = block.offset[3] >= 0 && block.offset[3] < block.pixelSize ? p[block.offset[3]] : 255;
        }
    return out;
}

void remove(const std::string& name) {
    // Away from the GUI thread this does nothing and the photo stays.
    if (tk::on_gui_thread()) tk::try_call({"image", "delete", name});
}

}  // namespace korvelt::ui::photo
