// Tests of the audit and substitution logs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_test_util.hpp"
#include "kestrova/db/audit_log_store.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_project;
using testing::rows;

// Stores the rows that entry() refers to: teachers 12 and 13, class 1 and subject 1. Without them
// an insert would be refused, as the last test shows for a class.
Database project_for_logs() {
  Database db = open_project();
  exec(
      db,
      "INSERT INTO teachers (id, code, first_name, short_name) VALUES (12, 'T', 'An', 'An'), (13, 'U', 'Ba', "
      "'Ba');"
      "INSERT INTO classes (id, code, name) VALUES (1, '10A', '10A');"
      "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'T', 'Toán', 'T');");
  return db;
}

// A valid entry in which teacher 12 stands in for 13. Tests change just the field they are about.
SubstitutionLog entry() {
  SubstitutionLog log;
  log.date = "2026-10-05";
  log.day = 1;
  log.period = 3;
  log.class_id = 1;
  log.subject_id = 1;
  log.absent_teacher_id = 13;
  log.substitute_teacher_id = 12;
  return log;
}

// The result is the number of deleted rows. An empty log is a success with 0, not an error.
TEST(DbLogStore, ClearAuditLogsCountsTheRows) {
  Database db = open_project();
  Result<int64_t> none = clear_audit_logs(db);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, 0);
  ASSERT_TRUE(insert_audit_log(db, "auto_solve", "schedule_slots", "Xếp TKB", "{}").ok());
  ASSERT_TRUE(insert_audit_log(db, "rollover", "project", "Chuyển năm", "{}").ok());
  Result<int64_t> two = clear_audit_logs(db);
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(*two, 2);
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM audit_logs"), "0");
}

// A substitute id of 0 or below means that there is none and is stored as NULL. A stamp is kept as
// given, even "x" or a single blank. Only an empty one is replaced by the current time.
TEST(DbLogStore, SubstitutionEntries) {
  struct Case {
    std::string name;
    int64_t substitute;
    std::string created_at;
    std::string stored;  // substitute_teacher_id | created_at kept (or "now")
  };
  const std::vector<Case> cases = {
      {"a substitute", 12, "2026-10-01 07:00:00", "12|2026-10-01 07:00:00"},
      {"a swap without substitute", 0, "x", "NULL|x"},
      {"a negative substitute", -3, " ", "NULL| "},
      {"an empty stamp takes the time", 12, "", "12|now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = project_for_logs();
    SubstitutionLog log = entry();
    log.id = 77;  // never used
    log.substitute_teacher_id = c.substitute;
    log.created_at = c.created_at;
    Result<int64_t> id = insert_substitution_log(db, log);
    ASSERT_TRUE(id.ok()) << id.error();
    // The first row of a new table gets id 1, which shows that the 77 in the entry was ignored.
    EXPECT_EQ(*id, 1);
    // COALESCE is needed because joining text with a NULL would make the whole result NULL.
    const std::string stored =
        one(db, "SELECT COALESCE(substitute_teacher_id, 'NULL') || '|' || created_at FROM substitution_logs");
    // The current time can't be known in advance, so only the "12|" in front and the total length
    // of 22 characters are compared.
    if (c.stored.ends_with("|now")) {
      EXPECT_EQ(stored.substr(0, stored.find('|') + 1), c.stored.substr(0, c.stored.find('|') + 1));
      EXPECT_EQ(stored.size(), std::string("12|2026-10-01 07:00:00").size());
    } else {
      EXPECT_EQ(stored, c.stored);
    }
  }
}

// Equal entries aren't merged, so only the id tells them apart. Deleting id 999, which doesn't
// exist, succeeds and removes nothing.
TEST(DbLogStore, IdenticalEntriesGetTwoRowsAndDeleteByIdOnly) {
  Database db = project_for_logs();
  Result<int64_t> first = insert_substitution_log(db, entry());
  Result<int64_t> second = insert_substitution_log(db, entry());
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(*first, *second);
  ASSERT_TRUE(delete_substitution_log(db, *first).ok());
  ASSERT_TRUE(delete_substitution_log(db, 999).ok());
  EXPECT_EQ(rows(db, "SELECT id FROM substitution_logs"), std::vector<std::string>{std::to_string(*second)});
}

// The caller gets a readable sentence with the missing class id in it, not SQLite's constraint
// message.
TEST(DbLogStore, ASubstitutionOfAMissingClassIsRefused) {
  Database db = project_for_logs();
  SubstitutionLog log = entry();
  log.class_id = 50;
  Result<int64_t> id = insert_substitution_log(db, log);
  ASSERT_FALSE(id.ok());
  EXPECT_EQ(id.error(), "Không có lớp #50 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
}

}  // namespace
}  // namespace kestrova::db
