#pragma once
// The wall clock as the studio stores times: Unix seconds with a fraction.

namespace korvelt {

double unix_time_now();

}  // namespace korvelt
