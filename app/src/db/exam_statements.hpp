// exam_statements.hpp - the one-statement write every exam store file uses.
#pragma once

#include <string_view>

#include "kestrova/db/database.hpp"

namespace kestrova::db {

// Prepares `sql`, binds the values to ?1..?n (their number must match) and
// runs it to the end.
template <class... V>
Status run_exam_sql(Database& db, std::string_view sql, const V&... values) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(values...));
  return stmt->run();
}

// Runs `work()` in a transaction of its own, or inside the caller's when one
// is already open (the caller then commits or rolls back the whole).
template <class Work>
auto in_exam_transaction(Database& db, Work&& work) -> decltype(work()) {
  if (db.in_transaction()) return work();
  Result<Transaction> transaction = Transaction::begin(db);
  if (!transaction.ok()) return std::move(transaction).take_error();
  auto outcome = work();
  if (!outcome.ok()) return outcome;  // the guard rolls back
  KESTROVA_TRY(transaction->commit());
  return outcome;
}

}  // namespace kestrova::db
