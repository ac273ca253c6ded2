#pragma once
// The right panel's own upload: the edited profile's steps as a bare JSON array, without the
// upload document's name, template or effects.

#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

// [{"minute": m, "fade": f, "values": [the first five levels]}, ...] in time order; steps on
// one minute keep their order.
Json panel_upload_array(const Mode& mode);

}  // namespace korvelt
