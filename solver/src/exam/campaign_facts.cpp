// campaign_facts.cpp - folding the names and reading the times once.

#include "kestrova/exam/campaign_facts.hpp"

#include <algorithm>

#include "kestrova/exam/text_fold.hpp"

namespace kestrova::exam {
namespace {

// A staff member who teaches subjects is read by his own subjects: a
// department is often named after two subjects ("Tổ Toán - Tin"), and its
// name would make every mathematics teacher an IT teacher.  Only a profile
// without subjects falls back to the name of his teacher's department.
bool teaches_subject_in(const ExamStaffProfile& profile, const ExamNameIndex& names,
                        const std::unordered_set<int64_t>& subjects,
                        const std::unordered_set<int64_t>& groups) {
  if (!profile.subject_ids.empty()) {
    return std::any_of(profile.subject_ids.begin(), profile.subject_ids.end(),
                       [&](int64_t subject) { return subjects.count(subject) > 0; });
  }
  // From here on the profile has no subjects. A missing teacher, an unknown teacher or a teacher
  // without a department all count as no match.
  if (!profile.teacher_id) return false;
  auto teacher = names.group_of_teacher.find(*profile.teacher_id);
  if (teacher == names.group_of_teacher.end() || !teacher->second) return false;
  return groups.count(*teacher->second) > 0;
}

}  // namespace

ExamNameIndex build_exam_name_index(const ProjectData& project) {
  ExamNameIndex names;
  std::unordered_set<int64_t> seen;
  for (const Subject& s : project.subjects) {
    // The first record with an id decides; a later duplicate is skipped whole, so its name cannot
    // add the id to a set.
    if (!seen.insert(s.id).second) continue;
    if (is_english_subject_name(s.name) || is_english_subject_name(s.code))
      names.english_subjects.insert(s.id);
    if (is_it_subject_name(s.name) || is_it_subject_name(s.code)) names.it_subjects.insert(s.id);
  }
  // Subject ids and group ids are separate, so the set is emptied between the loops; otherwise
  // subject 4 would make group 4 look like a duplicate.
  seen.clear();
  for (const TeacherGroup& g : project.teacher_groups) {
    if (!seen.insert(g.id).second) continue;
    if (is_english_subject_name(g.name)) names.english_groups.insert(g.id);
    if (is_it_subject_name(g.name)) names.it_groups.insert(g.id);
  }
  // emplace keeps the first entry for a repeated teacher id, in line with the loops above. The
  // stored group may be empty.
  for (const Teacher& t : project.teachers) names.group_of_teacher.emplace(t.id, t.group_id);
  return names;
}

bool is_english_teacher(const ExamStaffProfile& profile, const ExamNameIndex& names) {
  return teaches_subject_in(profile, names, names.english_subjects, names.english_groups);
}

bool is_it_teacher(const ExamStaffProfile& profile, const ExamNameIndex& names) {
  return teaches_subject_in(profile, names, names.it_subjects, names.it_groups);
}

bool is_english_slot(const ExamSlot& slot, const ExamNameIndex& names) {
  // The slot's own name is tried first; the linked subject is a second chance for a slot whose
  // name is not recognised but whose subject is.
  if (is_english_subject_name(slot.subject_name)) return true;
  return slot.subject_id && names.english_subjects.count(*slot.subject_id) > 0;
}

// Gives null for an unknown slot, which callers must test before use. Otherwise the pointer refers
// to the entry inside the map and lasts no longer than the facts.
const ExamSlotFacts* ExamCampaignFacts::slot(int64_t slot_id) const {
  auto found = slots.find(slot_id);
  return found == slots.end() ? nullptr : &found->second;
}

ExamCampaignFacts build_exam_campaign_facts(const ExamCampaignBundle& bundle, const ProjectData& project) {
  const ExamNameIndex names = build_exam_name_index(project);
  ExamCampaignFacts facts;
  for (const ExamSlot& slot : bundle.slots) {
    // The facts keep a pointer to the bundle's slot, not a copy, so the bundle must outlive them
    // and its slot list must not be changed meanwhile.
    facts.slots.emplace(slot.id, ExamSlotFacts{&slot, exam_slot_window(slot), exam_date_weekday(slot.date),
                                               is_english_slot(slot, names)});
  }
  for (const ExamStaffProfile& p : bundle.staff_profiles) {
    // The two tests are independent: someone who teaches both an English and an IT subject is in
    // both sets.
    if (is_english_teacher(p, names)) facts.english_staff.insert(p.id);
    if (is_it_teacher(p, names)) facts.it_staff.insert(p.id);
  }
  return facts;
}

}  // namespace kestrova::exam
