#pragma once
// While one of these stands, every write of data to a file fails with EFBIG, for root too
// (the file size limit is 0; SIGXFSZ is ignored meanwhile): a write that must fail and keep
// the old file, where no permission can stop root.

#include <sys/resource.h>

#include <csignal>

namespace korvelt::testing {

class NoFileGrowth {
public:
    NoFileGrowth() {
        ::getrlimit(RLIMIT_FSIZE, &old_limit_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_limit_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileGrowth() {
        ::setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_handler_);
    }
    NoFileGrowth(const NoFileGrowth&) = delete;
    NoFileGrowth& operator=(const NoFileGrowth&) = delete;

private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace korvelt::testing
