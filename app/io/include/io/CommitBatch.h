// The renames of the files a batch replaces, put off until one durability
// barrier has made every new version safe on its disk: one syncfs per file
// system for the whole batch in place of an fsync per file, with the same
// guarantee that a crash leaves each file either its old self or its whole new
// version. While a CommitBatch lives, PendingFile::Commit of a file that
// replaces one hands its rename to the batch; new files are renamed at once,
// as without a batch (they have no old version to keep).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace io {

class CommitBatch {
public:
  // The batch of this process while it lives; one at a time.
  CommitBatch();
  // Removes the temporary files of the renames not done.
  ~CommitBatch();
  CommitBatch(const CommitBatch&) = delete;
  CommitBatch& operator=(const CommitBatch&) = delete;

  // The renames that were put off and failed, each with the tag of the job
  // that wrote the file.
  struct Failure {
    int iTag;
    std::string target;
    std::string message;  // "cannot write TARGET: REASON"
  };

  // The barrier, then every rename put off, in the order of the commits; a
  // job's later files are not put in place once one of its files failed.
  // The failures so far.
  std::vector<Failure> Commit();

  // Marks the commits of this thread, while it lives, as those of job iTag.
  class Tag {
  public:
    explicit Tag(int iTag);
    ~Tag();
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag&) = delete;

  private:
    int m_iPrevious;
  };

  // For PendingFile: whether a batch takes the renames of replaced files, and
  // the rename of one (the temporary file closed, not yet flushed; its slot
  // in the list of temporary files now the batch's).
  static bool Active();
  static void PutOff(std::string temp, std::string target, unsigned long long device,
                     unsigned long long inode, int iSlot);

private:
  struct Rename {
    std::string temp, target;
    unsigned long long device, inode;
    int iSlot;
    int iTag;
  };
  // The barrier and the renames of what is pending; lock holds m_mutex,
  // which is let go before the barrier, committing m_committing.
  void CommitPending(std::unique_lock<std::mutex>& lock, std::unique_lock<std::mutex>& committing);

  std::mutex m_mutex;       // m_pending
  std::mutex m_committing;  // one barrier and its renames at a time; m_failures
  std::vector<Rename> m_pending;
  std::vector<Failure> m_failures;
};

}  // namespace io
