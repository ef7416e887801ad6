// handler_frame.hpp - the frame every command handler runs in.
//
// A handler reaches the open project in one fixed way: take the connection
// lock, refuse when no project is open, take the path lock inside it, do its
// work, write an audit row where it records one, reload the project, and
// release the path lock before the connection lock.  The steps and their
// failure texts are written here once, so a handler body reads as what it
// changes:
//
//   Result<ProjectData> upsert_room_cmd(AppState& state, const Room& room) {
//     return edit_project(state, [&](OpenProject& project) {
//       return db::upsert_room(project.db, room);
//     });
//   }
//
// Checks run in this order and the first failure decides the text: the
// connection lock poisoned, no project open ("Chưa mở tệp dự án nào."), the
// path lock poisoned, the work's own text, the reload's text.  An ordinary
// failure never poisons a lock; an exception unwinding through the frame
// does (guarded.hpp), and the dispatcher turns it into its internal-failure
// answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "kestrova/db/audit_log_store.hpp"
#include "kestrova/db/database.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/scenario_store.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// The open project as a handler's work sees it: the locked connection and
// the path read under its lock ("" when the state holds none).
struct OpenProject {
  db::Database& db;
  const std::string& path;
};

// One audit row, written after the change it records has succeeded.
struct AuditEntry {
  std::string action;
  std::string entity_type;
  std::string summary;
  std::string detail_json = "{}";
};

// Writes the row and forgets its outcome: a failed audit insert neither
// fails the command nor undoes the change.
inline void write_audit(db::Database& db, const AuditEntry& entry) {
  (void)db::insert_audit_log(db, entry.action, entry.entity_type, entry.summary, entry.detail_json);
}

namespace frame_detail {

template <class R>
struct ResultValue;
template <class T>
struct ResultValue<Result<T>> {
  using type = T;
};

// What a change of edit_project may answer: nothing but success, one audit
// row, or an audit row only in some cases.
inline void record(db::Database&, std::monostate) {}
inline void record(db::Database& db, const AuditEntry& entry) { write_audit(db, entry); }
inline void record(db::Database& db, const std::optional<AuditEntry>& entry) {
  if (entry) write_audit(db, *entry);
}

}  // namespace frame_detail

// Connection lock only: for handlers that need neither the path nor a
// reload.  `work(db::Database&)` returns a Result<T> or a Status.
template <class Work>
auto with_connection(AppState& state, Work&& work) -> std::invoke_result_t<Work, db::Database&> {
  auto connection = state.connection.lock();
  if (!connection.ok()) return std::move(connection).take_error();
  if (!connection->get()) return fail(std::string(kNoProjectOpenText));
  return work(*connection->get());
}

// Connection, then path inside it.  `work(OpenProject&)` returns a
// Result<T> or a Status, answered as it is.
template <class Work>
auto with_open_project(AppState& state, Work&& work) -> std::invoke_result_t<Work, OpenProject&> {
  auto connection = state.connection.lock();
  if (!connection.ok()) return std::move(connection).take_error();
  if (!connection->get()) return fail(std::string(kNoProjectOpenText));
  auto path = state.current_path.lock();
  if (!path.ok()) return std::move(path).take_error();
  const std::string path_text = path->get().value_or(std::string());
  OpenProject project{*connection->get(), path_text};
  return work(project);
  // The guards go in reverse order of taking: the path lock first.
}

// The editing frame.  `change(OpenProject&)` returns a Status, a
// Result<AuditEntry> or a Result<std::optional<AuditEntry>>; after it
// succeeded its audit row is written and the project reloaded with the path
// read under the lock.  On failure its text is the answer and nothing else
// happens: no audit row, no reload.  Any edit (a setting, a lesson, a rule,
// a save, an activation) can change the verdict on the stored timetable,
// so the active scenario's figures are worked out again on the reloaded
// project before it is answered.
template <class Change>
Result<ProjectData> edit_project(AppState& state, Change&& change) {
  return with_open_project(state, [&](OpenProject& project) -> Result<ProjectData> {
    using Answer = std::invoke_result_t<Change, OpenProject&>;
    Answer outcome = change(project);
    if (!outcome.ok()) return std::move(outcome).take_error();
    if constexpr (!std::is_same_v<Answer, Status>) frame_detail::record(project.db, *outcome);
    Result<ProjectData> reloaded = db::load_project_data(project.db, project.path);
    if (!reloaded.ok()) return reloaded;
    KESTROVA_TRY(db::restate_timetable_figures(project.db, *reloaded));
    return reloaded;
  });
}

// Runs one statement of a handler's own (group membership, the combined
// lesson import, clearing a grade's running classes), its values bound to
// ?1 ... ?n.  A failure is the database's message, unchanged.
template <class... V>
Status run_statement(db::Database& db, std::string_view sql, const V&... values) {
  Result<db::Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(values...));
  return stmt->run();
}

// Runs `work()` inside one transaction on `db`: committed when it
// succeeds, rolled back whole when it fails (or throws), so none of its
// statements remain.  An audit row belonging to the change is written
// inside `work`, before the commit.
template <class Work>
auto in_transaction(db::Database& db, Work&& work) -> std::invoke_result_t<Work> {
  Result<db::Transaction> transaction = db::Transaction::begin(db);
  if (!transaction.ok()) return std::move(transaction).take_error();
  auto outcome = work();
  if (!outcome.ok()) return outcome;  // the guard rolls back
  KESTROVA_TRY(transaction->commit());
  return outcome;
}

}  // namespace kestrova
