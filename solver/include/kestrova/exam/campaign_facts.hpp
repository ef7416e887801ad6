// campaign_facts.hpp - what the exam rules know of one campaign before they
// judge anybody: each exam slot's times, weekday and whether it is an
// English exam, and which staff members are English or IT teachers.
//
// The facts are worked out once per command (names folded once, clock texts
// read once), so the eligibility check of every staff member and post only
// looks them up.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "kestrova/exam/staff_context.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::exam {

// Which subjects and departments of the project carry an English or an IT
// name (subjects by name or else code, departments by name), and each
// teacher's department.  The first record of an id counts.
struct ExamNameIndex {
  std::unordered_set<int64_t> english_subjects, it_subjects;
  std::unordered_set<int64_t> english_groups, it_groups;
  std::unordered_map<int64_t, std::optional<int64_t>> group_of_teacher;
};
ExamNameIndex build_exam_name_index(const ProjectData& project);

// A staff member teaches English (or IT) when one of his subjects has such a
// name, or else his linked teacher's department does.
bool is_english_teacher(const ExamStaffProfile& profile, const ExamNameIndex& names);
bool is_it_teacher(const ExamStaffProfile& profile, const ExamNameIndex& names);

// The exam's subject name is English, or else its chosen subject is.
bool is_english_slot(const ExamSlot& slot, const ExamNameIndex& names);

struct ExamSlotFacts {
  const ExamSlot* slot = nullptr;
  ExamSlotWindow window;
  std::optional<uint8_t> weekday;
  bool english = false;
};

struct ExamCampaignFacts {
  std::unordered_map<int64_t, ExamSlotFacts> slots;  // by exam slot id
  std::unordered_set<int64_t> english_staff;         // staff profile ids
  std::unordered_set<int64_t> it_staff;

  const ExamSlotFacts* slot(int64_t slot_id) const;
};

// The bundle's lists must outlive the facts: they point into them.
ExamCampaignFacts build_exam_campaign_facts(const ExamCampaignBundle& bundle, const ProjectData& project);

}  // namespace kestrova::exam
