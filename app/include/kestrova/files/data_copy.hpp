// data_copy.hpp - copying a file's data, never its holes, into a folder
// that has room for it.
//
// The merge reads a file left in the middle of a save from a copy (SQLite
// rolls the save back there, so the other file is never written).  A file
// can be far larger than its data: a sparse file of 1 GB holds a few pages
// and reads as zeros elsewhere.  The copy writes only the data extents and
// leaves the rest as holes, and a copy whose data the folder's disk cannot
// hold is refused before a byte is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "kestrova/util/result.hpp"

namespace kestrova::files {

// Passes when the file system of `folder` has `needed` bytes free for this
// user; otherwise "Không đủ chỗ trống trong {folder} (cần {n} MB, còn {m}
// MB)...".
Status check_free_space(const std::filesystem::path& folder, uintmax_t needed);

// The bytes of `path` that hold data (its allocated blocks).
Result<uintmax_t> allocated_bytes(const std::filesystem::path& path);

// Copies `from` to the new file `to` (created, never replaced): the data
// extents byte for byte, the holes as holes, the same size.  File systems
// that cannot name their extents are copied whole.
Status copy_file_data(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kestrova::files
