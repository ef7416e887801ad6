// bench_moves.cpp - the verdict of every cell for one dragged lesson, as the
// interface asks for it at each drag start (aim: under 10 ms, so the grid
// colours at once).
//
//   CellVerdicts_Large   evaluate_move_cells_cmd through the dispatcher on
//                        the generated 60-class school (bench_school.hpp),
//                        the file unchanged since the last drag: the
//                        solver's model built and every cell judged,
//                        answered as JSON
//   CellVerdicts_AfterEdit  the same right after a change of the file (one
//                        row rewritten in place), so the project is read
//                        from the file again: the first drag after a save
//   CellVerdicts_Judge   the judging alone on the loaded project (model,
//                        restored timetable, every cell)
//   CoordinationProposals  the hard test on the proposals of one absent
//                        lesson as the coordination page sends them: ten
//                        teachers taking it (a model each) and fifty
//                        exchanges of it with other lessons (one model)
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_school.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/diagnostics/coordination_judge.hpp"
#include "kestrova/diagnostics/move_cell_verdicts.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

using bench::must;

struct OpenSchool {
  AppState state;
  std::string path;
  ProjectData data;
};

OpenSchool& large_school() {
  static OpenSchool* school = [] {
    auto* s = new OpenSchool;
    s->path = (std::filesystem::temp_directory_path() / "kestrova_bench_moves_large.qvt").string();
    std::filesystem::remove(s->path);
    Result<db::Database> db = db::Database::open(s->path);
    must(db.ok() ? Status() : Status(fail(db.error())));
    bench::build_large_school(*db);
    Result<ProjectData> data = db::load_project_data(*db, s->path);
    must(data.ok() ? Status() : Status(fail(data.error())));
    if (data->schedule_slots.empty()) {
      std::fprintf(stderr, "bench_moves: the school has no placed lessons\n");
      std::abort();
    }
    s->data = std::move(data).value();
    **s->state.connection.lock() = std::move(db).value();
    **s->state.current_path.lock() = s->path;
    return s;
  }();
  return *school;
}

// The slot dragged in a round, and the class whose grid shows it.
const ScheduleSlot& dragged(const OpenSchool& school, int64_t round) {
  const std::vector<ScheduleSlot>& slots = school.data.schedule_slots;
  return slots[static_cast<size_t>(round * 37) % slots.size()];
}

int64_t class_of(const OpenSchool& school, const ScheduleSlot& slot) {
  for (const Assignment& assignment : school.data.assignments)
    if (slot.assignment_id == assignment.id) return assignment.class_id;
  return school.data.classes.front().id;
}

void verdicts(benchmark::State& state, bool edit_first) {
  OpenSchool& school = large_school();
  int64_t round = 0;
  for (auto _ : state) {
    if (edit_first) {
      db::Database& db = *school.state.connection.lock()->get();
      if (sqlite3_exec(db.handle(), "UPDATE school_info SET name = name", nullptr, nullptr, nullptr) !=
          SQLITE_OK)
        std::abort();
    }
    const ScheduleSlot& slot = dragged(school, round++);
    const std::string args =
        "{\"viewKind\":\"class\",\"entityId\":" + std::to_string(class_of(school, slot)) +
        ",\"slotId\":" + std::to_string(slot.id) + "}";
    CommandReply answer = fail("no answer");
    dispatch_command(school.state, "evaluate_move_cells_cmd", args,
                     [&](CommandReply reply) { answer = std::move(reply); });
    if (!answer.ok()) {
      std::fprintf(stderr, "bench_moves: %s\n", answer.error().c_str());
      std::abort();
    }
    benchmark::DoNotOptimize(answer);
  }
}

void BM_CellVerdicts_Large(benchmark::State& state) { verdicts(state, false); }
void BM_CellVerdicts_AfterEdit(benchmark::State& state) { verdicts(state, true); }

void BM_CellVerdicts_Judge(benchmark::State& state) {
  OpenSchool& school = large_school();
  int64_t round = 0;
  for (auto _ : state) {
    const ScheduleSlot& slot = dragged(school, round++);
    MoveCellRequest request{slot.id, {}, {}, "class", class_of(school, slot)};
    benchmark::DoNotOptimize(judge_move_cells(school.data, request));
  }
}

void BM_CoordinationProposals(benchmark::State& state) {
  OpenSchool& school = large_school();
  const std::vector<ScheduleSlot>& slots = school.data.schedule_slots;
  int64_t round = 0;
  for (auto _ : state) {
    const ScheduleSlot& lesson = dragged(school, round++);
    std::vector<CoordinationProposal> proposals;
    for (size_t t = 0; t < 10; ++t)
      proposals.push_back(
          {{}, {{lesson.id, school.data.teachers[(t * 7 + round) % school.data.teachers.size()].id}}});
    for (size_t k = 0; k < 50; ++k) {
      const ScheduleSlot& other = slots[(k * 53 + static_cast<size_t>(round)) % slots.size()];
      proposals.push_back({{{lesson.id, other.day, other.session, other.period, lesson.room_id},
                            {other.id, lesson.day, lesson.session, lesson.period, other.room_id}},
                           {}});
    }
    benchmark::DoNotOptimize(judge_coordination_proposals(school.data, proposals));
  }
}

BENCHMARK(BM_CellVerdicts_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellVerdicts_AfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellVerdicts_Judge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoordinationProposals)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
