#pragma once
// SaveFolderLock: one running copy per save folder. Two copies on one folder would each write what they hold
// over what the other saved (the last one to close wins), so a copy takes this lock before its store opens
// and keeps it until it exits; a second copy finds it taken and stops before reading or writing anything.
//
// An advisory lock (flock) on the folder itself: no file is left behind, and the kernel lets go of it when
// the process ends however it ends (a kill, a crash), so a stale lock never blocks the next start.
#include <string>

namespace fl {

class SaveFolderLock {
  public:
    enum class Result {
        Taken,
        InUse,        // another running process holds it
        Unavailable,  // the folder cannot be made or opened: the store says why when it tries
    };

    SaveFolderLock() = default;
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // Makes the folder when missing and takes its lock, without waiting.
    Result Take(const std::string& folder);

  private:
    int fd_ = -1;
};

}  // namespace fl
