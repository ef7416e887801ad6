// merge.hpp - adding another project file's school entities to the open
// project.
//
// Entities the open project already has are recognised by a normalised key
// (trimmed, full Unicode lower case): locations and subjects by code, then
// by name; rooms and teachers by code; groups and classes by name.  Those
// are only mapped, never changed.  Everything else is inserted with fresh
// ids, and every reference between the other file's records (groups,
// locations, teachers, rooms, classes, subjects, a group's leader) is
// carried over through the id maps.  Assignments, exceptions and blocked
// periods that the open project already has are not added twice.
// Timetables, scenarios, constraints and settings are not merged.
//
// The other file is only read: it is opened read-only, it must be a project
// (an empty database or another program's file is refused, not "merged" as
// nothing), its password is checked, and it is never migrated or given a
// scenario.  A file of an older
// format is copied (by SQLite, into a private temporary folder) and the copy
// is brought to the current schema and read.  All inserts into the open
// project run in one transaction: a failure leaves it exactly as before.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kestrova/db/database.hpp"
#include "kestrova/records/project_files.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::files {

Result<MergeResult> merge_project_file(db::Database& db, const std::string& source_path,
                                       const std::optional<std::string>& source_password);

// The private copies live in folders "kestrova-merge-{pid}-XXXXXX" of the
// temporary folder.
inline constexpr std::string_view kMergeScratchPrefix = "kestrova-merge-";

// Removes the private copies that merges of processes no longer running
// left behind (a crash or a kill during a merge), from `folder`, or from the
// temporary folder when it is empty.  Run at start-up.
void remove_stale_merge_copies(const std::filesystem::path& folder = {});

// The form two names or codes are compared in: trimmed of white space, then
// lower-cased with full Unicode rules ("  Lớp 10A1 " and "lớp 10a1").
std::string merge_key_text(std::string_view text);

}  // namespace kestrova::files
