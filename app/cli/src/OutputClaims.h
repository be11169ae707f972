// The files a batch of `imgenv trace` writes, claimed for its pictures by
// several threads at once: an envelope or a plot that is its own picture,
// another picture of the batch, or a file an earlier picture writes is
// refused, with the verdict that claiming them one after the other in the
// order of the pictures gives. What the file system tells of each file is
// asked in parallel; only the verdicts follow the order of the pictures.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace cli {

class OutputClaims {
public:
  // pictures: as the user named them, in their order; kept by reference.
  explicit OutputClaims(const std::vector<std::string>& pictures);

  // Claims the envelope and then (unless empty) the plot of picture i: once
  // for every i, from any thread, in any order, without waiting.
  void Claim(std::size_t i, const std::string& envelope, const std::string& plot);
  // The verdict on the claims of picture i, once those of 0 .. i are made:
  // the error that refuses them, naming the picture, or empty.
  std::string Verdict(std::size_t i);

private:
  // A file wanted, as far as the file system and the pictures tell.
  struct Wanted {
    std::string file;
    std::string key;    // empty: written in place, by any number of pictures
    std::string error;  // the file is a picture: its own or another
  };
  struct Claims {
    bool bMade = false;
    Wanted envelope, plot;  // no plot: plot.file empty
    std::string verdict;    // once settled
  };
  std::filesystem::path Key(const std::string& path) const;
  // The first picture named by key, or npos.
  std::size_t PictureAt(const std::string& key) const;
  Wanted Examine(std::size_t i, const std::string& file, const std::string& what) const;
  // The verdicts on the claims made, in their order; m_mutex held.
  void Settle();
  std::string Take(std::size_t i, const std::string& what, const Wanted& wanted);

  const std::vector<std::string>& m_pictures;
  std::filesystem::path m_folder;  // the current folder; empty when it is gone
  // The pictures by the last part of their key ("p.bmp"); nearly always one
  // each, so that a file is compared with a picture's key only when their
  // names agree.
  std::unordered_multimap<std::string, std::size_t> m_byName;

  std::mutex m_mutex;  // all below
  std::vector<Claims> m_claims;
  std::size_t m_nSettled = 0;  // the verdicts of 0 .. m_nSettled-1 are known
  std::unordered_map<std::string, std::string> m_owners;  // key: "the envelope of a.bmp", ...
};

}  // namespace cli
