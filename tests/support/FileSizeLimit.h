#pragma once
// A file-size limit on this process stands in for a full disk: writes past it fail with EFBIG (the signal
// that would otherwise kill the process is ignored) until Lift() gives the room back. Meant for forked test
// children, since the limit holds for the whole process.
#include <sys/resource.h>

#include <csignal>

namespace fl::test {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Lift() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

}  // namespace fl::test
