/*
 * Builds the controller's message from percent levels, dropping the whole message if one of the
 * levels used cannot be converted.
 */
#include "simulation/live_stream.h"

#include <cmath>

#include "model/channels.h"
#include "util/convert.h"
#include "util/json_text.h"

namespace korvelt {

std::optional<std::string> live_stream_datagram(const std::vector<double>& levels) {
    Json pwm_channels = Json::array();
    for (size_t i = 0; i < static_cast<size_t>(NUM_CH); ++i) {
        if (i >= levels.size()) {
            pwm_channels.push_back(0);
            continue;
        }
        // A level of 50 gives 511.5, which rounds to the even 512.
        const double pwm = round_half_even(levels[i] / 100.0 * 1023);
        // The bound keeps the cast below within the range of long long.
        if (!std::isfinite(pwm) || std::fabs(pwm) > 9.0e15) return std::nullopt;
        pwm_channels.push_back(static_cast<long long>(pwm));
    }
    return dump_compact(Json{{"cmd", "live_stream"}, {"ch", pwm_channels}});
}

}  // namespace korvelt
