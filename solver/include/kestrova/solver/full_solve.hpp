// full_solve.hpp - a whole timetable from the project, within a time limit.
//
// The run: the model and the starting state on the caller's thread (every
// lesson the stored timetable could place is held where it is, unless the
// settings clear the unlocked ones); up to four rounds of parallel
// randomised construction, each worker trying up to four seeds; a short
// parallel annealing phase; the result.  When no round placed every period,
// a tabu repair of the best state uses what is left of the construction
// budget before the annealing.  Outcomes of a parallel phase are
// folded in worker order, so the tie-breaks never depend on which worker
// finished first.  When a worker places every period at its m-th attempt,
// the others stop before their attempts after m, and any such attempt that
// had already started does not count: how fast a worker ran never decides
// the result.  The same seed therefore gives the same timetable, whatever
// the number of workers, as long as no deadline cuts a phase short.
#pragma once

#include <atomic>
#include <functional>

#include "kestrova/records/project_data.hpp"
#include "kestrova/records/solve_result.hpp"
#include "kestrova/records/solver_settings.hpp"

namespace kestrova {

// Receives the progress of a run on the driver's thread, between phases;
// the app turns each call into a `solve-progress` event.
using ProgressSink = std::function<void(const SolveProgress&)>;

// The texts of the progress events.
inline constexpr const char* kProgressStartText = "Đang khởi tạo và xếp khung tiết cứng...";
inline constexpr const char* kProgressAnnealingText =
    "Đang tối ưu giảm tiết trống, cân bằng công bằng & môn nặng...";
inline constexpr const char* kProgressDoneText = "Hoàn tất xếp thời khóa biểu";
inline constexpr const char* kProgressStoppedText = "Đã dừng sớm — trả về phương án tốt nhất hiện có";

// The synchronous solve: no events, no outside cancellation.
SolveResult auto_solve(const ProjectData& project, const SolveConfig& config);

// The background solve: progress to the sink, stopped early (with the best
// timetable so far) when `cancel` is raised.
SolveResult auto_solve_with_progress(const ProjectData& project, const SolveConfig& config,
                                     const std::atomic<bool>& cancel, const ProgressSink& progress);

// The round event's text: "Vòng xếp 3/4 — đã xếp 412/420 tiết".
std::string round_progress_text(uint64_t round, uint64_t placed, uint64_t total);
// The event sent as soon as an attempt of a round places every period, while
// the round still waits for the attempts that may beat it: "Vòng xếp 1/4 —
// đã có phương án xếp kín 420/420 tiết, đang chọn phương án tốt nhất".
std::string complete_found_text(uint64_t round, uint64_t total);
// The repair's event text, after the rounds left periods unplaced:
// "Đang xếp nốt các tiết còn thiếu — đã xếp 419/420 tiết".
std::string repair_progress_text(uint64_t placed, uint64_t total);

// Construction workers per round for a thread setting and processor count
// (0 = unknown), and annealing workers for a number of construction workers.
uint64_t construction_workers(uint64_t threads, unsigned processors);
uint64_t annealing_workers(uint64_t construction);

}  // namespace kestrova
