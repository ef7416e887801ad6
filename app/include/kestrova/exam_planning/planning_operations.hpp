// planning_operations.hpp - the exam planning operations on the open
// project: each reads the campaign as one bundle, runs the pure planning
// of solver/exam on it and the project, and (automatic assignment only)
// stores the outcome.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

inline constexpr std::string_view kLockedAutoAssignText =
    "Đợt thi đã Chốt khóa. Vui lòng mở khóa trước khi xếp tự động.";

Result<std::vector<ExamCandidate>> find_exam_candidates(db::Database& db, int64_t campaign_id,
                                                        int64_t position_id, const ProjectData& project,
                                                        bool for_substitution);

Result<std::vector<ExamPrecheckIssue>> precheck_exam_campaign(db::Database& db, int64_t campaign_id,
                                                              const ProjectData& project);

// A seed of 0 takes one from the clock.
Result<ExamAutoAssignResult> auto_assign_exam_campaign(db::Database& db, int64_t campaign_id,
                                                       const ProjectData& project, uint64_t seed,
                                                       bool allow_relax_deficit);

// The seed of a run: the one given, or else the clock in nanoseconds since
// 1970 (42 when that does not fit a signed 64-bit number).
uint64_t exam_run_seed(uint64_t given);

}  // namespace kestrova
