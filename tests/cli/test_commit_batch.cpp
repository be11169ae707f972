// A batch's replaced files: put in place only after the batch's barrier, in
// the order of their commits, a job's later files kept out once one of its
// files failed; new files at once; nothing left behind either way.
#include <sys/stat.h>

#include "CliTestUtil.h"
#include "io/CommitBatch.h"
#include "io/PendingFile.h"

namespace {

void Replace(const std::string& path, const std::string& bytes) {
  io::PendingFile file(path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace

TEST_F(Cli, ABatchPutsReplacedFilesInPlaceAfterItsBarrier) {
  WriteFile(Path("a.env"), "old a");
  WriteFile(Path("b.env"), "old b");
  io::CommitBatch batch;
  {
    const io::CommitBatch::Tag tag(0);
    Replace(Path("a.env"), "new a");
    Replace(Path("new.env"), "new file");  // nothing to keep: in place at once
  }
  {
    const io::CommitBatch::Tag tag(1);
    Replace(Path("b.env"), "new b");
  }
  EXPECT_EQ(Slurp(Path("a.env")), "old a");
  EXPECT_EQ(Slurp(Path("b.env")), "old b");
  EXPECT_EQ(Slurp(Path("new.env")), "new file");
  EXPECT_EQ(batch.Commit().size(), 0u);
  EXPECT_EQ(Slurp(Path("a.env")), "new a");
  EXPECT_EQ(Slurp(Path("b.env")), "new b");
  EXPECT_EQ(Entries(m_dir), (std::vector<std::string>{"a.env", "b.env", "new.env"}));
}

TEST_F(Cli, ARenameThatFailsAfterTheBarrierKeepsItsJobsOtherFilesOut) {
  for (const char* name : {"x.env", "x.png", "y.env"}) WriteFile(Path(name), "old");
  io::CommitBatch batch;
  {
    const io::CommitBatch::Tag tag(3);
    Replace(Path("x.env"), "new");
    Replace(Path("x.png"), "new");
  }
  {
    const io::CommitBatch::Tag tag(4);
    Replace(Path("y.env"), "new");
  }
  // Meanwhile the envelope's name became a folder: its rename fails.
  fs::remove(Path("x.env"));
  fs::create_directory(Path("x.env"));
  const std::vector<io::CommitBatch::Failure> failures = batch.Commit();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].iTag, 3);
  EXPECT_EQ(failures[0].target, Path("x.env"));
  EXPECT_EQ(failures[0].message, "cannot write " + Path("x.env") + ": Is a directory");
  EXPECT_EQ(Slurp(Path("x.png")), "old");  // not put in place without its envelope
  EXPECT_EQ(Slurp(Path("y.env")), "new");
  EXPECT_EQ(Entries(m_dir), (std::vector<std::string>{"x.env", "x.png", "y.env"}));
}

TEST_F(Cli, ABatchEndedWithoutCommitReplacesNothing) {
  WriteFile(Path("a.env"), "old");
  {
    io::CommitBatch batch;
    Replace(Path("a.env"), "new");
  }
  EXPECT_EQ(Slurp(Path("a.env")), "old");
  EXPECT_EQ(Entries(m_dir), (std::vector<std::string>{"a.env"}));
  // Without a batch, the rename is done at once.
  Replace(Path("a.env"), "new");
  EXPECT_EQ(Slurp(Path("a.env")), "new");
}

TEST_F(Cli, ABatchOfPicturesReplacingEarlierResultsGivesTheSameFiles) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) WriteFile(Path(name), Bitmap(5, 4, kCurve));
  const std::string args = "trace " + Path("a.bmp") + " " + Path("b.bmp") + " " + Path("c.bmp") +
                           " --plot " + Path("plots") + " -j 2";
  ASSERT_EQ(Run(args).code, 0);
  const std::string envelope = Slurp(Path("b.env")), plot = Slurp(Path("plots/b.png"));
  WriteFile(Path("b.env"), "old");
  WriteFile(Path("plots/b.png"), "old");
  const Result r = Run(args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Slurp(Path("b.env")), envelope);
  EXPECT_EQ(Slurp(Path("plots/b.png")), plot);
  EXPECT_EQ(Entries(Path("plots")), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}
