// database.hpp - our thin layer over the SQLite C interface.
//
// A Database owns one connection (closed when it goes out of scope); a
// Statement owns one prepared statement; a Transaction is a guard that rolls
// back whatever it began unless it was committed.  Every failure comes back
// as an Error whose text is the library's own message, unchanged, so callers
// can pass it on or embed it in a sentence of their own.
//
// Parameters are positional (?1 ... ?n).  The project store prepares its
// statements at each call; `cached` exists for callers that run one text
// many times in a loop (imports, benchmarks) and want to skip re-parsing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kestrova/db/statement.hpp"
#include "kestrova/util/result.hpp"

struct sqlite3;

namespace kestrova::db {

enum class OpenMode {
  read_write_create,  // the project file, created when missing
  read_write,         // an existing file only
  read_only,          // reading another file without changing it
};

class Database {
 public:
  // Opens (or creates) the file at `path`; ":memory:" gives a private
  // in-memory database, which the tests use.
  static Result<Database> open(const std::string& path, OpenMode mode = OpenMode::read_write_create);

  Database() = default;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  bool is_open() const { return handle_ != nullptr; }
  sqlite3* handle() const { return handle_; }

  // Closes the connection now; a closed Database may be assigned a new one.
  void close();

  // Runs a batch of statements separated by semicolons, one after the
  // other, stopping at the first failure.  No parameters.
  Status execute_batch(std::string_view sql);

  // Prepares exactly one statement.
  Result<Statement> prepare(std::string_view sql);

  // A statement kept on the connection for reuse, reset and with its
  // bindings cleared.  The pointer stays valid until the connection closes.
  Result<Statement*> cached(std::string_view sql);

  // The rowid of the last successful INSERT on this connection.
  int64_t last_insert_rowid() const;

  // Rows changed by the last INSERT, UPDATE or DELETE.
  int64_t changes() const;

  // True while a transaction begun on this connection is open.
  bool in_transaction() const;

  // The library's message for the connection's most recent failure.
  std::string error_text() const;

 private:
  explicit Database(sqlite3* handle) : handle_(handle) {}

  sqlite3* handle_ = nullptr;
  std::unique_ptr<std::unordered_map<std::string, Statement>> cache_;
};

// A deferred transaction that rolls back on destruction unless committed.
// Begun only when no transaction is open (SQLite refuses a nested BEGIN with
// "cannot start a transaction within a transaction").
class Transaction {
 public:
  static Result<Transaction> begin(Database& db);

  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();

  // COMMIT; a failed commit is followed by a rollback and reported.
  Status commit();

  // ROLLBACK now, ignoring its own failure.
  void rollback();

 private:
  explicit Transaction(Database* db) : db_(db) {}
  Database* db_ = nullptr;  // null once committed or rolled back
};

// The text of a database failure: the library's message, verbatim.  Errors
// of this layer already carry that text; this is the one place that says so.
inline std::string db_error_text(Error error) { return std::move(error.text); }

}  // namespace kestrova::db
