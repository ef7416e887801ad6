// database.cpp - opening and closing the connection, batches, the
// statement cache and the transaction guard.

#include "kestrova/db/database.hpp"

#include <sqlite3.h>

#include <utility>

namespace kestrova::db {

Result<Database> Database::open(const std::string& path, OpenMode mode) {
  // One connection is only ever used by one thread at a time (AppState keeps
  // it behind its own lock), so SQLite's per-call mutex would be pure cost.
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case OpenMode::read_write_create:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
    case OpenMode::read_write:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case OpenMode::read_only:
      flags |= SQLITE_OPEN_READONLY;
      break;
  }
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The handle exists even on failure (unless memory ran out) and carries
    // the message; it must still be closed.
    std::string text = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close(handle);
    return fail(std::move(text));
  }
  sqlite3_extended_result_codes(handle, 0);
  // A project file comes from anywhere, and its schema is SQL the file
  // carries: with the schema untrusted, functions with side effects cannot
  // run from a view, trigger, index or default of the file, and the
  // defensive mode keeps ordinary statements from corrupting the schema or
  // the file's pages.  Neither is ever needed by this program's own SQL.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  return Database(handle);
}

Database::Database(Database&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), cache_(std::move(other.cache_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
    cache_ = std::move(other.cache_);
  }
  return *this;
}

Database::~Database() { close(); }

void Database::close() {
  // Cached statements are finalised first.  A statement still held by a
  // caller would make sqlite3_close refuse (SQLITE_BUSY) and the connection
  // and its file would stay open for good; sqlite3_close_v2 instead closes
  // it as soon as that last statement is finalised.
  cache_.reset();
  if (handle_) sqlite3_close_v2(handle_);
  handle_ = nullptr;
}

Status Database::execute_batch(std::string_view sql) {
  // sqlite3_exec needs a terminated text; prepare statement by statement
  // instead so that a text_view can be run directly.
  const char* cursor = sql.data();
  const char* end = sql.data() + sql.size();
  while (cursor < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(handle_, cursor, static_cast<int>(end - cursor), &raw, &tail);
    if (rc != SQLITE_OK) return fail(failure_text(handle_));
    cursor = tail;
    if (!raw) continue;  // white space or a comment only
    Statement statement(handle_, raw);
    KESTROVA_TRY(statement.run());
  }
  return {};
}

Result<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  if (rc != SQLITE_OK) return fail(failure_text(handle_));
  if (!raw) return fail("no statement in the text");
  return Statement(handle_, raw);
}

Result<Statement*> Database::cached(std::string_view sql) {
  if (!cache_) cache_ = std::make_unique<std::unordered_map<std::string, Statement>>();
  auto found = cache_->find(std::string(sql));
  if (found != cache_->end()) {
    found->second.reset();
    found->second.clear_bindings();
    return &found->second;
  }
  Result<Statement> prepared = prepare(sql);
  if (!prepared.ok()) return std::move(prepared).take_error();
  auto inserted = cache_->emplace(std::string(sql), std::move(prepared).value());
  return &inserted.first->second;
}

int64_t Database::last_insert_rowid() const { return sqlite3_last_insert_rowid(handle_); }

int64_t Database::changes() const { return sqlite3_changes64(handle_); }

bool Database::in_transaction() const { return handle_ && sqlite3_get_autocommit(handle_) == 0; }

std::string Database::error_text() const { return handle_ ? sqlite3_errmsg(handle_) : "not open"; }

// ----- Transaction -------------------------------------------------------------

Result<Transaction> Transaction::begin(Database& db) {
  KESTROVA_TRY(db.execute_batch("BEGIN DEFERRED"));
  return Transaction(&db);
}

Transaction::Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Transaction::~Transaction() { rollback(); }

Status Transaction::commit() {
  if (!db_) return fail("cannot commit - no transaction is active");
  Status status = db_->execute_batch("COMMIT");
  if (!status.ok()) {
    rollback();
    return status;
  }
  db_ = nullptr;
  return {};
}

void Transaction::rollback() {
  if (!db_) return;
  // The engine may already have rolled back on its own (some errors do);
  // only an open transaction is ended, and a failing ROLLBACK is ignored.
  if (db_->in_transaction()) (void)db_->execute_batch("ROLLBACK");
  db_ = nullptr;
}

}  // namespace kestrova::db
