// Where the bytes written to a name end up. A name of one of this process's
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is that descriptor; a
// symbolic link stands for the file it names; a device or a FIFO is written
// in place; anything else is a file to replace.
#pragma once

#include <string>

namespace io {

// Follows the symbolic links from path (a relative one from the folder of the
// link) to a name that is not one. Throws imgenv::Error naming shown for a
// loop or a link that cannot be read.
std::string FollowLinks(const std::string& path, const std::string& shown);

// The descriptor a name stands for (1 for "/dev/stdout", N for "/dev/fd/N",
// "/proc/self/fd/N", ...), or -1.
int DescriptorNamed(const std::string& path);

struct Destination {
  enum class Kind {
    kFile,        // a regular file, or none yet: replaced through a PendingFile
    kDescriptor,  // one of this process's descriptors: fd
    kInPlace,     // a device, a FIFO, a socket: path opened for writing
  };
  Kind kind;
  std::string path;  // kFile, kInPlace: the name reached through the links
  int fd = -1;       // kDescriptor
};

// Throws imgenv::Error naming target (see FollowLinks).
Destination DestinationOf(const std::string& target);

}  // namespace io
