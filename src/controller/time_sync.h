#pragma once
// The one road to the board's clock: the time-sync payload posted on a worker of its own
// to the address of the controller field. A board that gives no answer there is searched
// for once on the subnet; the field then moves to where it answered and the same payload
// goes there. Every outcome is a log line; nothing comes back to the caller.

#include <string>

#include "controller/board_search_host.h"
#include "util/json.h"

namespace korvelt {

// Starts the worker and returns at once. `target_ip` is the field's text as the caller
// resolved it (see net::target_ip_from_field); one that is no controller address fails
// like a board that does not answer.
void send_time_to_board(BoardSearchReporterPtr reporter, Json payload, std::string target_ip);

}  // namespace korvelt
