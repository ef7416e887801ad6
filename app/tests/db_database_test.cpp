// Tests of the SQLite layer: statements, checked column reads, parameter
// counts and the transaction guard.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db_test_util.hpp"
#include "kestrova/db/database.hpp"

namespace kestrova::db {
namespace {

using testing::unique_temp_path;

// The check is EXPECT because ASSERT can only be used in functions returning void. Each call opens
// its own private in-memory database, so tests share no tables.
Database open_memory() {
  Result<Database> db = Database::open(":memory:");
  EXPECT_TRUE(db.ok()) << db.error();
  return std::move(db).value();
}

TEST(DbDatabase, PreparesBindsAndReadsBack) {
  Database db = open_memory();
  // The blank after the last semicolon is deliberate input: a tail without a statement must not
  // make the batch fail.
  ASSERT_TRUE(db.execute_batch("CREATE TABLE t (a INTEGER, b TEXT, c REAL); ").ok());
  Result<Statement> insert = db.prepare("INSERT INTO t (a, b, c) VALUES (?1, ?2, ?3)");
  ASSERT_TRUE(insert.ok()) << insert.error();
  ASSERT_TRUE(insert->bind_all(int64_t{7}, std::string("bảy"), 1.5).ok());
  ASSERT_TRUE(insert->run().ok());
  // The first row of a new table gets rowid 1, and changes() counts the rows of the latest insert.
  EXPECT_EQ(db.last_insert_rowid(), 1);
  EXPECT_EQ(db.changes(), 1);

  Result<Statement> select = db.prepare("SELECT a, b, c FROM t");
  ASSERT_TRUE(select.ok());
  ASSERT_TRUE(*select->step());
  EXPECT_EQ(*select->get_int64(0), 7);
  EXPECT_EQ(*select->get_text(1), "bảy");
  EXPECT_DOUBLE_EQ(*select->get_double(2), 1.5);
  // False from step() means the rows are used up; it is still a successful result, told apart from
  // an error by the Result around it.
  EXPECT_FALSE(*select->step());
}

TEST(DbDatabase, WrongParameterCountIsRefused) {
  Database db = open_memory();
  Result<Statement> stmt = db.prepare("SELECT ?1 + ?2");
  ASSERT_TRUE(stmt.ok());
  // SQLite reads an unbound parameter as NULL, so without the count check this query would quietly
  // yield NULL instead of an error.
  Status status = stmt->bind_all(int64_t{1});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "Wrong number of parameters passed to query. Got 1, needed 2");
}

// One query with a single column named n, so that the expected message can quote both the index
// and the name.
struct ColumnCase {
  const char* sql;
  const char* expected_error;  // "" when the integer read succeeds
};

TEST(DbDatabase, IntegerReadChecksStorageClass) {
  // SQLite's own integer read would convert 5.0 and '5' to 5. get_int64 goes by the storage class
  // of the value instead, so only the first query gives a number.
  const ColumnCase cases[] = {
      {"SELECT 5 AS n", ""},
      {"SELECT 5.0 AS n", "Invalid column type Real at index: 0, name: n"},
      {"SELECT '5' AS n", "Invalid column type Text at index: 0, name: n"},
      {"SELECT NULL AS n", "Invalid column type Null at index: 0, name: n"},
      {"SELECT x'05' AS n", "Invalid column type Blob at index: 0, name: n"},
  };
  Database db = open_memory();
  for (const ColumnCase& c : cases) {
    Result<Statement> stmt = db.prepare(c.sql);
    ASSERT_TRUE(stmt.ok());
    // A column has a value only while the statement stands on a row, so the step must come before
    // the read.
    ASSERT_TRUE(*stmt->step());
    Result<int64_t> value = stmt->get_int64(0);
    if (std::string(c.expected_error).empty()) {
      EXPECT_TRUE(value.ok()) << c.sql;
    } else {
      ASSERT_FALSE(value.ok()) << c.sql;
      EXPECT_EQ(value.error(), c.expected_error);
    }
  }
}

TEST(DbDatabase, Int32AndTextChecks) {
  Database db = open_memory();
  // The first three columns probe the 32-bit range: one value above it and both of its limits. In
  // the fourth, byte C3 opens a two-byte UTF-8 sequence that 28 cannot continue, so the text is
  // invalid.
  Result<Statement> stmt =
      db.prepare("SELECT 3000000000, -2147483648, 2147483647, CAST(x'C328' AS TEXT), 'ok', NULL");
  ASSERT_TRUE(stmt.ok());
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(stmt->get_int32(0).error(), "Integer 3000000000 out of range at index 0");
  EXPECT_EQ(*stmt->get_int32(1), -2147483648);
  EXPECT_EQ(*stmt->get_int32(2), 2147483647);
  Result<std::string> bad = stmt->get_text(3);
  ASSERT_FALSE(bad.ok());
  // rfind with position 0 tests for a prefix; the decoder's detail after the comma is left open.
  EXPECT_EQ(bad.error().rfind("Conversion error from type Text at index: 3, ", 0), 0u) << bad.error();
  // The first star opens the Result, the second the optional. For NULL the Result is still ok and
  // the optional inside is empty, so a missing value is not an error.
  EXPECT_EQ(**stmt->get_optional_text(4), "ok");
  EXPECT_FALSE(stmt->get_optional_text(5)->has_value());
  EXPECT_FALSE(stmt->get_optional_int64(5)->has_value());
}

TEST(DbDatabase, TransactionRollsBackUnlessCommitted) {
  Database db = open_memory();
  ASSERT_TRUE(db.execute_batch("CREATE TABLE t (a INTEGER)").ok());
  {
    // The guard is bound to this block: leaving it without commit() must undo the insert of 1.
    Result<Transaction> tx = Transaction::begin(db);
    ASSERT_TRUE(tx.ok());
    EXPECT_TRUE(db.in_transaction());
    ASSERT_TRUE(db.execute_batch("INSERT INTO t VALUES (1)").ok());
  }  // guard leaves without commit
  EXPECT_FALSE(db.in_transaction());
  {
    Result<Transaction> tx = Transaction::begin(db);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db.execute_batch("INSERT INTO t VALUES (2)").ok());
    // A failed inner begin must leave the outer transaction usable, which the commit below
    // confirms.
    Result<Transaction> nested = Transaction::begin(db);
    ASSERT_FALSE(nested.ok());
    EXPECT_EQ(nested.error(), "cannot start a transaction within a transaction");
    ASSERT_TRUE(tx->commit().ok());
  }
  Result<Statement> sum = db.prepare("SELECT COUNT(*), SUM(a) FROM t");
  ASSERT_TRUE(*sum->step());
  EXPECT_EQ(*sum->get_int64(0), 1);
  // A count of 1 with a sum of 2 identifies the surviving row as the committed one.
  EXPECT_EQ(*sum->get_int64(1), 2);
}

TEST(DbDatabase, BatchStopsAtFirstFailureWithLibraryMessage) {
  Database db = open_memory();
  Status status = db.execute_batch("CREATE TABLE a (x); INSERT INTO missing VALUES (1); CREATE TABLE b (y);");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "no such table: missing");
  Result<Statement> count = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('a', 'b')");
  ASSERT_TRUE(*count->step());
  // Table a was created before the failure and stays, since the batch opens no transaction of its
  // own; b comes after it and is never reached.
  EXPECT_EQ(*count->get_int64(0), 1);
}

TEST(DbDatabase, CachedStatementIsResetForReuse) {
  Database db = open_memory();
  // Each round steps once and leaves the statement standing on its row. SQLite refuses to bind a
  // statement in that state, so cached() has to reset it before handing it out again.
  for (int64_t i = 1; i <= 3; ++i) {
    Result<Statement*> stmt = db.cached("SELECT ?1 * 2");
    ASSERT_TRUE(stmt.ok());
    ASSERT_TRUE((*stmt)->bind_all(i).ok());
    ASSERT_TRUE(*(*stmt)->step());
    EXPECT_EQ(*(*stmt)->get_int64(0), i * 2);
  }
}

// How many of this process's open files are `path`.
int open_handles_of(const std::filesystem::path& path) {
  int count = 0;
  std::error_code ignored;
  // Linux lists each open descriptor here as a link to its file. The links are compared by file
  // identity, not by text, and entries that cannot be resolved, such as sockets, count as no match
  // because errors go to `ignored`.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored))
    if (std::filesystem::equivalent(std::filesystem::read_symlink(entry.path(), ignored), path, ignored))
      ++count;
  return count;
}

TEST(DbDatabase, ClosingWithAStatementStillHeldReleasesTheFileWhenItGoes) {
  const std::filesystem::path path = unique_temp_path("kestrova_db_close_late.qvt");
  std::filesystem::remove(path);
  // Declared outside the block so that it outlives the connection it will come from.
  Result<Statement> held = Statement();
  {
    Result<Database> db = Database::open(path.string());
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_TRUE(db->execute_batch("CREATE TABLE t (a); INSERT INTO t VALUES (1), (2);").ok());
    held = db->prepare("SELECT a FROM t");
    ASSERT_TRUE(held.ok());
    // One step with a second row still to come keeps the statement active when the connection
    // goes.
    ASSERT_TRUE(*held->step());
    EXPECT_GE(open_handles_of(path), 1);
  }  // the connection goes while the statement is still held
  // Assigning an empty statement drops the last user of the connection, and only then can the file
  // be released.
  held = Statement();
  EXPECT_EQ(open_handles_of(path), 0);
  std::filesystem::remove(path);
}

TEST(DbDatabase, OpeningAFolderFails) {
  // SQLite creates a missing file but not missing folders, so this path cannot be opened.
  Result<Database> db = Database::open("/nonexistent-folder/x/y.qvt");
  EXPECT_FALSE(db.ok());
  // error() is asked for only when the open failed, and its text must then not be empty.
  EXPECT_FALSE(db.ok() ? false : db.error().empty());
}

// A broken reference is answered with the kind and the id it names, and the
// probe that finds them leaves an open transaction and the check as they
// were.
TEST(DbDatabase, ABrokenReferenceNamesItsKindAndId) {
  Database db = open_memory();
  ASSERT_TRUE(
      db.execute_batch("PRAGMA foreign_keys = ON;"
                       "CREATE TABLE teachers (id INTEGER PRIMARY KEY);"
                       "CREATE TABLE classes (id INTEGER PRIMARY KEY, homeroom INTEGER REFERENCES "
                       "teachers(id));"
                       "CREATE TABLE notes (id INTEGER PRIMARY KEY, class_id INTEGER REFERENCES classes(id));"
                       "INSERT INTO teachers VALUES (1); INSERT INTO classes VALUES (3, 1);")
          .ok());
  struct Case {
    const char* sql;
    const char* answer;
  };
  // The first three name a parent that does not exist; the last deletes a teacher whom class 3
  // still points to, so its message names the row being deleted and the kind that holds it.
  const Case cases[] = {
      {"INSERT INTO classes VALUES (4, 9)",
       "Không có giáo viên #9 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
      {"UPDATE classes SET homeroom = 7 WHERE id = 3",
       "Không có giáo viên #7 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
      {"INSERT INTO notes VALUES (1, 12)",
       "Không có lớp #12 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
      {"DELETE FROM teachers WHERE id = 1",
       "Không thể xóa giáo viên #1 vì vẫn còn lớp tham chiếu tới, nên thay đổi không được lưu."},
  };
  // Teacher 2 is a marker: it is uncommitted while the cases fail, so it would vanish if a failure
  // or the probe after it ended the transaction.
  ASSERT_TRUE(db.execute_batch("BEGIN; INSERT INTO teachers VALUES (2);").ok());
  for (const Case& c : cases) {
    Status status = db.execute_batch(c.sql);
    ASSERT_FALSE(status.ok()) << c.sql;
    EXPECT_EQ(status.error(), c.answer) << c.sql;
  }
  EXPECT_TRUE(db.in_transaction());
  // Were this left at 1, later broken references would go unnoticed until the commit.
  EXPECT_EQ(testing::one(db, "PRAGMA defer_foreign_keys"), "0");
  EXPECT_EQ(testing::one(db, "SELECT group_concat(id) FROM teachers"), "1,2");
  // Class 3 still has homeroom 1 and class 4 is absent, so neither the failed statements nor the
  // probe left changes behind.
  EXPECT_EQ(testing::one(db, "SELECT group_concat(id || ':' || homeroom) FROM classes"), "3:1");
  ASSERT_TRUE(db.execute_batch("COMMIT").ok());
  // Outside a transaction too, nothing stays open.
  EXPECT_FALSE(db.execute_batch("INSERT INTO classes VALUES (5, 8)").ok());
  EXPECT_FALSE(db.in_transaction());
}

}  // namespace
}  // namespace kestrova::db
