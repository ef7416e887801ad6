// school_settings_store.cpp - writing the school settings row and the
// notebook.

#include "kestrova/db/school_settings_store.hpp"

#include "kestrova/db/project_loader.hpp"
#include "kestrova/records/calendar.hpp"
#include "kestrova/records/defaults.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "table_lists.hpp"

namespace kestrova::db {

namespace {

// Settings no school can have are refused before they are stored: every
// page and export names the school and its level, and the week has one to
// seven school days.
Status check_school_info(const SchoolInfo& s) {
  if (trim_unicode_space(s.name).empty()) return fail("Tên trường không được để trống.");
  if (trim_unicode_space(s.level).empty()) return fail("Cấp học của trường không được để trống.");
  if (s.days_per_week < 1 || s.days_per_week > 7)
    return fail("Số ngày học mỗi tuần phải từ 1 đến 7, không nhận " + std::to_string(s.days_per_week) + ".");
  // Empty is allowed (the printed sheets leave dots to fill in); an
  // impossible day is not, since the outputs would move it into another
  // month or print it as typed.
  if (!trim_unicode_space(s.effective_date).empty() && !is_school_date(s.effective_date))
    return fail("Ngày thực hiện \"" + s.effective_date +
                "\" không phải một ngày có thật. Vui lòng nhập theo dạng dd/mm/yyyy (ví dụ 07/09/2026).");
  return {};
}

}  // namespace

// One statement whatever the record holds: the settings are always saved
// whole, so a settings row of an older file gets every column at once.
Status save_school_info(Database& db, const SchoolInfo& s) {
  KESTROVA_TRY(check_school_info(s));
  const TableColumns<SchoolInfo>& table = school_info_columns();
  Result<Statement> stmt = db.prepare("INSERT OR REPLACE INTO school_info (id, " + table.written_list() +
                                      ")\n         VALUES (1, " + table.parameters() + ")");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(table.bind(*stmt, s));
  return stmt->run();
}

Result<SchoolInfo> read_school_info(Database& db) {
  Result<Statement> stmt = db.prepare(school_info_columns().select() + " WHERE id = 1");
  if (!stmt.ok()) return std::move(stmt).take_error();
  Result<bool> row = stmt->step();
  if (!row.ok()) return std::move(row).take_error();
  if (!*row) return default_school_info();
  return decode_school_info_row(*stmt);
}

Status save_notebook(Database& db, std::string_view text) {
  Result<Statement> stmt = db.prepare("INSERT OR REPLACE INTO app_meta (key, value) VALUES ('notebook', ?1)");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(text));
  return stmt->run();
}

}  // namespace kestrova::db
