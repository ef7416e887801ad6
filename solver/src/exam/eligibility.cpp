// eligibility.cpp - the rules of who may invigilate where, in the order they
// are tried.  The first rule that refuses gives the reason.
//
//   1  exempt_from_invigilation     the profile is exempt
//   2  busy_at_exam_time            a busy window of the staff member
//   3  campaign_limit_reached       most posts in the campaign (maxShifts)
//   4  daily_limit_reached          most posts on one date (maxShiftsPerDay)
//   5  clashes_with_held_post       a post held in an overlapping exam slot
//   6  teaches_during_exam          a lesson of the main timetable at the time
//   7  heavy_teaching_session       many periods taught in that half-day
//   8  foreign_teacher_not_english  a foreign teacher outside English exams
//   9  office_staff_on_room_post    office staff only on hallway and standby
//  10  hallway_standby_used         one hallway or standby duty per campaign
//  11  english_post_needs_english   English first proctor            (strict)
//  12  primary_gt2_needs_boarding   primary second proctor boarding  (strict)
//  13  primary_homeroom_elsewhere   primary homeroom teacher above primary (strict)
//  14  it_post_needs_it_teacher     computer-room technician         (strict)
//  15  primary_gt1_needs_primary    primary first proctor            (strict)
//  16  cross_level_required         thcs rooms to thpt staff and back (strict)
//  17  own_subject                  his own subject's exam room
//  18  own_subject_group            his department's subject's exam room
//  19  own_homeroom_class           the room of his own homeroom class
// Rules 17 and 18 are skipped in relaxed mode for an English post, and never
// apply to one in strict mode either (the post passed rule 11 then).

#include "kestrova/exam/eligibility.hpp"

#include <algorithm>
#include <vector>

namespace kestrova::exam {
namespace {

using Refusal = std::optional<std::string>;

// What every rule may need, worked out once.
struct Facts {
  const EligibilityQuestion& q;
  const std::vector<StaffPostEntry>& held;
  std::string_view type;  // the post's type
  bool english_post = false;
  bool room_post = false;
};

Refusal exempt_from_invigilation(const Facts& f) {
  if (f.q.profile.is_exempt) return "Miễn coi thi";
  return std::nullopt;
}

Refusal busy_at_exam_time(const Facts& f) {
  if (overlaps_busy_window_at(f.q.profile.busy_windows, *f.q.slot.slot, f.q.slot.window))
    return "Báo bận khung giờ này";
  return std::nullopt;
}

Refusal campaign_limit_reached(const Facts& f) {
  const std::optional<uint16_t>& most = f.q.profile.max_shifts;
  if (most && f.held.size() >= *most) return "Đã đủ định mức tối đa (" + std::to_string(*most) + " ca)";
  return std::nullopt;
}

Refusal daily_limit_reached(const Facts& f) {
  const std::optional<uint8_t>& most = f.q.rules.max_shifts_per_day;
  if (!most) return std::nullopt;
  size_t same_day = 0;
  for (const StaffPostEntry& entry : f.held) {
    const ExamSlotFacts* other = f.q.facts.slot(entry.slot_id);
    if (other && other->slot->date == f.q.slot.slot->date) ++same_day;
  }
  if (same_day >= *most) return "Đã đủ tối đa " + std::to_string(*most) + " ca/ngày";
  return std::nullopt;
}

Refusal clashes_with_held_post(const Facts& f) {
  const ExamSlot& slot = *f.q.slot.slot;
  for (const StaffPostEntry& entry : f.held) {
    const ExamSlotFacts* other = f.q.facts.slot(entry.slot_id);
    if (!other) continue;
    if (other->slot->date == slot.date && exam_windows_overlap(other->window, f.q.slot.window))
      return "Trùng giờ với ca " + other->slot->subject_name + " (" + other->slot->start_time + "–" +
             other->slot->end_time + ")";
  }
  return std::nullopt;
}

Refusal teaches_during_exam(const Facts& f) {
  const std::optional<int64_t>& teacher = f.q.profile.teacher_id;
  if (teacher && teaches_during_window(f.q.context, *teacher, f.q.slot.weekday, f.q.slot.window))
    return "Trùng tiết dạy trên TKB chính";
  return std::nullopt;
}

Refusal heavy_teaching_session(const Facts& f) {
  const std::optional<int64_t>& teacher = f.q.profile.teacher_id;
  const std::optional<uint8_t>& threshold = f.q.rules.forbid_heavy_teaching_session_threshold;
  if (!teacher || !threshold) return std::nullopt;
  const uint8_t taught =
      session_periods_taught_on(f.q.context, *teacher, f.q.slot.weekday, f.q.slot.slot->session);
  if (taught >= *threshold)
    return "Buổi này đã dạy " + std::to_string(taught) + " tiết trên TKB (≥ " + std::to_string(*threshold) +
           " tiết)";
  return std::nullopt;
}

Refusal foreign_teacher_not_english(const Facts& f) {
  if (f.q.profile.role != exam_role::kForeignTeacher) return std::nullopt;
  if (f.q.profile.allow_foreign_english && f.q.slot.english) return std::nullopt;
  return "GV nước ngoài miễn coi môn tiếng Việt";
}

Refusal office_staff_on_room_post(const Facts& f) {
  if (f.q.profile.role != exam_role::kStaff) return std::nullopt;
  if (f.type == exam_position::kHallway || f.type == exam_position::kStandby) return std::nullopt;
  return "Giáo vụ/Nhân viên chỉ xếp Hành lang hoặc Dự phòng";
}

Refusal hallway_standby_used(const Facts& f) {
  if (!f.q.rules.max_one_hallway_standby) return std::nullopt;
  const bool hallway = f.type == exam_position::kHallway;
  if (!hallway && f.type != exam_position::kStandby) return std::nullopt;
  uint64_t hallways = 0, standbys = 0;
  for (const StaffPostEntry& entry : f.held) {
    hallways += entry.position_type == exam_position::kHallway;
    standbys += entry.position_type == exam_position::kStandby;
  }
  if (f.q.rules.combine_hallway_standby_limit) {
    if (hallways + standbys > 0) return "Đã làm Hành lang/Dự phòng 1 lần trong đợt";
    return std::nullopt;
  }
  if (hallway && hallways > 0) return "Đã làm Giám thị hành lang 1 lần trong đợt";
  if (!hallway && standbys > 0) return "Đã làm Giám thị dự phòng 1 lần trong đợt";
  return std::nullopt;
}

Refusal english_post_needs_english(const Facts& f) {
  if (f.english_post && !f.q.facts.english_staff.count(f.q.profile.id)) return "Yêu cầu GT1 là GV Tiếng Anh";
  return std::nullopt;
}

Refusal primary_gt2_needs_boarding(const Facts& f) {
  if (!f.q.rules.primary_gt2_boarding || f.q.slot.slot->level != exam_level::kPrimary ||
      f.type != exam_position::kGt2)
    return std::nullopt;
  if (f.q.profile.role != exam_role::kBoardingTeacher) return "Yêu cầu GT2 Tiểu học là GV bán trú";
  return std::nullopt;
}

Refusal primary_homeroom_elsewhere(const Facts& f) {
  if (!f.q.rules.primary_homeroom_only_primary || f.q.profile.role != exam_role::kPrimaryHomeroom)
    return std::nullopt;
  if (f.q.slot.slot->level != exam_level::kPrimary) return "GVCN Tiểu học chỉ coi cấp Tiểu học";
  return std::nullopt;
}

Refusal it_post_needs_it_teacher(const Facts& f) {
  if (!f.q.rules.enable_it_tech_position || f.type != exam_position::kItTech) return std::nullopt;
  if (!f.q.facts.it_staff.count(f.q.profile.id)) return "Yêu cầu Trực kỹ thuật phòng máy là GV Tin học/IT";
  return std::nullopt;
}

Refusal primary_gt1_needs_primary(const Facts& f) {
  if (!f.q.rules.lock_primary_gt1_primary || f.q.slot.slot->level != exam_level::kPrimary ||
      f.type != exam_position::kGt1 || f.english_post)
    return std::nullopt;
  const ExamStaffProfile& p = f.q.profile;
  if (p.level != exam_level::kPrimary && p.role != exam_role::kPrimaryHomeroom &&
      p.role != exam_role::kBoardingTeacher)
    return "Khóa GT1 Tiểu học ưu tiên GV Tiểu học";
  return std::nullopt;
}

Refusal cross_level_required(const Facts& f) {
  if (f.q.rules.cross_level_thcs_thpt != exam_cross_level::kRequire || !f.room_post) return std::nullopt;
  const std::string& exam = f.q.slot.slot->level;
  const std::string& staff = f.q.profile.level;
  if (exam == exam_level::kLowerSecondary && staff != exam_level::kUpperSecondary &&
      staff != exam_level::kAll)
    return "Yêu cầu coi chéo: phòng THCS cần GV THPT";
  if (exam == exam_level::kUpperSecondary && staff != exam_level::kLowerSecondary &&
      staff != exam_level::kAll)
    return "Yêu cầu coi chéo: phòng THPT cần GV THCS";
  return std::nullopt;
}

Refusal own_subject(const Facts& f) {
  const std::optional<int64_t>& subject = f.q.slot.slot->subject_id;
  if (!f.q.rules.forbid_own_subject || !f.room_post || f.english_post || !subject) return std::nullopt;
  const std::vector<int64_t>& own = f.q.profile.subject_ids;
  if (std::find(own.begin(), own.end(), *subject) != own.end()) return "Cấm coi môn mình giảng dạy";
  return std::nullopt;
}

std::optional<int64_t> group_of(const ExamStaffContext& context, int64_t subject_id) {
  auto found = context.group_by_subject.find(subject_id);
  return found == context.group_by_subject.end() ? std::nullopt : found->second;
}

Refusal own_subject_group(const Facts& f) {
  const std::optional<int64_t>& subject = f.q.slot.slot->subject_id;
  if (!f.q.rules.forbid_own_subject_group || !f.room_post || f.english_post || !subject) return std::nullopt;
  const std::optional<int64_t> group = group_of(f.q.context, *subject);
  if (!group) return std::nullopt;
  for (int64_t own : f.q.profile.subject_ids) {
    if (group_of(f.q.context, own) == group) return "Cấm coi môn cùng tổ chuyên môn";
  }
  return std::nullopt;
}

Refusal own_homeroom_class(const Facts& f) {
  const std::optional<int64_t>& teacher = f.q.profile.teacher_id;
  if (!f.q.rules.forbid_homeroom_own_class || !f.room_post || !teacher) return std::nullopt;
  const ExamStaffContext& c = f.q.context;
  const ExamSlotPosition& post = f.q.post;
  if (post.class_id) {
    auto homeroom = c.homeroom_by_class.find(*post.class_id);
    if (homeroom != c.homeroom_by_class.end() && homeroom->second == *teacher)
      return "Cấm GVCN coi phòng lớp mình chủ nhiệm";
  }
  if (post.room_id) {
    auto homeroom = c.homeroom_by_default_room.find(*post.room_id);
    if (homeroom != c.homeroom_by_default_room.end() && homeroom->second == *teacher)
      return "Cấm GVCN coi phòng lớp mình chủ nhiệm";
  }
  return std::nullopt;
}

using Rule = Refusal (*)(const Facts&);

// Tried in every mode.
constexpr Rule kAlwaysFirst[] = {
    exempt_from_invigilation,  busy_at_exam_time,   campaign_limit_reached, daily_limit_reached,
    clashes_with_held_post,    teaches_during_exam, heavy_teaching_session, foreign_teacher_not_english,
    office_staff_on_room_post, hallway_standby_used};
// Skipped in relaxed mode.
constexpr Rule kStrictOnly[] = {english_post_needs_english, primary_gt2_needs_boarding,
                                primary_homeroom_elsewhere, it_post_needs_it_teacher,
                                primary_gt1_needs_primary,  cross_level_required};
// Tried in every mode (they pass an English post by themselves).
constexpr Rule kAlwaysLast[] = {own_subject, own_subject_group, own_homeroom_class};

// The posts the staff member holds once the post is his.  A substitution
// frees his standby posts of the same exam slot (the standby proctor is the
// one who steps in), so the limits, the clash test and the one hallway or
// standby duty count what he would hold after the swap, not before it.
std::vector<StaffPostEntry> posts_after_taking(const EligibilityQuestion& q) {
  std::vector<StaffPostEntry> held = q.state.posts_of(q.profile.id);
  if (!q.substitution) return held;
  const int64_t slot_id = q.slot.slot->id;
  std::erase_if(held, [&](const StaffPostEntry& entry) {
    return entry.slot_id == slot_id && entry.position_type == exam_position::kStandby;
  });
  return held;
}

}  // namespace

std::optional<std::string> check_exam_eligibility(const EligibilityQuestion& q) {
  const ExamSlot& slot = *q.slot.slot;
  const std::vector<StaffPostEntry> held = posts_after_taking(q);
  Facts f{q, held, q.post.position_type};
  f.room_post = is_room_post(f.type);
  f.english_post =
      f.type == exam_position::kGt1 &&
      ((q.rules.primary_english_gt1_english && slot.level == exam_level::kPrimary && q.slot.english) ||
       (q.rules.enable_listening_english_gt1 && slot.requires_listening_english));
  for (Rule rule : kAlwaysFirst) {
    if (Refusal refusal = rule(f)) return refusal;
  }
  if (!q.relax) {
    for (Rule rule : kStrictOnly) {
      if (Refusal refusal = rule(f)) return refusal;
    }
  }
  for (Rule rule : kAlwaysLast) {
    if (Refusal refusal = rule(f)) return refusal;
  }
  return std::nullopt;
}

}  // namespace kestrova::exam
