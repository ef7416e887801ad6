// exam_columns.cpp - the column lists of the seven exam tables.
//
// The exam store builds its reads and most of its writes from these lists;
// statements of another shape (the lock test, the cascading deletes, the
// assignment upsert on its unique post) stay written out beside the
// function that runs them.

#include "table_lists.hpp"

namespace kestrova::db {

// Describes the exam tables by pairing record members with SQL columns, from the campaign down to
// its slots, positions, assignments and substitutions. Each list is built on first use and shared
// by reference afterwards; the stores call it to select, decode and insert rows. The foreign keys
// decide what a delete takes along: rows owned by a campaign or slot cascade, while links to
// teachers, rooms, classes and subjects turn NULL. A column's name, member and declaration must
// agree, since the same list serves both reading and writing.
const TableColumns<ExamCampaign>& exam_campaigns_columns() {
  using C = ExamCampaign;
  // The DEFAULT clauses apply only when an INSERT leaves a column out. create_exam_campaign fills
  // default_buffer_minutes from its argument, so the 15 here does not replace a buffer of 0 passed
  // by the caller.
  static const TableColumns<C> table(
      "exam_campaigns",
      {
          column<&C::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&C::name>("name", "TEXT NOT NULL"),
          column<&C::school_year>("school_year", "TEXT NOT NULL DEFAULT ''"),
          column<&C::semester>("semester", "TEXT NOT NULL DEFAULT ''"),
          column<&C::is_locked>("is_locked", "INTEGER NOT NULL DEFAULT 0"),
          column<&C::default_buffer_minutes>("default_buffer_minutes", "INTEGER NOT NULL DEFAULT 15"),
          column<&C::note>("note", "TEXT NOT NULL DEFAULT ''"),
          column<&C::created_at>("created_at", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

// The two list columns read as empty when their text does not parse (or is
// no text): a damaged list never hides the staff member.
const TableColumns<ExamStaffProfile>& exam_staff_profiles_columns() {
  using P = ExamStaffProfile;
  // Deleting a teacher sets teacher_id to NULL but keeps the profile, which still has its own code
  // and full_name. max_shifts has neither NOT NULL nor a default, so NULL can be stored and stays
  // distinct from a limit of 0.
  static const TableColumns<P> table(
      "exam_staff_profiles",
      {
          column<&P::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&P::campaign_id>("campaign_id",
                                  "INTEGER NOT NULL REFERENCES exam_campaigns(id) ON DELETE CASCADE"),
          column<&P::teacher_id>("teacher_id", "INTEGER REFERENCES teachers(id) ON DELETE SET NULL"),
          column<&P::code>("code", "TEXT NOT NULL DEFAULT ''"),
          column<&P::full_name>("full_name", "TEXT NOT NULL"),
          column<&P::role>("role", "TEXT NOT NULL DEFAULT 'subject_teacher'"),
          column<&P::level>("level", "TEXT NOT NULL DEFAULT 'all'"),
          column<&P::subject_ids>("subject_ids_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&P::is_exempt>("is_exempt", "INTEGER NOT NULL DEFAULT 0"),
          column<&P::max_shifts>("max_shifts", "INTEGER"),
          column<&P::allow_foreign_english>("allow_foreign_english", "INTEGER NOT NULL DEFAULT 0"),
          column<&P::busy_windows>("busy_windows_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&P::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

// A slot belongs to one campaign and is deleted with it. The bundle loader sorts slots by date,
// session, start_time and id; date and start_time are text and compare character by character, so
// "09:00" sorts before "10:00" but "9:00" would sort after it.
const TableColumns<ExamSlot>& exam_slots_columns() {
  using S = ExamSlot;
  // subject_id may become NULL when the subject is deleted, while subject_name is a separate
  // column that the delete leaves as it was. The slot holds its own buffer_minutes too, so
  // changing the campaign's default does not alter slots already stored.
  static const TableColumns<S> table(
      "exam_slots",
      {
          column<&S::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&S::campaign_id>("campaign_id",
                                  "INTEGER NOT NULL REFERENCES exam_campaigns(id) ON DELETE CASCADE"),
          column<&S::date>("date", "TEXT NOT NULL"),
          column<&S::session>("session", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::start_time>("start_time", "TEXT NOT NULL"),
          column<&S::end_time>("end_time", "TEXT NOT NULL"),
          column<&S::buffer_minutes>("buffer_minutes", "INTEGER NOT NULL DEFAULT 15"),
          column<&S::level>("level", "TEXT NOT NULL DEFAULT 'thcs'"),
          column<&S::grade>("grade", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::subject_id>("subject_id", "INTEGER REFERENCES subjects(id) ON DELETE SET NULL"),
          column<&S::subject_name>("subject_name", "TEXT NOT NULL DEFAULT ''"),
          column<&S::duration_minutes>("duration_minutes", "INTEGER NOT NULL DEFAULT 45"),
          column<&S::proctors_per_room>("proctors_per_room", "INTEGER NOT NULL DEFAULT 2"),
          column<&S::standby_count>("standby_count", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::requires_listening_english>("requires_listening_english", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::requires_it_tech>("requires_it_tech", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

// Positions have no campaign column; the bundle loader finds them through the slots of the
// campaign. Deleting a slot removes its positions, and through them the assignments and
// substitutions that refer to those positions.
const TableColumns<ExamSlotPosition>& exam_slot_positions_columns() {
  using P = ExamSlotPosition;
  // A deleted room or class leaves the position in place with a NULL link, and its label text is
  // not touched. The loader orders by slot_id, then sort_order, then id, so positions left at the
  // default sort order of 0 come out by id.
  static const TableColumns<P> table(
      "exam_slot_positions",
      {
          column<&P::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&P::slot_id>("slot_id", "INTEGER NOT NULL REFERENCES exam_slots(id) ON DELETE CASCADE"),
          column<&P::position_type>("position_type", "TEXT NOT NULL"),
          column<&P::room_id>("room_id", "INTEGER REFERENCES rooms(id) ON DELETE SET NULL"),
          column<&P::class_id>("class_id", "INTEGER REFERENCES classes(id) ON DELETE SET NULL"),
          column<&P::label>("label", "TEXT NOT NULL DEFAULT ''"),
          column<&P::sort_order>("sort_order", "INTEGER NOT NULL DEFAULT 0"),
      });
  return table;
}

// Ties one staff profile to one position. Deleting the campaign, the position or the profile
// removes the assignment, because all three links are NOT NULL and cascade.
const TableColumns<ExamAssignment>& exam_assignments_columns() {
  using A = ExamAssignment;
  // UNIQUE on position_id allows one assignment per position: if position 7 is held by staff 3, a
  // plain insert of position 7 with staff 5 fails. staff_id has no such limit, so one person can
  // hold many positions.
  static const TableColumns<A> table(
      "exam_assignments",
      {
          column<&A::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&A::campaign_id>("campaign_id",
                                  "INTEGER NOT NULL REFERENCES exam_campaigns(id) ON DELETE CASCADE"),
          column<&A::position_id>(
              "position_id", "INTEGER NOT NULL UNIQUE REFERENCES exam_slot_positions(id) ON DELETE CASCADE"),
          column<&A::staff_id>("staff_id",
                               "INTEGER NOT NULL REFERENCES exam_staff_profiles(id) ON DELETE CASCADE"),
          column<&A::is_locked>("is_locked", "INTEGER NOT NULL DEFAULT 0"),
          column<&A::assigned_by_auto>("assigned_by_auto", "INTEGER NOT NULL DEFAULT 1"),
      });
  return table;
}

// Records who stood in for whom in a form that outlasts the staff rows. When a profile is deleted
// its id here becomes NULL, but the name stored beside it remains.
const TableColumns<ExamSubstitution>& exam_substitutions_columns() {
  using S = ExamSubstitution;
  // assignment_id has no REFERENCES clause, so removing an assignment neither deletes this row nor
  // clears the number, and the number may then point to no row. position_id does cascade: the
  // record goes when its position goes.
  static const TableColumns<S> table(
      "exam_substitutions",
      {
          column<&S::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&S::campaign_id>("campaign_id",
                                  "INTEGER NOT NULL REFERENCES exam_campaigns(id) ON DELETE CASCADE"),
          column<&S::assignment_id>("assignment_id", "INTEGER NOT NULL"),
          column<&S::position_id>("position_id",
                                  "INTEGER NOT NULL REFERENCES exam_slot_positions(id) ON DELETE CASCADE"),
          column<&S::original_staff_id>("original_staff_id",
                                        "INTEGER REFERENCES exam_staff_profiles(id) ON DELETE SET NULL"),
          column<&S::substitute_staff_id>("substitute_staff_id",
                                          "INTEGER REFERENCES exam_staff_profiles(id) ON DELETE SET NULL"),
          column<&S::original_staff_name>("original_staff_name", "TEXT NOT NULL DEFAULT ''"),
          column<&S::substitute_staff_name>("substitute_staff_name", "TEXT NOT NULL DEFAULT ''"),
          column<&S::reason>("reason", "TEXT NOT NULL DEFAULT ''"),
          column<&S::timestamp>("timestamp", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

// Keyed by the campaign: saving writes every column, replacing the row.
const TableColumns<ExamRulesConfig>& exam_rules_config_columns() {
  using R = ExamRulesConfig;
  // campaign_id is the primary key, so a campaign has at most one rules row and a second save
  // takes the place of the first. Among the on/off columns only forbid_own_subject_group defaults
  // to 0. max_shifts_per_day and forbid_heavy_teaching_session_threshold lack NOT NULL: leaving
  // max_shifts_per_day out of an INSERT gives 2, but writing NULL stores NULL.
  static const TableColumns<R> table(
      "exam_rules_config",
      {
          column<&R::campaign_id>("campaign_id",
                                  "INTEGER PRIMARY KEY REFERENCES exam_campaigns(id) ON DELETE CASCADE"),
          column<&R::primary_english_gt1_english>("primary_english_gt1_english",
                                                  "INTEGER NOT NULL DEFAULT 1"),
          column<&R::primary_gt2_boarding>("primary_gt2_boarding", "INTEGER NOT NULL DEFAULT 1"),
          column<&R::primary_homeroom_only_primary>("primary_homeroom_only_primary",
                                                    "INTEGER NOT NULL DEFAULT 1"),
          column<&R::max_one_hallway_standby>("max_one_hallway_standby", "INTEGER NOT NULL DEFAULT 1"),
          column<&R::combine_hallway_standby_limit>("combine_hallway_standby_limit",
                                                    "INTEGER NOT NULL DEFAULT 1"),
          column<&R::forbid_own_subject>("forbid_own_subject", "INTEGER NOT NULL DEFAULT 1"),
          column<&R::forbid_own_subject_group>("forbid_own_subject_group", "INTEGER NOT NULL DEFAULT 0"),
          column<&R::forbid_homeroom_own_class>("forbid_homeroom_own_class", "INTEGER NOT NULL DEFAULT 1"),
          column<&R::cross_level_thcs_thpt>("cross_level_thcs_thpt", "TEXT NOT NULL DEFAULT 'prefer'"),
          column<&R::lock_primary_gt1_primary>("lock_primary_gt1_primary", "INTEGER NOT NULL DEFAULT 1"),
          column<&R::enable_listening_english_gt1>("enable_listening_english_gt1",
                                                   "INTEGER NOT NULL DEFAULT 1"),
          column<&R::enable_it_tech_position>("enable_it_tech_position", "INTEGER NOT NULL DEFAULT 1"),
          column<&R::max_shifts_per_day>("max_shifts_per_day", "INTEGER DEFAULT 2"),
          column<&R::forbid_heavy_teaching_session_threshold>("forbid_heavy_teaching_session_threshold",
                                                              "INTEGER DEFAULT 3"),
      });
  return table;
}

}  // namespace kestrova::db
