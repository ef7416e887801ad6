// schema.hpp - the format of a project file: its tables and indexes.
//
// The schema batch is run on every open (init_project_schema).  Every
// statement in it is CREATE ... IF NOT EXISTS, so it adds what an older file
// lacks and leaves existing tables alone; columns are added afterwards by the
// migration list.  Each column definition stands on a line of its own: the
// open-time repair of substitution_logs reads the stored statement line by
// line, so the layout is part of the format.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestrova::db {

// Pragmas, 36 CREATE TABLE and 17 CREATE INDEX statements, in that order.
const std::string& schema_batch();

// The eighteenth index, created by the migration after the student codes
// were made unique.
extern const std::string_view kStudentCodeUniqueIndexSql;

// The pragmas that open the batch, runnable on their own (they write
// nothing to the file).
extern const std::string_view kConnectionPragmas;

// The script that rebuilds substitution_logs with the current definition
// (copy, drop, rename, re-index), run inside one transaction.
const std::string& substitution_logs_rebuild_script();
// Rebuilds an exam substitution log of the older layout, which deleted a
// log row with either staff profile it named.
const std::string& exam_substitutions_rebuild_script();

// Every table of the current schema, in creation order, written once: the
// schema's list of names, the tables a file must hold to be a project
// (project_shape.hpp) and the tables whose rows the planner deletes by
// name (delete_store.hpp) are all read from it.
struct ProjectTable {
  std::string_view name;
  // Every project file has held it (the timetable's own tables); the tables
  // of later features are added by the schema step to an older file.
  bool core = false;
  // The column a delete names one row by; empty for a table whose rows are
  // never deleted by name.
  std::string_view delete_key;
};

inline constexpr std::array<ProjectTable, 36> kProjectTables = {{
    {"app_meta", true, ""},
    {"school_info", true, ""},
    {"grades", true, "id"},
    {"locations", true, "id"},
    {"room_groups", true, "id"},
    {"rooms", true, "id"},
    {"class_groups", true, "id"},
    {"teacher_groups", true, "id"},
    {"teachers", true, "id"},
    {"classes", true, "id"},
    {"subject_groups", true, "id"},
    {"subjects", true, "id"},
    {"assignments", true, "id"},
    {"combined_assignments", true, "id"},
    {"combined_assignment_items", true, ""},
    {"exceptions", true, "id"},
    {"blocked_slots", true, "id"},
    {"teacher_constraints", true, "teacher_id"},
    {"subject_constraints", true, "id"},
    {"subject_group_constraints", true, "id"},
    {"concurrent_limits", true, "id"},
    {"scenarios", true, "id"},
    {"schedule_slots", true, ""},
    {"gdpt_students", false, "id"},
    {"gdpt_running_classes", false, "id"},
    {"substitution_logs", true, ""},
    {"audit_logs", true, ""},
    {"coord_teacher_busy", false, ""},
    {"coord_subject_exceptions", false, ""},
    {"exam_campaigns", false, ""},
    {"exam_staff_profiles", false, ""},
    {"exam_slots", false, ""},
    {"exam_slot_positions", false, ""},
    {"exam_assignments", false, ""},
    {"exam_substitutions", false, ""},
    {"exam_rules_config", false, ""},
}};

namespace schema_detail {

template <class Keep>
constexpr size_t count_tables(Keep keep) {
  size_t count = 0;
  for (const ProjectTable& table : kProjectTables) count += keep(table) ? 1 : 0;
  return count;
}

template <size_t N, class Keep>
constexpr std::array<std::string_view, N> table_names(Keep keep) {
  std::array<std::string_view, N> names{};
  size_t at = 0;
  for (const ProjectTable& table : kProjectTables)
    if (keep(table)) names[at++] = table.name;
  return names;
}

constexpr bool any_table(const ProjectTable&) { return true; }
constexpr bool core_table(const ProjectTable& table) { return table.core; }
constexpr bool deletable_table(const ProjectTable& table) { return !table.delete_key.empty(); }

}  // namespace schema_detail

// Names of every table and index of the current schema, in creation order.
inline constexpr auto kProjectTableNames =
    schema_detail::table_names<schema_detail::count_tables(schema_detail::any_table)>(
        schema_detail::any_table);
extern const std::array<std::string_view, 18> kProjectIndexNames;

// The timetable's own tables, which every project file has held.
inline constexpr auto kCoreTableNames =
    schema_detail::table_names<schema_detail::count_tables(schema_detail::core_table)>(
        schema_detail::core_table);

// How many tables the planner deletes rows of by name.
inline constexpr size_t kDeletableTableCount = schema_detail::count_tables(schema_detail::deletable_table);

}  // namespace kestrova::db
