// diagnostics_moves.cpp - the move-planner commands: the plans for a drag
// of placed periods onto a cell, the best of them, and the verdict of every
// cell for one dragged lesson.
//
// The target cell is passed on as received; the planner answers a cell
// outside the week with its own refusal, never with an error.
//
// The cell verdicts are asked at every drag start and must answer at once;
// reading the whole project from its file is most of their cost, so the
// project last read for them is kept while the file is unchanged (the same
// connection with the same count of changes, the same SQLite data version,
// the same file size and time).  Any edit, from this program or another,
// changes one of them.  The coordination page's proposals are judged on
// the same project.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "diagnostics_frame.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/diagnostics/coordination_judge.hpp"
#include "kestrova/diagnostics/move_cell_verdicts.hpp"
#include "kestrova/diagnostics/move_planner.hpp"

namespace kestrova {

Result<MovePreview> suggest_swap_chain_cmd(AppState& state, const std::vector<int64_t>& slot_ids,
                                           uint8_t target_day, uint8_t target_session,
                                           uint8_t target_period) {
  return analyse_open_project(state, [&](const ProjectData& project) {
    return suggest_swap_chain(project, slot_ids, target_day, target_session, target_period);
  });
}

Result<std::vector<MovePreview>> suggest_swap_chain_options_cmd(AppState& state,
                                                                const std::vector<int64_t>& slot_ids,
                                                                uint8_t target_day, uint8_t target_session,
                                                                uint8_t target_period,
                                                                std::optional<uint64_t> max_options) {
  return analyse_open_project(state, [&](const ProjectData& project) {
    return suggest_swap_chain_options(project, slot_ids, target_day, target_session, target_period,
                                      max_options.value_or(kMostMoveOptions));
  });
}

namespace {

struct FileStamp {
  sqlite3* handle = nullptr;
  std::string path;
  int64_t changes = -1;
  int64_t data_version = -1;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written{};

  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stamp_of(db::Database& db, const std::string& path) {
  FileStamp stamp;
  stamp.handle = db.handle();
  stamp.path = path;
  stamp.changes = sqlite3_total_changes64(db.handle());
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "PRAGMA data_version", -1, &statement, nullptr) != SQLITE_OK)
    return std::nullopt;
  const bool read = sqlite3_step(statement) == SQLITE_ROW;
  if (read) stamp.data_version = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  if (!read) return std::nullopt;
  std::error_code error;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  stamp.written = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return stamp;
}

struct VerdictCache {
  std::mutex lock;
  FileStamp stamp;
  std::shared_ptr<const ProjectData> project;
};

VerdictCache& verdict_cache() {
  static VerdictCache cache;
  return cache;
}

}  // namespace

namespace {

// The open project as last read while its file is unchanged.
Result<std::shared_ptr<const ProjectData>> cached_project(OpenProject& open) {
  VerdictCache& cache = verdict_cache();
  const std::optional<FileStamp> stamp = stamp_of(open.db, open.path);
  {
    std::lock_guard<std::mutex> guard(cache.lock);
    if (stamp && cache.project && cache.stamp == *stamp) return cache.project;
  }
  Result<ProjectData> loaded = db::load_project_data(open.db, open.path);
  if (!loaded.ok()) return std::move(loaded).take_error();
  auto project = std::make_shared<const ProjectData>(std::move(loaded).value());
  std::lock_guard<std::mutex> guard(cache.lock);
  if (stamp) {
    cache.stamp = *stamp;
    cache.project = project;
  }
  return project;
}

template <class Record>
bool has_id(const std::vector<Record>& records, int64_t id) {
  for (const Record& record : records)
    if (record.id == id) return true;
  return false;
}

// A request naming a lesson, class, teacher or room the project does not
// hold is refused: judging it would answer verdicts about nothing.
Status check_request_ids(const ProjectData& project, const MoveCellRequest& request) {
  const bool lesson_known =
      (!request.slot_id || has_id(project.schedule_slots, *request.slot_id)) &&
      (!request.assignment_id || has_id(project.assignments, *request.assignment_id)) &&
      (!request.combined_id || has_id(project.combined_assignments, *request.combined_id));
  if (!lesson_known) return fail("Không tìm thấy tiết học được chọn.");
  if (request.view_kind == "class" && !has_id(project.classes, request.entity_id))
    return fail("Không tìm thấy lớp học được chọn.");
  if (request.view_kind == "teacher" && !has_id(project.teachers, request.entity_id))
    return fail("Không tìm thấy giáo viên được chọn.");
  if (request.view_kind == "room" && !has_id(project.rooms, request.entity_id))
    return fail("Không tìm thấy phòng học được chọn.");
  return {};
}

}  // namespace

Result<std::vector<MoveCellVerdict>> evaluate_move_cells_cmd(AppState& state, const std::string& view_kind,
                                                             int64_t entity_id,
                                                             std::optional<int64_t> slot_id,
                                                             std::optional<int64_t> assignment_id,
                                                             std::optional<int64_t> combined_id) {
  const MoveCellRequest request{slot_id, assignment_id, combined_id, view_kind, entity_id};
  return with_open_project(state, [&](OpenProject& open) -> Result<std::vector<MoveCellVerdict>> {
    if (view_kind != "class" && view_kind != "teacher" && view_kind != "room")
      return fail("Loại thời khóa biểu không hợp lệ: \"" + view_kind +
                  "\" (cần \"class\", \"teacher\" hoặc \"room\").");
    if (!slot_id && !assignment_id && !combined_id)
      return fail("Chưa chọn tiết cần kiểm tra: cần mã tiết đã xếp, mã phân công hoặc mã lớp ghép.");
    Result<std::shared_ptr<const ProjectData>> project = cached_project(open);
    if (!project.ok()) return std::move(project).take_error();
    KESTROVA_TRY(check_request_ids(**project, request));
    return judge_move_cells(**project, request);
  });
}

Result<std::vector<ProposalVerdict>> evaluate_coordination_proposals_cmd(
    AppState& state, const std::vector<CoordinationProposal>& proposals) {
  return with_open_project(state, [&](OpenProject& open) -> Result<std::vector<ProposalVerdict>> {
    Result<std::shared_ptr<const ProjectData>> project = cached_project(open);
    if (!project.ok()) return std::move(project).take_error();
    return judge_coordination_proposals(**project, proposals);
  });
}

}  // namespace kestrova
