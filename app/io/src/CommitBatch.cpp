#include "io/CommitBatch.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/TempFiles.h"
#include "picture/Error.h"

namespace io {

namespace {

std::atomic<CommitBatch*> g_batch{nullptr};
thread_local int t_iTag = -1;

// Renames put off before they are done: from kCommitAt on by the thread
// that puts one more off while no commit is under way, from kMaxPending on
// (waiting for the commit under way) by every such thread, so that their
// temporary files stay within the list removed on signals.
constexpr std::size_t kCommitAt = 256;
constexpr std::size_t kMaxPending = 768;

// Makes everything written to the file system of path durable.
int SyncFileSystemOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = ::syncfs(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

std::string CannotWrite(const std::string& target, int err) {
  return "cannot write " + target + ": " + imgenv::ErrnoText(err);
}

}  // namespace

CommitBatch::CommitBatch() {
  CommitBatch* none = nullptr;
  [[maybe_unused]] const bool bFirst = g_batch.compare_exchange_strong(none, this);
  assert(bFirst && "one CommitBatch at a time");
}

CommitBatch::~CommitBatch() {
  g_batch.store(nullptr);
  for (const Rename& r : m_pending) {
    ::unlink(r.temp.c_str());
    UnlistTempFile(r.iSlot);
  }
}

bool CommitBatch::Active() { return g_batch.load() != nullptr; }

CommitBatch::Tag::Tag(int iTag) : m_iPrevious(t_iTag) { t_iTag = iTag; }
CommitBatch::Tag::~Tag() { t_iTag = m_iPrevious; }

void CommitBatch::PutOff(std::string temp, std::string target, unsigned long long device,
                         unsigned long long inode, int iSlot) {
  CommitBatch* batch = g_batch.load();
  assert(batch && "a rename put off only while a batch lives");
  std::unique_lock<std::mutex> lock(batch->m_mutex);
  batch->m_pending.push_back({std::move(temp), std::move(target), device, inode, iSlot, t_iTag});
  if (batch->m_pending.size() < kCommitAt) return;
  std::unique_lock<std::mutex> committing(batch->m_committing, std::try_to_lock);
  if (!committing.owns_lock()) {
    if (batch->m_pending.size() < kMaxPending) return;  // the commit under way takes them next
    committing.lock();
  }
  batch->CommitPending(lock, committing);
}

std::vector<CommitBatch::Failure> CommitBatch::Commit() {
  std::unique_lock<std::mutex> lock(m_mutex);
  std::unique_lock<std::mutex> committing(m_committing);
  CommitPending(lock, committing);
  return m_failures;
}

void CommitBatch::CommitPending(std::unique_lock<std::mutex>& lock, std::unique_lock<std::mutex>&) {
  // One commit at a time (the caller holds m_committing), so that the renames
  // keep the order of the commits; the other threads go on putting renames
  // off meanwhile.
  std::vector<Rename> pending;
  pending.swap(m_pending);
  lock.unlock();
  // One barrier per file system, through any of its new files.
  std::map<unsigned long long, int> synced;  // device: 0 or the error
  for (const Rename& r : pending)
    if (!synced.count(r.device)) synced[r.device] = SyncFileSystemOf(r.temp);
  for (const Rename& r : pending) {
    const bool bJobFailed = std::any_of(m_failures.begin(), m_failures.end(),
                                        [&](const Failure& f) { return f.iTag == r.iTag && r.iTag >= 0; });
    std::string message;
    struct stat now {};
    if (bJobFailed) {
      // Its job is reported already; its other files stay as they were.
    } else if (const int err = synced[r.device]) {
      message = CannotWrite(r.target, err);
    } else if (::lstat(r.temp.c_str(), &now) != 0) {
      message = CannotWrite(r.target, errno);
    } else if (now.st_dev != r.device || now.st_ino != r.inode) {
      message = "cannot write " + r.target + ": its temporary file " + r.temp + " was replaced by someone else";
    } else if (std::rename(r.temp.c_str(), r.target.c_str()) != 0) {
      message = CannotWrite(r.target, errno);
    } else {
      UnlistTempFile(r.iSlot);
      continue;
    }
    if (!message.empty()) m_failures.push_back({r.iTag, r.target, std::move(message)});
    ::unlink(r.temp.c_str());
    UnlistTempFile(r.iSlot);
  }
}

}  // namespace io
