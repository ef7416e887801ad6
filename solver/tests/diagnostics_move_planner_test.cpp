// diagnostics_move_planner_test.cpp - the move planner: its refusals, the
// direct move, a swap and a three-step chain, the option bounds, the
// search bounds, and an independent check that every offered plan, once
// applied, leaves no lesson clash.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../src/diagnostics/move_plan_data.hpp"
#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/move_planner.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

ScheduleSlot& place(SmallSchool& s, int64_t assignment, uint8_t day, uint8_t session, uint8_t period,
                    bool locked = false) {
  ScheduleSlot& slot = s.project.schedule_slots.emplace_back();
  slot.id = static_cast<int64_t>(s.project.schedule_slots.size()) * 10;  // ids unlike indexes
  slot.scenario_id = 1;
  slot.assignment_id = assignment;
  slot.day = day;
  slot.session = session;
  slot.period = period;
  slot.is_locked = locked;
  return slot;
}

// One day of one three-period morning; class 10A1 has lessons X, Y, Z of
// teachers 1, 2, 3 at periods 0, 1, 2 (slot ids 10, 20, 30).
SmallSchool full_morning() {
  SmallSchool s;
  s.project.school_info.days_per_week = 1;
  s.project.school_info.morning_periods = 3;
  s.project.school_info.has_afternoon = false;
  s.add_class(1, "10A1");
  for (int64_t t = 1; t <= 3; ++t) {
    s.add_teacher(t, "", "T" + std::to_string(t));
    s.add_subject(t, "M" + std::to_string(t));
    s.assign(t, 1, t, t, 1);
    place(s, t, 0, 0, static_cast<uint8_t>(t - 1));
  }
  return s;
}

std::vector<int64_t> moved_ids(const MovePreview& plan) {
  std::vector<int64_t> ids;
  for (const PlannedMove& move : plan.moves) ids.push_back(move.slot_id);
  return ids;
}

TEST(MovePlanner, RefusalsSayWhy) {
  struct Case {
    const char* name;
    std::function<void(SmallSchool&)> build;
    std::vector<int64_t> ids;
    uint8_t day, session, period;
    std::string warning, summary;
  };
  const std::vector<Case> cases = {
      {"no selection",
       [](SmallSchool&) {},
       {},
       0,
       0,
       1,
       "Chưa chọn tiết nào để dịch chuyển.",
       "Không có tiết được chọn."},
      {"day beyond the week",
       [](SmallSchool&) {},
       {999},
       1,
       0,
       0,
       "Ô đích nằm ngoài khung thời gian học của trường.",
       "Vị trí đích không hợp lệ."},
      {"a session the calendar lacks",
       [](SmallSchool& s) { s.project.school_info.has_evening = true; },
       {10},
       0,
       3,
       0,
       "Ô đích nằm ngoài khung thời gian học của trường.",
       "Vị trí đích không hợp lệ."},
      {"beyond the class's grade periods",
       [](SmallSchool& s) {
         GradeInfo grade;
         grade.grade_number = 10;
         grade.morning_periods = 2;
         s.project.grades.push_back(grade);
       },
       {10},
       0,
       0,
       2,
       "Ô đích nằm ngoài khung thời gian học của trường.",
       "Vị trí đích không hợp lệ."},
      {"nothing found",
       [](SmallSchool&) {},
       {999, 998},
       0,
       0,
       1,
       "Không tìm thấy tiết học được chọn.",
       "Lỗi dữ liệu."},
      {"locked source",
       [](SmallSchool& s) { s.project.schedule_slots[0].is_locked = true; },
       {10},
       0,
       0,
       1,
       "Tiết nguồn đang bị khóa cố định: Lớp 10A1 — M1 (M1) — GV T1 (GV1)",
       "Không thể nhấc tiết đã khóa cố định."},
      {"beyond the session",
       [](SmallSchool&) {},
       {10, 30},
       0,
       0,
       1,
       "Dịch chuyển nhiều tiết vượt ra ngoài số tiết của buổi.",
       "Không thể dịch chuyển."},
      {"exception",
       [](SmallSchool& s) { s.exception("class", 1, 0, 0, 1, true).name = "Chào cờ"; },
       {10},
       0,
       0,
       1,
       "Trùng ngoại lệ 'Chào cờ' vào Thứ 2, Tiết 2, Buổi sáng.",
       "Vị trí đích trùng ngoại lệ cố định."},
      {"target held by a locked period",
       [](SmallSchool& s) { s.project.schedule_slots[1].is_locked = true; },
       {10},
       0,
       0,
       1,
       "Ô đích xung đột với tiết đã cố định: Lớp 10A1 — M2 (M2) — GV T2 (GV2)",
       "Bị chặn bởi tiết đã cố định."},
      {"no chain",
       [](SmallSchool& s) {
         // Y may stand nowhere else: an exception of its teacher holds
         // period 0 in both passes, and Z at period 2 is locked.
         s.exception("teacher", 2, 0, 0, 0, true);
         s.project.schedule_slots[2].is_locked = true;
       },
       {10},
       0,
       0,
       1,
       "Không tìm thấy chuỗi hoán đổi hợp lệ (tối đa 8 bước) để giải quyết xung đột cho: Lớp 10A1 — M2 (M2) "
       "— GV T2 (GV2). "
       "Kiểm tra các tiết đã cố định hoặc ngoại lệ.",
       "Không thể tự động tính phương án hoán đổi."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallSchool s = full_morning();
    c.build(s);
    const std::vector<MovePreview> plans =
        suggest_swap_chain_options(s.project, c.ids, c.day, c.session, c.period, 5);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_FALSE(plans[0].feasible);
    EXPECT_TRUE(plans[0].moves.empty());
    EXPECT_TRUE(plans[0].broken_constraints.empty());
    EXPECT_EQ(plans[0].warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(plans[0].summary, c.summary);
  }
}

TEST(MovePlanner, ADirectMoveIntoAFreeCell) {
  SmallSchool s = full_morning();
  s.project.school_info.morning_periods = 4;
  const MovePreview plan = suggest_swap_chain(s.project, {30, 30}, 0, 0, 3);
  ASSERT_TRUE(plan.feasible);
  ASSERT_EQ(plan.moves.size(), 1u);
  EXPECT_EQ(plan.moves[0].slot_id, 30);
  EXPECT_EQ(plan.moves[0].from_period, 2);
  EXPECT_EQ(plan.moves[0].to_period, 3);
  EXPECT_EQ(plan.moves[0].teacher_code, "GV3");
  EXPECT_EQ(plan.moves[0].class_name, "10A1");
  EXPECT_EQ(plan.summary, "Chuyển trực tiếp 1 tiết: Lớp 10A1 — M3 (M3) — GV T3 (GV3)");
  EXPECT_TRUE(plan.broken_constraints.empty());
}

TEST(MovePlanner, TwoLessonsSwapPlaces) {
  SmallSchool s = full_morning();
  const MovePreview plan = suggest_swap_chain(s.project, {10}, 0, 0, 1);
  ASSERT_TRUE(plan.feasible);
  EXPECT_EQ(moved_ids(plan), (std::vector<int64_t>{10, 20}));
  EXPECT_EQ(plan.moves[1].to_period, 0);
  EXPECT_EQ(plan.summary,
            "Đổi vị trí trực tiếp: Lớp 10A1 — M1 (M1) — GV T1 (GV1) ↔ Lớp 10A1 — M2 (M2) — GV T2 (GV2)");
}

TEST(MovePlanner, AThreeStepChainWhenTheSwapIsClosed) {
  SmallSchool s = full_morning();
  s.block("teacher", 2, 0, 0, 0);  // Y may not take the cell X leaves
  const std::vector<MovePreview> plans = suggest_swap_chain_options(s.project, {10}, 0, 0, 1, 5);
  ASSERT_TRUE(plans[0].feasible);
  EXPECT_EQ(moved_ids(plans[0]), (std::vector<int64_t>{10, 20, 30}));
  EXPECT_EQ(plans[0].moves[1].to_period, 2);
  EXPECT_EQ(plans[0].moves[2].to_period, 0);
  EXPECT_TRUE(plans[0].broken_constraints.empty());
  EXPECT_EQ(plans[0].summary, "Phương án dịch chuyển gồm 3 bước — ảnh hưởng 1 lớp học và 3 giáo viên.");
  // The swap that breaks the blocked period comes after, as the relaxed
  // pass is not run once the strict pass found a chain.
  for (const MovePreview& plan : plans) EXPECT_TRUE(plan.broken_constraints.empty());
}

TEST(MovePlanner, TheRelaxedPassNamesWhatAPlanBreaks) {
  SmallSchool s = full_morning();
  s.block("teacher", 2, 0, 0, 0).reason = "  Họp tổ ";
  s.project.schedule_slots[2].is_locked = true;  // no three-step chain any more
  const MovePreview plan = suggest_swap_chain(s.project, {10}, 0, 0, 1);
  ASSERT_TRUE(plan.feasible);
  EXPECT_EQ(moved_ids(plan), (std::vector<int64_t>{10, 20}));
  ASSERT_EQ(plan.broken_constraints.size(), 1u);
  EXPECT_EQ(plan.broken_constraints[0].kind, "blocked_slot");
  EXPECT_EQ(plan.broken_constraints[0].record_id, 1);
  EXPECT_FALSE(plan.broken_constraints[0].field);
  EXPECT_EQ(plan.warnings, std::vector<std::string>{"GV GV2 có tiết nghỉ cố định tại ô này (Họp tổ)."});
}

TEST(MovePlanner, CellsBeyondTheGradesPeriodsAreNeverOffered) {
  SmallSchool s = full_morning();
  s.project.schedule_slots.pop_back();  // period 2 is free for the school
  GradeInfo grade;
  grade.grade_number = 10;
  grade.morning_periods = 2;  // but not for the class
  s.project.grades.push_back(grade);
  s.block("teacher", 2, 0, 0, 0);
  const std::vector<MovePreview> plans = suggest_swap_chain_options(s.project, {10}, 0, 0, 1, 5);
  ASSERT_TRUE(plans[0].feasible);
  for (const MovePreview& plan : plans) {
    for (const PlannedMove& move : plan.moves) EXPECT_LT(move.to_period, 2);
    ASSERT_EQ(plan.broken_constraints.size(), 1u);  // only the relaxed swap remains
  }
}

TEST(MovePlanner, ATeacherDayMadeWorseBreaksTheLimit) {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_class(2, "10A2");
  s.add_teacher(1, "Phạm", "Hà");
  s.add_subject(1, "Toán");
  s.assign(1, 1, 1, 1, 1);
  s.assign(2, 2, 1, 1, 1);
  place(s, 1, 0, 0, 0);
  place(s, 2, 1, 0, 0);
  TeacherConstraint& limits = s.teacher_limits(1);
  limits.max_periods_per_day = 1;
  limits.avoid_last_period = true;
  const MovePreview plan = suggest_swap_chain(s.project, {20}, 0, 0, 4);
  ASSERT_TRUE(plan.feasible);
  ASSERT_EQ(plan.broken_constraints.size(), 1u);
  EXPECT_EQ(plan.broken_constraints[0],
            (BrokenConstraint{"teacher_constraint", 1, std::string("max_periods_per_day"),
                              "Ràng buộc GV GV1: Vượt tối đa 1 tiết/ngày."}));
  EXPECT_EQ(plan.warnings, (std::vector<std::string>{
                               "Ràng buộc GV GV1: Vượt tối đa 1 tiết/ngày.",
                               "Lưu ý mềm: Giáo viên GV1 ưu tiên tránh dạy tiết cuối buổi (Thứ 2, Tiết 5, "
                               "Buổi sáng)."}));
}

// Accepting a plan that takes a morning class into the afternoon gives the
// class both day sessions (no lesson of it is left in the evening); the
// plan is judged against that, not against every session.  With every
// session open, the subject's three periods would fit one to a session,
// and the two afternoon periods would break a limit no one set.
TEST(MovePlanner, ALiftedClassSessionIsJudgedAsTheSwapStoresIt) {
  SmallSchool s;
  s.project.school_info.days_per_week = 1;
  s.project.school_info.morning_periods = 3;
  s.project.school_info.has_afternoon = true;
  s.project.school_info.afternoon_periods = 3;
  s.project.school_info.has_evening = true;
  s.add_class(1, "10A1", "morning");
  s.add_teacher(1, "", "T1");
  s.add_subject(1, "M1");
  s.assign(1, 1, 1, 1, 3);
  place(s, 1, 0, 0, 0);
  place(s, 1, 0, 0, 1);
  place(s, 1, 0, 1, 0);  // stored in the afternoon already
  const MovePreview plan = suggest_swap_chain(s.project, {10}, 0, 1, 1);
  ASSERT_TRUE(plan.feasible) << plan.summary;
  EXPECT_EQ(moved_ids(plan), std::vector<int64_t>{10});
  ASSERT_EQ(plan.broken_constraints.size(), 1u);
  EXPECT_EQ(plan.broken_constraints[0].kind, "class_session");
  EXPECT_EQ(plan.broken_constraints[0].record_id, 1);
}

TEST(MovePlanner, OptionsSortByBrokenThenMovesThenClassesStably) {
  const auto plan = [](std::string summary, size_t broken, size_t moves, uint64_t classes) {
    MovePreview p;
    p.feasible = true;
    p.summary = std::move(summary);
    p.broken_constraints.resize(broken);
    p.moves.resize(moves);
    p.affected_class_count = classes;
    return p;
  };
  std::vector<MovePreview> plans = {plan("a", 1, 1, 1), plan("b", 0, 3, 2), plan("c", 0, 3, 1),
                                    plan("d", 0, 2, 5), plan("e", 0, 3, 1)};
  sort_move_options(plans);
  std::string order;
  for (const MovePreview& p : plans) order += p.summary;
  EXPECT_EQ(order, "dceba");
}

TEST(MovePlanner, OptionCountIsBounded) {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_teacher(1, "", "T");
  s.add_subject(1, "M");
  s.assign(1, 1, 1, 1, 1);
  place(s, 1, 0, 0, 0);
  s.add_class(2, "10A2");
  s.assign(2, 2, 1, 1, 1);
  place(s, 2, 1, 0, 0);  // teacher 1 on Tuesday: moving it leaves many free cells
  EXPECT_EQ(suggest_swap_chain_options(s.project, {20}, 0, 0, 0, 0).size(), 1u);
  EXPECT_EQ(suggest_swap_chain_options(s.project, {20}, 0, 0, 0, 9).size(), 5u);
  EXPECT_EQ(suggest_swap_chain_options(s.project, {20}, 0, 0, 0, 2).size(), 2u);
}

TEST(MovePlanner, CombinedLessonsStayInTheSessionTheyAreLimitedTo) {
  SmallSchool s = full_morning();
  s.project.school_info.has_afternoon = true;
  s.project.school_info.afternoon_periods = 3;
  CombinedAssignment& lesson = s.combine(7, "Ghép", 1);
  lesson.session_pref = "morning";
  SmallSchool::item(lesson, 2, 1, 9);
  s.add_class(2, "10A2");
  ScheduleSlot& slot = s.project.schedule_slots.emplace_back();
  slot.id = 70;
  slot.combined_id = 7;
  const std::vector<MovePreview> plans = suggest_swap_chain_options(s.project, {70}, 0, 1, 0, 5);
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_FALSE(plans[0].feasible);
  EXPECT_EQ(plans[0].warnings, std::vector<std::string>{"Nhóm ghép Ghép đang giới hạn chỉ học buổi sáng."});
}

// A school of four classes and four teachers over two days, every cell of
// every class filled, teachers shared between classes, some lessons of a
// combined pair, a few blocked periods and one locked slot.
SmallSchool crowded_school() {
  SmallSchool s;
  s.project.school_info.days_per_week = 2;
  s.project.school_info.morning_periods = 4;
  s.project.school_info.has_afternoon = false;
  for (int64_t c = 1; c <= 4; ++c) s.add_class(c, "10A" + std::to_string(c));
  for (int64_t t = 1; t <= 6; ++t) s.add_teacher(t, "", "T" + std::to_string(t));
  for (int64_t j = 1; j <= 8; ++j) s.add_subject(j, "M" + std::to_string(j));
  // Class c at cell k (0-7) has subject k+1 with teacher ((c + k) % 6) + 1:
  // no teacher twice in one cell.
  int64_t id = 1;
  for (int64_t c = 1; c <= 4; ++c) {
    for (int k = 0; k < 8; ++k) {
      s.assign(id, c, k + 1, ((c + k) % 6) + 1, 1);
      place(s, id, static_cast<uint8_t>(k / 4), 0, static_cast<uint8_t>(k % 4));
      ++id;
    }
  }
  s.block("teacher", 3, 1, 0, 3);
  s.block("class", 2, 0, 0, 0);
  s.project.schedule_slots[5].is_locked = true;
  return s;
}

// Independent of the planner: the teacher and class of each stored slot,
// straight from the assignment records.
void expect_no_clash(const ProjectData& project, const MovePreview& plan) {
  std::map<int64_t, std::array<uint8_t, 3>> cells;
  for (const ScheduleSlot& slot : project.schedule_slots)
    cells[slot.id] = {slot.day, slot.session, slot.period};
  for (const PlannedMove& move : plan.moves)
    cells[move.slot_id] = {move.to_day, move.to_session, move.to_period};
  std::set<std::tuple<char, int64_t, std::array<uint8_t, 3>>> taken;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    const Assignment* assignment = nullptr;
    for (const Assignment& a : project.assignments)
      if (a.id == slot.assignment_id) assignment = &a;
    ASSERT_TRUE(assignment);
    const auto cell = cells[slot.id];
    EXPECT_TRUE(taken.insert({'c', assignment->class_id, cell}).second) << plan.summary;
    if (assignment->teacher_id) {
      EXPECT_TRUE(taken.insert({'t', *assignment->teacher_id, cell}).second) << plan.summary;
    }
  }
}

TEST(MovePlanner, EveryOfferedPlanLeavesNoClashAndCanBeApplied) {
  const SmallSchool s = crowded_school();
  const std::set<std::string> liftable = {"blocked_slot", "class_session", "teacher_constraint",
                                          "subject_constraint", "assignment_session"};
  size_t feasible = 0, longest = 0;
  for (const ScheduleSlot& slot : s.project.schedule_slots) {
    for (uint8_t day = 0; day < 2; ++day) {
      for (uint8_t period = 0; period < 4; ++period) {
        const std::vector<MovePreview> plans =
            suggest_swap_chain_options(s.project, {slot.id}, day, 0, period, 5);
        EXPECT_EQ(plans, suggest_swap_chain_options(s.project, {slot.id}, day, 0, period, 5));
        for (const MovePreview& plan : plans) {
          if (!plan.feasible) continue;
          ++feasible;
          longest = std::max(longest, plan.moves.size());
          expect_no_clash(s.project, plan);
          for (const BrokenConstraint& entry : plan.broken_constraints)
            EXPECT_TRUE(liftable.count(entry.kind));
          for (const PlannedMove& move : plan.moves) EXPECT_NE(move.slot_id, s.project.schedule_slots[5].id);
        }
      }
    }
  }
  EXPECT_GT(feasible, 100u);
  EXPECT_GE(longest, 3u);
}

TEST(SwapChainSearch, RespectsItsBounds) {
  const SmallSchool s = crowded_school();
  const diagnostics::PlannerData data(s.project);
  // Every lesson of Monday's first period moved one period on: four
  // displaced periods from the start.
  for (size_t limit : {size_t{3}, size_t{20}}) {
    std::vector<diagnostics::ChainStep> destination;
    std::deque<diagnostics::PendingLesson> pending;
    std::vector<size_t> involved;
    for (size_t i = 0; i < data.slots.size(); ++i) {
      const diagnostics::PlanSlot& row = data.slots[i];
      if (row.day == 0 && row.period == 0) {
        destination.push_back({i, {0, 0, 1}});
        involved.push_back(i);
      }
    }
    for (size_t i = 0; i < data.slots.size(); ++i) {
      const diagnostics::PlanSlot& row = data.slots[i];
      if (row.day == 0 && row.period == 1) {
        involved.push_back(i);
        pending.push_back({i, {0, 0, 0}});
      }
    }
    const diagnostics::ChainSearchResult result =
        diagnostics::find_chain_candidates(data, destination, pending, involved, false, limit);
    EXPECT_LE(result.expansions, diagnostics::kMostExpansions);
    EXPECT_LE(result.chains.size(), limit);
    std::set<std::vector<std::pair<size_t, uint32_t>>> distinct;
    for (const std::vector<diagnostics::ChainStep>& chain : result.chains) {
      EXPECT_LE(chain.size(), diagnostics::kMostInvolvedSlots);
      std::vector<std::pair<size_t, uint32_t>> key;
      for (const diagnostics::ChainStep& step : chain) key.push_back({step.slot, step.cell.key()});
      std::sort(key.begin(), key.end());
      EXPECT_TRUE(distinct.insert(key).second);
    }
    EXPECT_TRUE(result.label);
  }
}

// The displaced lesson cannot go back; every free cell of its teacher on
// Monday would put him at two sites in one session, while a cell later on
// the lesson's own day is clean: the clean two-step plan is offered first.
TEST(MovePlanner, TheCleanTwoStepPlanWhenTheWayBackIsClosed) {
  SmallSchool s;
  s.add_class(1, "10A1").location_id = 1;
  s.add_class(2, "10A2").location_id = 2;
  s.add_teacher(1, "", "T1");
  s.add_teacher(2, "", "T2");
  s.teacher_limits(2).one_location_per_session = true;
  s.add_subject(1, "TOAN");
  s.add_subject(2, "VAN");
  s.add_subject(3, "ANH");
  s.assign(1, 1, 1, 1, 1);
  s.assign(2, 1, 2, 2, 1);
  s.assign(3, 2, 3, 2, 2);
  place(s, 1, 2, 0, 0);            // slot 10: 10A1 TOAN by T1, Wednesday S1
  place(s, 2, 2, 0, 1);            // slot 20: 10A1 VAN by T2, Wednesday S2
  place(s, 3, 0, 0, 0);            // T2 at the other site on Monday morning
  place(s, 3, 0, 1, 0);            // and Monday afternoon
  s.block("teacher", 2, 2, 0, 0);  // VAN may not take the cell TOAN leaves
  const std::vector<MovePreview> plans = suggest_swap_chain_options(s.project, {10}, 2, 0, 1, 5);
  ASSERT_FALSE(plans.empty());
  ASSERT_TRUE(plans[0].feasible);
  std::string seen;
  for (const MovePreview& plan : plans)
    for (const BrokenConstraint& b : plan.broken_constraints) seen += " | " + plan.summary + ": " + b.message;
  EXPECT_TRUE(plans[0].broken_constraints.empty()) << seen;
  EXPECT_EQ(moved_ids(plans[0]), (std::vector<int64_t>{10, 20}));
}

}  // namespace
}  // namespace kestrova
