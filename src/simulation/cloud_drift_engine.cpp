#include "simulation/cloud_drift_engine.h"

namespace korvelt {

// Until the drift model is in, clouds leave the light as it is.
double CloudDriftEngine::calculate_cloud_factor(double /*minute*/) const { return 1.0; }

}  // namespace korvelt
