// A whole file's bytes for the picture readers: mapped read-only where the
// system allows (nothing is copied, no fresh memory is cleared, and only the
// pages that are read are touched), else read into memory in one go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class FileBytes {
public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept { Swap(other); }
  FileBytes& operator=(FileBytes&& other) noexcept {
    FileBytes gone(std::move(*this));
    Swap(other);
    return *this;
  }

  const std::uint8_t* Data() const { return m_pData; }
  std::size_t Size() const { return m_nSize; }

  // A mapped file that is cut short by someone else while it is mapped loses
  // its pages: they then read as zeros instead of stopping the program, and
  // this throws PictureError naming the file. Call it after reading the bytes
  // and before trusting what was read from them.
  void CheckIntact() const;

private:
  friend FileBytes ReadFileBytes(const std::string& path);
  void Swap(FileBytes& other) noexcept;

  const std::uint8_t* m_pData = nullptr;
  std::size_t m_nSize = 0;
  std::unique_ptr<std::uint8_t[]> m_pRead;  // the bytes when read, not mapped
  int m_iSlot = -1;                         // the mapping's slot, or -1
  std::string m_sPath;
};

// Throws PictureError naming the file and the system's reason.
FileBytes ReadFileBytes(const std::string& path);

}  // namespace platform
