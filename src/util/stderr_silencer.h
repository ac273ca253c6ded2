#pragma once
// Standard error sent to the null device while at least one silencer lives, for audio
// libraries that print their device probing there. It acts on the whole process: what any
// thread writes to descriptor 2 meanwhile is lost. Silencers may overlap from any threads:
// the first saves descriptor 2 and the last puts it back, so it never stays silenced.

#include <stdexcept>

namespace korvelt {

class StderrSilencerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StderrSilencer {
public:
    // Throws StderrSilencerError when the null device cannot be opened or descriptor 2
    // not redirected; nothing is changed then.
    StderrSilencer();
    ~StderrSilencer();
    StderrSilencer(const StderrSilencer&) = delete;
    StderrSilencer& operator=(const StderrSilencer&) = delete;
};

}  // namespace korvelt
