#include "OutputClaims.h"

#include <cassert>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include "io/Output.h"

namespace cli {

namespace fs = std::filesystem;

OutputClaims::OutputClaims(const std::vector<std::string>& pictures)
    : m_pictures(pictures), m_claims(pictures.size()) {
  // Asked once for all the names, rather than by every one (a system call).
  std::error_code ec;
  m_folder = fs::current_path(ec);
  m_byName.reserve(pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // The last part of a picture's key is that of its name, unless the name
    // ends in what making the key rewrites ("", "." or "..").
    const std::string& picture = pictures[i];
    const std::size_t slash = picture.rfind('/');
    const std::string_view name =
        std::string_view(picture).substr(slash == std::string::npos ? 0 : slash + 1);
    m_byName.emplace(name.empty() || name == "." || name == ".." ? Key(picture).filename().string()
                                                                 : std::string(name),
                     i);
  }
}

// Two names of one file have one key, unless links tell them apart.
fs::path OutputClaims::Key(const std::string& path) const {
  const fs::path p(path);
  // A name that has no absolute form fails as making one fails.
  if (p.empty() || (p.is_relative() && m_folder.empty())) return fs::absolute(p).lexically_normal();
  return (p.is_absolute() ? p : m_folder / p).lexically_normal();
}

std::size_t OutputClaims::PictureAt(const std::string& key) const {
  std::size_t first = std::string::npos;
  const auto [begin, end] = m_byName.equal_range(fs::path(key).filename().string());
  for (auto it = begin; it != end; ++it)
    if (it->second < first && Key(m_pictures[it->second]).string() == key) first = it->second;
  return first;
}

OutputClaims::Wanted OutputClaims::Examine(std::size_t i, const std::string& file,
                                           const std::string& what) const {
  // Standard output, a device, a FIFO: written in place, by any number.
  if (io::NamesInPlace(file)) return {file, {}, {}};
  const std::string& picture = m_pictures[i];
  Wanted wanted{file, Key(file).string(), {}};
  std::error_code ec;
  if (picture != io::kStandardStream &&
      (wanted.key == Key(picture).string() || fs::equivalent(file, picture, ec)))
    wanted.error = picture + ": the " + what + " " + file + " would replace the picture itself" +
                   (what == "envelope" ? "; use -o or --outdir" : "");
  else if (const std::size_t at = PictureAt(wanted.key); at != std::string::npos)
    wanted.error = picture + ": its " + what + " " + file + " is also the picture " + m_pictures[at];
  return wanted;
}

std::string OutputClaims::Take(std::size_t i, const std::string& what, const Wanted& wanted) {
  if (!wanted.error.empty() || wanted.key.empty()) return wanted.error;
  const auto [it, bNew] = m_owners.emplace(wanted.key, "the " + what + " of " + m_pictures[i]);
  if (!bNew) return m_pictures[i] + ": its " + what + " " + wanted.file + " is also " + it->second;
  return {};
}

void OutputClaims::Settle() {
  for (; m_nSettled < m_claims.size() && m_claims[m_nSettled].bMade; ++m_nSettled) {
    Claims& c = m_claims[m_nSettled];
    try {
      c.verdict = Take(m_nSettled, "envelope", c.envelope);
      if (c.verdict.empty() && !c.plot.file.empty()) c.verdict = Take(m_nSettled, "plot", c.plot);
    } catch (const std::bad_alloc&) {
      c.verdict = m_pictures[m_nSettled] + ": not enough memory";
    }
  }
}

void OutputClaims::Claim(std::size_t i, const std::string& envelope, const std::string& plot) {
  Claims c;
  try {
    c.envelope = Examine(i, envelope, "envelope");
    if (!plot.empty() && c.envelope.error.empty()) c.plot = Examine(i, plot, "plot");
  } catch (const fs::filesystem_error& e) {
    c.envelope.error = m_pictures[i] + ": " + e.what();  // no absolute name: the current folder is gone
  } catch (const std::bad_alloc&) {
    c.envelope.error = m_pictures[i] + ": not enough memory";
  }
  c.bMade = true;
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_claims[i] = std::move(c);
  Settle();
}

std::string OutputClaims::Verdict(std::size_t i) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  assert(i < m_nSettled && "the claims of 0 .. i made");
  return m_claims[i].verdict;
}

}  // namespace cli
