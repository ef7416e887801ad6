// Small helpers shared by the project-database tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/db/migrations.hpp"

namespace kestrova::db::testing {

// A file in the temporary folder that no other test process uses: builds
// of several trees may run their tests at the same time.
inline std::string unique_temp_path(const std::string& name) {
  return ::testing::TempDir() + "/" + std::to_string(::getpid()) + "_" + name;
}

inline Database open_memory() {
  Result<Database> db = Database::open(":memory:");
  EXPECT_TRUE(db.ok()) << db.error();
  return std::move(db).value();
}

inline Database open_project() {
  Database db = open_memory();
  Status status = init_project_schema(db);
  EXPECT_TRUE(status.ok()) << status.error();
  return db;
}

inline void exec(Database& db, const std::string& sql) {
  Status status = db.execute_batch(sql);
  ASSERT_TRUE(status.ok()) << status.error() << "\n" << sql;
}

// Every row of a query, each column through quote(), joined by '|'.
inline std::vector<std::string> rows(Database& db, const std::string& sql) {
  std::vector<std::string> out;
  Result<Statement> stmt = db.prepare(sql);
  EXPECT_TRUE(stmt.ok()) << stmt.error() << "\n" << sql;
  if (!stmt.ok()) return out;
  for (;;) {
    Result<bool> row = stmt->step();
    EXPECT_TRUE(row.ok()) << row.error();
    if (!row.ok() || !*row) break;
    std::string line;
    for (int i = 0; i < stmt->column_count(); ++i) {
      if (i) line += '|';
      if (stmt->column_type(i) == ColumnType::null)
        line += "NULL";
      else
        line += std::string(stmt->raw_text(i));
    }
    out.push_back(line);
  }
  return out;
}

inline std::string one(Database& db, const std::string& sql) {
  std::vector<std::string> all = rows(db, sql);
  return all.empty() ? "<no row>" : all.front();
}

}  // namespace kestrova::db::testing
