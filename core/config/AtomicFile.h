#pragma once
// The one way the program replaces a file on disk (data files, setting.ini, the
// virtual radio's memory): a reader sees the old bytes or the new ones, never a mix.
#include <cstddef>
#include <cstdint>
#include <string>

namespace varo {

// The file a chain of symbolic links at path ends at; path itself when it is not
// a link. The end need not exist (a link to a file not yet made). Relative link
// targets are taken from the link's folder. A chain of more than 40 links, or a
// link that cannot be read, ends there.
std::string FollowLinks(const std::string& path);

// How a written file is flushed to the disk before it takes its name: fsync(2)
// unless another is given (a test gives one that fails).
using FileSync = int (*)(int fd);

// Replaces or creates the file at path: a temporary file in the same folder,
// written, fsync'ed, renamed over the target, then the folder fsync'ed.
// - Through a symbolic link the file it names is replaced; the link stays.
// - A replaced file keeps its mode, and its owner and group where the system
//   allows; a new file gets 0666 less the umask (the umask is never changed).
// - Never written: anything but a regular file, a file this process may not
//   write, and a file without its owner's write permission (S_IWUSR) even for
//   root, who could otherwise replace a read-only file.
// - Never written either: anything config/WriteRefusal.h refuses (the backup
//   folder, which only CreateFileAtomic fills, for the backup writer).
// On failure (the flush included) returns false; the target is as it was, no
// temporary file is left, and error is "<path>: <reason>".
bool WriteFileAtomic(const std::string& path, const uint8_t* data, std::size_t size, std::string& error,
                     FileSync sync = nullptr);

// Makes a new file at path, never replacing or following anything there: a
// temporary file in the same folder (created with O_EXCL|O_NOFOLLOW), written and
// flushed, then given the name only if that name is still free (an atomic rename
// that refuses to replace, else a hard link). A name taken in any form (a file, a
// folder, a link, a dangling one too) is NameTaken and nothing is written; the
// caller picks another. Failed: error is "<path>: <reason>", no file is left.
enum class CreateResult { Created, NameTaken, Failed };
CreateResult CreateFileAtomic(const std::string& path, const uint8_t* data, std::size_t size,
                              std::string& error, FileSync sync = nullptr);

}  // namespace varo
