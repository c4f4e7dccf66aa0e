#include "platform/store/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fl {

SaveFolderLock::~SaveFolderLock() {
    if (fd_ >= 0) close(fd_);
}

SaveFolderLock::Result SaveFolderLock::Take(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Result::Unavailable;
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Result::InUse : Result::Unavailable;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return Result::Taken;
}

}  // namespace fl
