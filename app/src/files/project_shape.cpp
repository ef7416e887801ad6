// project_shape.cpp - the read-only look at a file's tables that decides
// whether it may be opened as a project.

#include "kestrova/files/project_shape.hpp"

#include <set>
#include <vector>

#include "kestrova/db/schema.hpp"
#include "kestrova/db/schema_match.hpp"
#include "kestrova/db/statement.hpp"

namespace kestrova::files {

namespace {

Result<std::vector<std::string>> read_texts(db::Database& db, std::string_view sql) {
  Result<db::Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  std::vector<std::string> texts;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) break;
    Result<std::string> text = stmt->get_text(0);
    if (!text.ok()) return std::move(text).take_error();
    texts.push_back(std::move(text).value());
  }
  return texts;
}

std::string damaged_text(std::string_view table) {
  return "Tệp dự án bị hỏng: thiếu bảng " + std::string(table) + ". Hãy mở một bản sao lưu của dự án.";
}

// The program's own SQL never creates a trigger or a view, and every table it
// makes is in the schema's list.  Anything else in a project's schema is SQL
// the file brought with it: a trigger would run on the planner's ordinary
// edits (one added room deleting every assignment), so the file is refused
// before any statement of ours runs.  SQLite's own tables (sqlite_sequence,
// the statistics) are not the file's.
Result<std::vector<std::string>> foreign_objects(db::Database& db) {
  return read_texts(db,
                    "SELECT type || ' ' || name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                    "OR (type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\') ORDER BY type, name");
}

bool is_project_table(std::string_view name) {
  for (std::string_view known : db::kProjectTableNames)
    if (known == name) return true;
  return false;
}

std::string foreign_object_text(std::string_view kind, std::string_view name) {
  const std::string_view label = kind == "trigger" ? "trigger" : kind == "view" ? "view" : "bảng";
  return "Tệp dự án bị hỏng: chứa " + std::string(label) + " \"" + std::string(name) +
         "\" không do Kestrova tạo ra nên không được mở (tệp được giữ nguyên). Hãy mở một bản sao lưu của "
         "dự án.";
}

std::string changed_definition_text(std::string_view object) {
  return "Tệp dự án bị hỏng: " + std::string(object) +
         " có cấu trúc khác với cấu trúc Kestrova tạo ra nên không được mở (tệp được giữ nguyên). Hãy mở "
         "một bản sao lưu của dự án.";
}

}  // namespace

std::string not_a_project_text(const std::string& path) {
  return "Tệp này không phải tệp dự án Kestrova nên không được mở (tệp được giữ nguyên): " + path;
}

Result<ProjectShape> read_project_shape(db::Database& db, const std::string& path) {
  Result<std::vector<std::string>> listed =
      read_texts(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  if (!listed.ok()) return std::move(listed).take_error();
  const std::set<std::string> tables(listed->begin(), listed->end());
  Result<std::vector<std::string>> objects = foreign_objects(db);
  if (!objects.ok()) return std::move(objects).take_error();
  // SQLite's own tables (sqlite_sequence, statistics) say nothing about
  // whose file it is; one with only those is still empty of data.  A file
  // without tables that still holds SQL (a view) is nobody's project.
  if (tables.empty()) {
    if (!objects->empty()) return fail(not_a_project_text(path));
    return ProjectShape::empty;
  }

  size_t core_present = 0;
  for (std::string_view table : db::kCoreTableNames) core_present += tables.count(std::string(table));
  const bool has_meta = tables.count("app_meta") > 0;
  if (!has_meta || core_present < 2) return fail(not_a_project_text(path));

  for (const std::string& object : *objects) {
    const size_t blank = object.find(' ');
    const std::string_view kind = std::string_view(object).substr(0, blank);
    const std::string_view name = std::string_view(object).substr(blank + 1);
    if (kind == "table" && is_project_table(name)) continue;
    return fail(foreign_object_text(kind, name));
  }
  for (std::string_view table : db::kCoreTableNames)
    if (!tables.count(std::string(table))) return fail(damaged_text(table));
  // A table that rows of the file point at is as needed as the core: made
  // anew and empty, every reference into it would break on the next edit.
  Result<std::vector<std::string>> referenced =
      read_texts(db,
                 "SELECT DISTINCT f.\"table\" FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
                 "WHERE m.type = 'table' ORDER BY 1");
  if (!referenced.ok()) return std::move(referenced).take_error();
  for (const std::string& table : *referenced)
    if (!tables.count(table)) return fail(damaged_text(table));
  // Every definition as ours, once the migrations ran on a copy of it: a
  // cascade, a CHECK or a UNIQUE of the file's own would change what the
  // planner's edits do, so the file is refused before any of them.
  Result<std::optional<std::string>> difference = db::schema_difference(db);
  if (!difference.ok()) return std::move(difference).take_error();
  if (*difference) return fail(changed_definition_text(**difference));
  return ProjectShape::project;
}

}  // namespace kestrova::files
