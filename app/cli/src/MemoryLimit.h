// How much memory the pictures traced at once may take.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// Three quarters of the least of: the machine's memory, the control
// group's limit, and the process's address-space and data limits.
std::uint64_t DefaultMemoryBudget();

// "SIZE" as --memory takes it: a whole number of bytes, or of KiB, MiB, GiB
// or TiB with the suffix K, M, G or T (such as 512M or 4G). Throws UsageError.
std::uint64_t ParseMemorySize(const std::string& option, const std::string& text);

}  // namespace cli
