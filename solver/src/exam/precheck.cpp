// precheck.cpp - the findings of the campaign pre-check.

#include "kestrova/exam/precheck.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kestrova/exam/campaign_facts.hpp"
#include "kestrova/exam/eligibility.hpp"

namespace kestrova::exam {
namespace {

// Checks a campaign before staff are assigned and returns the problems found, changing none of its
// inputs. An empty schedule ends the check with one warning. Otherwise it compares pairs of exams
// for shared rooms, then goes exam by exam comparing posts with the staff who could fill them, and
// ends with one campaign-wide count of hallway and standby posts. Who can take a post is asked of
// the eligibility rules against an assignment state that stays empty. Findings appear in the order
// of these steps, and post types already reported for an exam are not reported again as
// unfillable.
std::string times_of(const ExamSlot& slot) { return "(" + slot.start_time + "–" + slot.end_time + ")"; }

// Falls back from the room's code to its name, and to "#" plus the id when the project has no such
// room, so a finding can still point at a stale id.
std::string room_label(const ProjectData& project, int64_t room_id) {
  for (const Room& room : project.rooms) {
    if (room.id == room_id) return room.code.empty() ? room.name : room.code;
  }
  return "#" + std::to_string(room_id);
}

// A set, because several posts of one exam may share a room; the overlap check then reports that
// room once per pair of exams. Posts without a room add nothing.
std::set<int64_t> rooms_of(const ExamCampaignBundle& bundle, int64_t slot_id) {
  std::set<int64_t> rooms;
  for (const ExamSlotPosition& p : bundle.positions)
    if (p.slot_id == slot_id && p.room_id) rooms.insert(*p.room_id);
  return rooms;
}

// Callers must make sure that available is below needed: the difference is unsigned and would wrap
// to a huge number otherwise. With 3 needed and 2 available the text ends in a shortage of 1.
ExamPrecheckIssue shortage(const ExamSlot& slot, std::string category, std::string_view what, size_t needed,
                           size_t available) {
  return ExamPrecheckIssue{"error", slot.id, std::move(category),
                           "Ca " + slot.subject_name + " ngày " + slot.date + " " + times_of(slot) +
                               ": cần " + std::to_string(needed) + std::string(what) +
                               std::to_string(available) + " người khả dụng (thiếu " +
                               std::to_string(needed - available) + " người)."};
}

// An unknown type comes back unchanged as a view of the argument, so the caller's string must
// outlive the result.
std::string_view post_type_label(std::string_view type) {
  if (type == exam_position::kGt1) return "GT1";
  if (type == exam_position::kGt2) return "GT2";
  if (type == exam_position::kHallway) return "Hành lang";
  if (type == exam_position::kStandby) return "Dự phòng";
  if (type == exam_position::kItTech) return "Trực IT";
  return type;
}

}  // namespace

std::vector<ExamPrecheckIssue> precheck_exam_bundle(const ExamCampaignBundle& bundle,
                                                    const ProjectData& project,
                                                    const ExamStaffContext& context) {
  std::vector<ExamPrecheckIssue> issues;
  if (bundle.slots.empty()) {
    issues.push_back(
        {"warning", std::nullopt, "Chưa có lịch thi", "Đợt thi chưa khai báo khung giờ thi nào."});
    return issues;
  }
  const ExamCampaignFacts facts = build_exam_campaign_facts(bundle, project);
  // Nothing is ever added to this state, so each eligibility answer ignores the other posts. The
  // counts taken from it are therefore optimistic: one person can be counted for several posts.
  const ExamAssignmentState nobody_placed;
  const ExamRulesConfig& rules = bundle.rules;

  // Rooms used by two exams at once.
  for (size_t i = 0; i < bundle.slots.size(); ++i) {
    const ExamSlot& earlier = bundle.slots[i];
    const std::set<int64_t> earlier_rooms = rooms_of(bundle, earlier.id);
    // Starting at i + 1 visits each pair once and never compares an exam with itself. The finding
    // is attached to the exam that comes first in the bundle, which need not be the one that
    // starts first.
    for (size_t j = i + 1; j < bundle.slots.size(); ++j) {
      const ExamSlot& later = bundle.slots[j];
      if (!exam_slots_overlap(earlier, later)) continue;
      for (int64_t room : rooms_of(bundle, later.id)) {
        if (!earlier_rooms.count(room)) continue;
        issues.push_back({"error", earlier.id, "Trùng phòng thi",
                          "Phòng " + room_label(project, room) + " bị trùng khung giờ ngày " + earlier.date +
                              " giữa " + earlier.subject_name + " " + times_of(earlier) + " và " +
                              later.subject_name + " " + times_of(later) + "."});
      }
    }
  }

  auto eligible_count = [&](const ExamSlotFacts& slot, const ExamSlotPosition& post) {
    size_t count = 0;
    for (const ExamStaffProfile& profile : bundle.staff_profiles) {
      const EligibilityQuestion q{profile, slot, post, rules, context, facts, nobody_placed, false, false};
      // The check returns a refusal text or nothing, so the negation adds 1 for a person who may
      // take the post and 0 for one who is refused.
      count += !check_exam_eligibility(q);
    }
    return count;
  };
  // The refusal most staff members give for the post: what keeps it empty.
  auto commonest_refusal = [&](const ExamSlotFacts& slot, const ExamSlotPosition& post) {
    std::map<std::string, size_t> counts;
    for (const ExamStaffProfile& profile : bundle.staff_profiles) {
      const EligibilityQuestion q{profile, slot, post, rules, context, facts, nobody_placed, false, false};
      if (std::optional<std::string> refusal = check_exam_eligibility(q)) ++counts[*refusal];
    }
    std::string commonest;
    size_t most = 0;
    for (const auto& [text, count] : counts) {
      // The strict comparison keeps the first text in the map's sorted order on a tie, so the
      // message does not depend on staff order. If nobody is refused the result stays empty; the
      // caller below asks only about posts with staff but no eligible person.
      if (count > most) commonest = text, most = count;
    }
    return commonest;
  };

  for (const ExamSlot& slot : bundle.slots) {
    std::vector<const ExamSlotPosition*> posts;
    for (const ExamSlotPosition& p : bundle.positions)
      if (p.slot_id == slot.id) posts.push_back(&p);
    // An exam without posts needs nobody, so none of the staffing checks below apply to it.
    if (posts.empty()) continue;
    // Dereferenced without a test: the campaign facts must hold an entry for each slot of the
    // bundle.
    const ExamSlotFacts& facts_of_slot = *facts.slot(slot.id);
    const ExamSlotPosition* first_gt1 = nullptr;
    const ExamSlotPosition* first_gt2 = nullptr;
    size_t gt1s = 0, gt2s = 0;
    for (const ExamSlotPosition* p : posts) {
      // The counter is raised only for a matching type, and its old value is zero only once. With
      // two GT1 posts the first sets the pointer and makes the count 1, the second only makes it
      // 2.
      if (p->position_type == exam_position::kGt1 && !gt1s++) first_gt1 = p;
      if (p->position_type == exam_position::kGt2 && !gt2s++) first_gt2 = p;
    }
    const bool primary = slot.level == exam_level::kPrimary;

    // Either rule is enough: primary level with an English exam, or a listening exam at whatever
    // level. Each counts only while its own switch is on.
    const bool english_needed = (rules.primary_english_gt1_english && primary && facts_of_slot.english) ||
                                (rules.enable_listening_english_gt1 && slot.requires_listening_english);
    std::set<std::string> reported_types;
    if (english_needed && first_gt1) {
      // The first GT1 post stands in for all GT1 posts of the exam. The number of people eligible
      // for it is compared with the number of such posts, so 2 eligible people for 3 posts give a
      // finding with a shortage of 1.
      const size_t available = eligible_count(facts_of_slot, *first_gt1);
      if (available < gt1s) {
        issues.push_back(shortage(slot, "Thiếu GV Tiếng Anh (GT1)", " GV Tiếng Anh cho GT1 nhưng chỉ có ",
                                  gt1s, available));
        // Recorded only when a finding was issued, so that the search for unfillable posts below
        // skips this type instead of reporting it twice.
        reported_types.insert(std::string(exam_position::kGt1));
      }
    }
    // Works like the GT1 check, with the first GT2 post as the sample. It applies only to primary
    // exams and only while the boarding rule is on.
    if (rules.primary_gt2_boarding && primary && first_gt2) {
      const size_t available = eligible_count(facts_of_slot, *first_gt2);
      if (available < gt2s) {
        issues.push_back(shortage(slot, "Thiếu GV bán trú (GT2 Tiểu học)",
                                  " GV bán trú cho GT2 Tiểu học nhưng chỉ có ", gt2s, available));
        reported_types.insert(std::string(exam_position::kGt2));
      }
    }

    // Posts that no staff member may take at all, by type, when no finding
    // above names them already: an IT post in a school without an IT
    // teacher, a cross-level room without staff of the other level.  With
    // no staff at all the total below says it.
    if (!bundle.staff_profiles.empty()) {
      std::map<std::string, std::pair<size_t, const ExamSlotPosition*>> nobody_by_type;
      // The map sorts by type text; this list keeps the order in which the types first turn up
      // among the posts, and the findings follow it.
      std::vector<std::string> type_order;
      for (const ExamSlotPosition* p : posts) {
        // Each post is tested by itself rather than by a sample of its type, since posts of one
        // type may differ, for instance in their room. Only those with no eligible person are
        // counted.
        if (reported_types.count(p->position_type) || eligible_count(facts_of_slot, *p) > 0) continue;
        // The first unfillable post of a type is stored with a count of 0, and later ones leave
        // that pointer alone. The increment below runs in both cases, so three such posts give a
        // count of 3.
        auto [entry, fresh] = nobody_by_type.try_emplace(p->position_type, 0, p);
        if (fresh) type_order.push_back(p->position_type);
        ++entry->second.first;
      }
      for (const std::string& type : type_order) {
        const auto& [count, first] = nobody_by_type.at(type);
        issues.push_back({"error", slot.id, "Vị trí không ai nhận được",
                          "Ca " + slot.subject_name + " ngày " + slot.date + " " + times_of(slot) +
                              ": không nhân sự nào nhận được " + std::to_string(count) + " vị trí " +
                              std::string(post_type_label(type)) + " (" +
                              commonest_refusal(facts_of_slot, *first) + ")."});
      }
    }

    // Counts people by availability alone, whatever post they could take: not exempt, not busy and
    // not teaching during the exam. It can thus be enough for the total even when a single type of
    // post is short.
    size_t free_staff = 0;
    for (const ExamStaffProfile& p : bundle.staff_profiles) {
      if (p.is_exempt || overlaps_busy_window_at(p.busy_windows, slot, facts_of_slot.window)) continue;
      // Staff without a teacher id have no timetable to look up, so only exemption and busy times
      // can rule them out.
      if (p.teacher_id &&
          teaches_during_window(context, *p.teacher_id, facts_of_slot.weekday, facts_of_slot.window))
        continue;
      ++free_staff;
    }
    if (free_staff < posts.size()) {
      issues.push_back({"error", slot.id, "Thiếu tổng quân số",
                        "Ca " + slot.subject_name + " ngày " + slot.date + " " + times_of(slot) + ": cần " +
                            std::to_string(posts.size()) + " vị trí nhưng tổng nhân sự rảnh chỉ có " +
                            std::to_string(free_staff) + " người (thiếu " +
                            std::to_string(posts.size() - free_staff) + ")."});
    }
  }

  // Only when the limit applies to both kinds together can the two counts be added up against one
  // head count.
  if (rules.max_one_hallway_standby && rules.combine_hallway_standby_limit) {
    size_t hallways = 0, standbys = 0, participating = 0;
    for (const ExamSlotPosition& p : bundle.positions) {
      hallways += p.position_type == exam_position::kHallway;
      standbys += p.position_type == exam_position::kStandby;
    }
    for (const ExamStaffProfile& p : bundle.staff_profiles) participating += !p.is_exempt;
    // With one such post per person, 8 hallway and 5 standby posts need 13 people, so 12
    // participants cannot cover them. Exempt staff are left out of the head count.
    if (hallways + standbys > participating) {
      issues.push_back({"warning", std::nullopt, "Vượt quỹ Hành lang + Dự phòng",
                        "Tổng vị trí Hành lang (" + std::to_string(hallways) + ") + Dự phòng (" +
                            std::to_string(standbys) + ") = " + std::to_string(hallways + standbys) +
                            " vượt số nhân sự tham gia (" + std::to_string(participating) +
                            ") khi giới hạn gộp 1 lần/đợt."});
    }
  }
  return issues;
}

}  // namespace kestrova::exam
