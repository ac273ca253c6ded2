#pragma once
// The documents the studio uploads to the controller's /api/presets: the profile upload,
// the single-slot push and the window upload's own form. Written with dump_compact.

#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

// {"minute": 480, "fade": true, "values": [0, 30, 0, 0, 10]}: the levels padded with 0 or
// cut to five. One entry per step in time order (steps on one minute keep their order).
Json timeline_entries(const Mode& mode);

// software_version, template_id and profile_name (both the name), the fixed timestamp, the
// effects block from the mode's switches (absent ones off; acclimation with days 7.0 and
// start_time 0.0) and the timeline.
Json upload_document(const Mode& mode);

// software_version, profile_name, voltage (12 when the project has none) and curves, which
// carries the slot's steps as {"timeline": [...]}.
Json single_slot_document(const Mode& mode, const Json& voltage);

// The window upload: a ready timeline under the name "Korvelt_Slot", or the mode's own;
// the effects always off.
Json window_upload_document(const Json& timeline);
Json window_upload_document(const Mode& mode);

}  // namespace korvelt
