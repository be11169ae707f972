// The claims of a batch's outputs, made by threads in any order, against the
// same claims made one after the other.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BlockTestUtil.h"
#include "OutputClaims.h"
#include "io/Output.h"

namespace {

namespace fs = std::filesystem;

// Checks that a verdict on each picture's output files depends on the picture's place in the
// batch, not on when its claim was made. A plain sequential model works out the expected messages,
// and the same batch then goes through cli::OutputClaims in a chosen order or from several
// threads. Verdicts are read only after the last claim is in, and compared as text, so the wording
// and the owner named must agree too.
struct Batch {
  // Matched by index and of one length: the loops run to pictures.size() and index the other two
  // unchecked.
  std::vector<std::string> pictures, envelopes, plots;  // plots: "" for none
};

// Works on the name alone, so files need not exist: "./e.env" and "sub/../e.env" give the key of
// "e.env", while a hard link keeps a key of its own.
fs::path Key(const std::string& path) { return fs::absolute(path).lexically_normal(); }

// The reference: every picture an owner first, then the envelope and plot of
// each picture claimed in turn, one map of owners for all.
std::vector<std::string> OneAfterAnother(const Batch& b) {
  std::map<fs::path, std::string> owners;
  // emplace keeps the first entry, so of two spellings of one picture the earlier is the one named
  // in messages.
  for (const std::string& p : b.pictures) owners.emplace(Key(p), "the picture " + p);
  auto claim = [&](const std::string& file, const std::string& what, const std::string& picture) -> std::string {
    // Never entered in the map, so any number of pictures may share such an output.
    if (io::NamesInPlace(file)) return {};
    // With an error code, equivalent returns false for files that do not exist instead of
    // throwing; most names in these batches are never created.
    std::error_code ec;
    // Tested before the map, where the picture is already an owner and would give the other
    // message. The key catches names not on disk, equivalent a hard link, but only one to the
    // claiming picture itself.
    if (Key(file) == Key(picture) || fs::equivalent(file, picture, ec))
      return picture + ": the " + what + " " + file + " would replace the picture itself" +
             (what == "envelope" ? "; use -o or --outdir" : "");
    // Inserts only if the key is free; otherwise it points to the present owner, which stays and
    // is quoted in the message.
    const auto [it, bNew] = owners.emplace(Key(file), "the " + what + " of " + picture);
    return bNew ? std::string() : picture + ": its " + what + " " + file + " is also " + it->second;
  };
  std::vector<std::string> verdicts;
  for (std::size_t i = 0; i < b.pictures.size(); ++i) {
    std::string error = claim(b.envelopes[i], "envelope", b.pictures[i]);
    // A refused envelope ends the picture's claims, so its plot name stays free for a later
    // picture.
    if (error.empty() && !b.plots[i].empty()) error = claim(b.plots[i], "plot", b.pictures[i]);
    verdicts.push_back(error);
  }
  return verdicts;
}

// Claimed in the order given, then every verdict that of the reference.
void ExpectClaimedInOrder(const Batch& b, const std::vector<std::size_t>& order, const std::string& what) {
  const std::vector<std::string> expected = OneAfterAnother(b);
  cli::OutputClaims claims(b.pictures);
  for (const std::size_t i : order) claims.Claim(i, b.envelopes[i], b.plots[i]);
  // Read in a loop of its own, since a claim made later by an earlier picture can still change a
  // verdict: with p.env wanted by both pictures and claimed last first, picture 0 must still get
  // it.
  for (std::size_t i = 0; i < b.pictures.size(); ++i) EXPECT_EQ(claims.Verdict(i), expected[i]) << what << ", picture " << i;
}

// As a pool of threads makes them: each takes the next picture and claims
// its files; the verdicts once all are made.
std::vector<std::string> ClaimedByThreads(const Batch& b, int nThreads) {
  cli::OutputClaims claims(b.pictures);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // fetch_add returns the value before adding, so no index goes to two threads; each thread
    // stops at its first index past the end.
    for (std::size_t i; (i = next.fetch_add(1)) < b.pictures.size();) claims.Claim(i, b.envelopes[i], b.plots[i]);
  };
  std::vector<std::jthread> threads;
  for (int t = 0; t < nThreads; ++t) threads.emplace_back(work);
  // Destroying a jthread joins it, so every claim is made before the verdicts are read.
  threads.clear();
  std::vector<std::string> verdicts;
  for (std::size_t i = 0; i < b.pictures.size(); ++i) verdicts.push_back(claims.Verdict(i));
  return verdicts;
}

class OutputClaims : public testing::Test {
protected:
  void SetUp() override {
    m_dir = TempPath("output_claims");
    // Leftovers of an interrupted run would make create_hard_link fail on a name that exists.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  std::string m_dir;
};

TEST_F(OutputClaims, VerdictsAsMadeOneAfterAnother) {
  // Files to tell names of one file apart from links to it.
  WriteBytes(Path("drawn.bmp"), "x", 1);
  fs::create_hard_link(Path("drawn.bmp"), Path("link.env"));
  WriteBytes(Path("other.bmp"), "x", 1);
  fs::create_hard_link(Path("other.bmp"), Path("other-link.env"));
  const std::string d = m_dir + "/";
  const struct {
    const char* what;
    Batch batch;
  } cases[] = {
      {"one envelope for two pictures: the first keeps it",
       {{d + "a/p.bmp", d + "b/p.bmp"}, {d + "p.env", d + "p.env"}, {"", ""}}},
      {"an envelope that is a later picture of the batch",
       {{d + "x.bmp", d + "y.bmp", d + "z.bmp"}, {d + "z.bmp", d + "y.env", d + "x.env"}, {"", "", ""}}},
      {"an envelope that is its own picture, by name and by a link",
       {{d + "q.env", d + "drawn.bmp"}, {d + "q.env", d + "link.env"}, {"", ""}}},
      {"a link to another picture is no name of it", {{d + "r.bmp", d + "other.bmp"}, {d + "other-link.env", d + "o.env"}, {"", ""}}},
      {"names of one file", {{d + "1.bmp", d + "2.bmp", d + "3.bmp"}, {d + "e.env", d + "./e.env", d + "sub/../e.env"}, {"", "", ""}}},
      {"a plot that is its own envelope", {{d + "o.bmp", d + "p.bmp"}, {d + "o.env", d + "p.env"}, {"", d + "p.env"}}},
      {"two names of one picture", {{d + "dup.bmp", d + "./dup.bmp", d + "w.bmp"}, {d + "dup.env", d + "dup2.env", d + "dup.bmp"}, {"", "", ""}}},
      {"a plot that is an earlier envelope, and an earlier plot",
       {{d + "1.bmp", d + "2.bmp", d + "3.bmp"}, {d + "1.env", d + "2.env", d + "3.env"}, {d + "1.png", d + "1.env", d + "1.png"}}},
      {"a refused envelope claims no plot: a later picture takes it",
       {{d + "s.bmp", d + "t.bmp"}, {d + "s.bmp", d + "t.env"}, {d + "shared.png", d + "shared.png"}}},
      {"an envelope refused as an earlier one claims no plot",
       {{d + "a.bmp", d + "b.bmp", d + "c.bmp"}, {d + "e.env", d + "e.env", d + "c.env"}, {"", d + "shared.png", d + "shared.png"}}},
      {"a refused plot leaves the envelope to a later picture",
       {{d + "u.bmp", d + "v.bmp"}, {d + "u.env", d + "u.env"}, {d + "v.bmp", ""}}},
      {"written in place, by any number", {{d + "f.bmp", d + "g.bmp"}, {"/dev/null", "/dev/null"}, {"/dev/null", ""}}},
      {"a relative name and an absolute one", {{"rel.bmp", d + "abs.bmp"}, {"rel.env", (fs::current_path() / "rel.env").string()}, {"", ""}}},
  };
  for (const auto& c : cases) {
    const std::size_t n = c.batch.pictures.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    ExpectClaimedInOrder(c.batch, order, std::string(c.what) + " (in order)");
    // Later pictures now claim first, so an earlier one must win its file back from them.
    std::reverse(order.begin(), order.end());
    ExpectClaimedInOrder(c.batch, order, std::string(c.what) + " (the last first)");
    EXPECT_EQ(ClaimedByThreads(c.batch, 4), OneAfterAnother(c.batch)) << c.what;
  }
}

TEST_F(OutputClaims, ABatchOfCollisionsOnManyThreads) {
  // Every seventh picture's envelope is that of picture 0's, every eleventh's
  // plot that of an earlier picture's envelope, one envelope a later picture.
  Batch b;
  const int n = 500;
  auto file = [&](int k, const char* extension) { return Path(std::string("p").append(std::to_string(k)).append(extension)); };
  for (int i = 0; i < n; ++i) {
    b.pictures.push_back(file(i, ".bmp"));
    // Pictures 0, 7, 14 and so on all want p0.env, which picture 0 keeps.
    b.envelopes.push_back(file(i % 7 == 0 ? 0 : i, ".env"));
    // Picture 22 wants p11.env, the envelope of picture 11. Picture 99 wants p49.env, which is
    // free because picture 49 asks for p0.env.
    b.plots.push_back(i % 11 == 0 && i > 0 ? file(i / 2, ".env") : "");
  }
  // Refused although picture 400 comes later, as pictures own their files before any output is
  // claimed.
  b.envelopes[3] = b.pictures[400];
  const std::vector<std::string> expected = OneAfterAnother(b);
  // These three check the model itself, so that the rounds below compare real collisions of each
  // kind and not empty verdicts.
  ASSERT_EQ(expected[7], b.pictures[7] + ": its envelope " + b.envelopes[7] + " is also the envelope of " + b.pictures[0]);
  ASSERT_EQ(expected[22], b.pictures[22] + ": its plot " + b.plots[22] + " is also the envelope of " + b.pictures[11]);
  ASSERT_EQ(expected[3], b.pictures[3] + ": its envelope " + b.envelopes[3] + " is also the picture " + b.pictures[400]);
  // Repeated because the threads may interleave differently each time.
  for (int round = 0; round < 5; ++round) EXPECT_EQ(ClaimedByThreads(b, 16), expected) << "round " << round;
}

}  // namespace
