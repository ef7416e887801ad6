// samples.hpp - the three built-in sample projects.
//
// Each builder creates an ordinary project file at the given path and fills
// it row by row through the same store routines the editing commands use,
// so a sample holds only what a project entered by hand can hold.  The
// samples are the fixtures of the tests, the benchmarks and the interface's
// empty-project tour, so their figures are fixed:
//
//   primary (tieu_hoc)          10 classes, 16 teachers,  92 assignments
//   lower secondary (thcs)      12 classes, 18 teachers, 120 assignments
//   upper secondary (thpt)      15 classes, 26 teachers, 142 assignments
//
// The file is built under a temporary name and takes its name only when
// complete (create_project_file); a failing store call ends the builder with
// the store's text and leaves whatever was at the path untouched.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kestrova/db/database.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::files {

Result<db::Database> create_sample_primary(const std::string& path);
Result<db::Database> create_sample_lower_secondary(const std::string& path);
Result<db::Database> create_sample_upper_secondary(const std::string& path);

// "tieu_hoc" builds the primary sample, "thcs" the lower-secondary one,
// every other text (compared exactly; the empty text too) the
// upper-secondary one.
Result<db::Database> create_sample_project(std::string_view kind, const std::string& path);

// The file name of a sample in the local data folder, "mau_{kind}.qvt".  A
// kind holding anything but ASCII letters, digits, '_' or '-' is refused,
// so it can never lead out of the folder.
Result<std::string> sample_file_name(std::string_view kind);

// Builds the sample of `kind` for the local data folder's `path`
// ("mau_{kind}.qvt") without ever writing over the planner's work there: a
// fresh sample is built under a temporary name first; when a file at `path`
// holds anything else (the planner worked in it), the sample takes the
// first free name "mau_{kind} (2).qvt", "(3)", ... and the file stays as it
// was.  Only a file that reads exactly as a fresh sample (apart from its
// timestamps) is replaced, after `before_replace` (the caller closes it
// when it is open) and after a backup copy.  Answers the path the sample
// took, its file closed.
Result<std::string> place_sample_project(std::string_view kind, const std::string& path,
                                         const std::function<Status()>& before_replace);

}  // namespace kestrova::files
