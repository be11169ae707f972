/*
 * Checks how a block is built, resized, copied, moved, indexed and range-copied, by comparing its
 * elements and attributes with expected values. MakeBlock and Values carry elements in and out,
 * and SetDomain goes through a stored header where a test needs another domain. Calls that break a
 * rule end the process, so they run in a death test's child, which must exit with code 3 and print
 * a matching message. Some patterns hold the line number the library reports, so moving an
 * assertion there means changing them too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <utility>

#include "BlockTestUtil.h"

using ::testing::ExitedWithCode;
using D = std::vector<double>;

TEST(BlockCore, ConstructionGivesTheSetSizeState) {
  blk::Block empty;
  EXPECT_EQ(empty.GetSize(), 0);
  EXPECT_EQ(empty.Data(), nullptr);

  blk::Block b(5);
  EXPECT_EQ(Values(b), D(5, 0.0));
  EXPECT_EQ(b.Origin(), 0.0);
  EXPECT_EQ(b.Step(), 1.0);
  EXPECT_EQ(b.GetDomain(), blk::dmTime);
  EXPECT_EQ(b.GetTag(), 0);
  EXPECT_STREQ(b.GetUnits(), "");
  // SetCheckRange returns the setting it replaces, so this reads the initial state and switches
  // checking off; the next line sees false and switches it back on.
  EXPECT_TRUE(b.SetCheckRange(false));  // checking is on in a fresh Block
  EXPECT_FALSE(b.SetCheckRange(true));
}

TEST(BlockCore, SetSizeResetsAttributesAndChecking) {
  blk::Block b(3);
  b.Origin() = 5.0;
  b.Step() = 0.25;
  std::strcpy(b.GetUnits(), "dB");
  b[1] = 7.0;
  b.SetCheckRange(false);
  // The size stays 3, so the reset must not depend on a change of size. Checking was switched off
  // above so that the last line can see it come back on.
  b.SetSize(3);
  EXPECT_EQ(Values(b), D(3, 0.0));
  EXPECT_EQ(b.Origin(), 0.0);
  EXPECT_EQ(b.Step(), 1.0);
  EXPECT_STREQ(b.GetUnits(), "");
  EXPECT_TRUE(b.SetCheckRange(true));
}

TEST(BlockCore, CopiesTakeOnlyTheElements) {
  blk::Block b = MakeBlock({1, 2, 3});
  b.Origin() = 2.5;
  b.Step() = 0.5;
  std::strcpy(b.GetUnits(), "Hz");
  blk::Block c(b);
  EXPECT_EQ(Values(c), D({1, 2, 3}));
  EXPECT_NE(c.Data(), b.Data());
  EXPECT_EQ(c.Origin(), 0.0);
  EXPECT_EQ(c.Step(), 1.0);
  EXPECT_STREQ(c.GetUnits(), "");

  blk::Block d(7);
  d = b;
  EXPECT_EQ(Values(d), D({1, 2, 3}));
  EXPECT_NE(d.Data(), b.Data());
  const blk::Block& self = d;  // as a caller reaches it, not as a typo the compiler flags
  // Self-assignment must keep the elements; freeing the old buffer before copying would lose them.
  d = self;
  EXPECT_EQ(Values(d), D({1, 2, 3}));
}

TEST(BlockCore, CopyOfAnEmptyBlockIsEmpty) {
  blk::Block empty;
  blk::Block c(empty);
  EXPECT_EQ(c.GetSize(), 0);
  blk::Block d(4);
  d = empty;
  EXPECT_EQ(d.GetSize(), 0);
}

TEST(BlockCore, OutOfRangeAccessWithCheckingOffReadsZero) {
  blk::Block b = MakeBlock({1, 2});
  b.SetCheckRange(false);
  EXPECT_EQ(b[-1], 0.0);
  b[2] = 42.0;  // goes to the shared dummy
  // Zero although 42 was just stored through the same index: the dummy is cleared when a new
  // reference to it is handed out.
  EXPECT_EQ(b[2], 0.0);
  EXPECT_EQ(b[1000000], 0.0);
  EXPECT_EQ(Values(b), D({1, 2}));
}

TEST(BlockCoreDeath, OutOfRangeAccessWithCheckingOn) {
  blk::Block b(2);
  EXPECT_EXIT(b[2], ExitedWithCode(3), ASSERT_MSG("!m_bDoCheckRange", "Block.h", 230));
  EXPECT_EXIT(b[-1], ExitedWithCode(3), ASSERT_MSG("!m_bDoCheckRange", "Block.h", 230));
  const blk::Block& r = b;
  EXPECT_EXIT(r[2], ExitedWithCode(3), ASSERT_MSG("!m_bDoCheckRange", "Block.h", 230));
}

TEST(BlockCore, ConstAccessReadsElementsAndZeroOutside) {
  blk::Block b = MakeBlock({1.5, -2});
  b.SetCheckRange(false);
  const blk::Block& r = b;
  EXPECT_EQ(r[0], 1.5);
  EXPECT_EQ(r[1], -2.0);
  b[7] = 9.0;  // the dummy holds 9 now; a const read does not hand it out
  EXPECT_EQ(r[7], 0.0);
  EXPECT_EQ(r[-1], 0.0);
}

TEST(BlockCore, OutOfRangeWritesOnOtherThreadsStayThere) {
  // Each thread writes its own marker out of range and reads it back through
  // the reference it was given: with one dummy for all threads the others'
  // writes would show through.
  constexpr int kThreads = 4;
  // Each thread counts in its own element and the counts are read after the joins, so no lock is
  // needed.
  int nSeen[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &nSeen] {
      blk::Block b(1);
      b.SetCheckRange(false);
      for (int i = 0; i < 20000; ++i) {
        // The reference is taken once and kept, because a second b[5] would clear the dummy. The
        // markers run from 1 to 4, so a cleared dummy cannot pass for one.
        double& d = b[5];
        d = t + 1.0;
        // Gives the other threads a chance to write between this thread's store and its read.
        std::this_thread::yield();
        if (d == t + 1.0) ++nSeen[t];
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(nSeen[t], 20000) << "thread " << t;
}

TEST(BlockCore, MovesTakeEverythingAndEmptyTheSource) {
  blk::Block b = MakeBlock({1, 2, 3});
  b.Origin() = 2.5;
  b.Step() = 0.5;
  std::strcpy(b.GetUnits(), "Hz");
  b.SetCheckRange(false);
  // Kept to show that a move hands over the buffer itself, not a copy of it.
  const double* pElements = b.Data();

  blk::Block c(std::move(b));
  EXPECT_EQ(c.Data(), pElements);
  EXPECT_EQ(Values(c), D({1, 2, 3}));
  EXPECT_EQ(c.Origin(), 2.5);
  EXPECT_EQ(c.Step(), 0.5);
  EXPECT_STREQ(c.GetUnits(), "Hz");
  EXPECT_FALSE(c.SetCheckRange(true));
  EXPECT_EQ(b.GetSize(), 0);  // NOLINT(bugprone-use-after-move): the source is specified
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_EQ(b.Origin(), 0.0);
  EXPECT_TRUE(b.SetCheckRange(true));

  blk::Block d(7);
  d = std::move(c);
  EXPECT_EQ(d.Data(), pElements);
  EXPECT_EQ(d.Origin(), 2.5);
  EXPECT_EQ(c.GetSize(), 0);
  blk::Block& self = d;
  d = std::move(self);
  EXPECT_EQ(Values(d), D({1, 2, 3}));
}

// One CheckRange call. The start must come back unchanged, so only the end has an expected value.
// A negative end becomes the domain's last index: 9 for 10 elements in dmTime, but 4 for 9 or 10
// elements in dmHalf. An end of 2 stays 2 even with a start of 3.
struct RangeCase {
  int size;
  blk::Domain domain;
  int kd, kf;
  int expect_kf;
};

TEST(BlockCore, CheckRangeResolvesOpenEnds) {
  const RangeCase cases[] = {
      {10, blk::dmTime, 0, -1, 9}, {10, blk::dmHalf, 0, -1, 4}, {9, blk::dmHalf, 0, -1, 4},
      {1, blk::dmHalf, 0, -1, 0},  {10, blk::dmTime, 3, 2, 2},  {10, blk::dmTime, 0, -7, 9},
      {10, blk::dmComp, 0, -1, 9}, {10, blk::dmTime, 2, 12, 12},  // iKd < iKf passes the rule
  };
  for (const RangeCase& c : cases) {
    blk::Block b;
    SetDomain(b, c.size, c.domain);
    // A failed ASSERT inside SetDomain leaves only that helper, so the domain is checked again
    // before the case relies on it.
    ASSERT_EQ(b.GetDomain(), c.domain);
    int kd = c.kd, kf = c.kf;
    b.CheckRange(kd, kf);
    EXPECT_EQ(kd, c.kd);
    EXPECT_EQ(kf, c.expect_kf) << "size " << c.size << " domain " << int(c.domain);
  }
}

TEST(BlockCoreDeath, CheckRangeRejects) {
  // The pattern is a regular expression, so the bars of the condition are escaped; bare ones would
  // mean alternatives.
  const char* msg = ASSERT_MSG("iKd<m_iSize && iKf<m_iSize \\|\\| iKd<iKf", "Block.cpp", 211);
  blk::Block b(10);
  // With 10 elements neither index is below the size, and 12 < 10 fails as well, so both halves of
  // the condition are false.
  int kd = 12, kf = 10;
  EXPECT_EXIT(b.CheckRange(kd, kf), ExitedWithCode(3), msg);
  kd = 10, kf = 10;
  EXPECT_EXIT(b.CheckRange(kd, kf), ExitedWithCode(3), msg);
  blk::Block empty;
  kd = 0, kf = -1;
  EXPECT_EXIT(empty.CheckRange(kd, kf), ExitedWithCode(3), msg);
}

TEST(BlockCore, CopyRange) {
  const blk::Block src = MakeBlock({10, 11, 12});
  blk::Block dst = MakeBlock({1, 2, 3});
  dst.CopyRange(src, 1, 2, 0);
  EXPECT_EQ(Values(dst), D({11, 12, 3}));
  dst.CopyRange(src, 0, -1, 0);
  EXPECT_EQ(Values(dst), D({10, 11, 12}));

  // The range indexes the source: iKf may lie past the destination's end.
  const blk::Block longer = MakeBlock({0, 1, 2, 3, 4, 5});
  blk::Block small(3);
  // The destination's checks pass: 3 < 5 satisfies the range rule, and 5 - 3 + 0 = 2 is below its
  // size of 3.
  small.CopyRange(longer, 3, 5, 0);
  EXPECT_EQ(Values(small), D({3, 4, 5}));

  // Within one Block, apart ranges copy.
  blk::Block self = MakeBlock({1, 2, 3, 4});
  self.CopyRange(self, 0, 1, 2);
  EXPECT_EQ(Values(self), D({1, 2, 1, 2}));
}

TEST(BlockCoreDeath, CopyRangeRejects) {
  const blk::Block src = MakeBlock({10, 11, 12});
  blk::Block dst(3);
  // 2 - 1 + 2 = 3 is not below the size of 3: the last element would land one past the end.
  EXPECT_EXIT(dst.CopyRange(src, 1, 2, 2), ExitedWithCode(3),
              ASSERT_MSG("iKf-iKd\\+iKn<m_iSize && iKn>=0 && iKd<=iKf", "Block.cpp", 81));
  EXPECT_EXIT(dst.CopyRange(src, 0, 1, -1), ExitedWithCode(3), "line 81");
  EXPECT_EXIT(dst.CopyRange(src, 2, 1, 0), ExitedWithCode(3), "line 81");
  // The range check of the destination comes first.
  blk::Block empty;
  EXPECT_EXIT(empty.CopyRange(src, 0, -1, 0), ExitedWithCode(3), "line 211");
  // A source range outside the source.
  blk::Block big(8);
  // Eight elements let the destination's own checks pass (4 - 1 + 0 = 3), so the source's limit is
  // what stops the copy: its last index is 2.
  EXPECT_EXIT(big.CopyRange(src, 1, 4, 0), ExitedWithCode(3), "source range outside");
  EXPECT_EXIT(big.CopyRange(src, -1, 1, 0), ExitedWithCode(3), "source range outside");
  // An overlapping copy within one Block.
  EXPECT_EXIT(big.CopyRange(big, 0, 3, 2), ExitedWithCode(3), "overlaps itself");
}

TEST(BlockCoreDeath, ReporterHookSeesTheMessageFirst) {
  EXPECT_EXIT(
      {
        blk::SetAssertReporter(
            [](const std::string& message) { std::fprintf(stderr, "hook<%s>\n", message.c_str()); });
        blk::Block b(1);
        b[5];
      },
      ExitedWithCode(3),
      "hook<Assertion failed: !m_bDoCheckRange, file Block.h, line 230>\nAbnormal program termination");
}
