// schema.cpp - the SQL text of the project file's tables and indexes.
//
// Kept as literal SQL so that a reader sees the file format at a glance.
// Column order is the order of a file made by this release; older files
// have their later columns appended by the migrations, so no statement of
// the store relies on physical column order.

#include "kestrova/db/schema.hpp"

namespace kestrova::db {
namespace {

constexpr std::string_view kPragmas =
    "PRAGMA foreign_keys = ON;\n"
    "PRAGMA busy_timeout = 5000;\n";

// The substitute teacher is optional and kept as NULL when the teacher is
// deleted, so a log row outlives the people it names.
constexpr std::string_view kSubstitutionLogColumns = R"( (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    day INTEGER NOT NULL,
    session INTEGER NOT NULL,
    period INTEGER NOT NULL,
    class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
    absent_teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,
    substitute_teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,
    kind TEXT NOT NULL DEFAULT 'substitute',
    swap_target_info TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
);
)";

// Deleting a class cascades to its assignments and combined items, and from assignments on to
// their schedule slots. A combined assignment left without items stays, which is why
// promote_classes removes it itself. The target_id columns of exceptions, blocked_slots and
// concurrent_limits point to different tables depending on target_type, so they carry no foreign
// key and their rows must be cleaned up by statements. leader_teacher_id has no foreign key
// either. The CHECK on school_info limits it to the one row with id 1, the row the rollover
// updates.
constexpr std::string_view kTablesBeforeLogs = R"(
CREATE TABLE IF NOT EXISTS app_meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS school_info (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    name TEXT NOT NULL DEFAULT 'Trường học mới',
    level TEXT NOT NULL DEFAULT 'thpt',
    school_year TEXT NOT NULL DEFAULT '2026-2027',
    semester TEXT NOT NULL DEFAULT 'Học kỳ 1',
    effective_date TEXT NOT NULL DEFAULT '2026-09-05',
    timetable_number TEXT NOT NULL DEFAULT '1',
    principal_name TEXT NOT NULL DEFAULT '',
    days_per_week INTEGER NOT NULL DEFAULT 6,
    has_morning INTEGER NOT NULL DEFAULT 1,
    has_afternoon INTEGER NOT NULL DEFAULT 1,
    has_evening INTEGER NOT NULL DEFAULT 0,
    morning_periods INTEGER NOT NULL DEFAULT 5,
    afternoon_periods INTEGER NOT NULL DEFAULT 5,
    evening_periods INTEGER NOT NULL DEFAULT 3,
    morning_break_after INTEGER NOT NULL DEFAULT 2,
    afternoon_break_after INTEGER NOT NULL DEFAULT 2,
    period_times_json TEXT NOT NULL DEFAULT '{}',
    level_period_times_json TEXT NOT NULL DEFAULT '{}'
);

CREATE TABLE IF NOT EXISTS grades (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    grade_number INTEGER NOT NULL UNIQUE,
    name TEXT NOT NULL,
    default_session_mode TEXT NOT NULL DEFAULT 'morning',
    morning_periods INTEGER,
    afternoon_periods INTEGER,
    evening_periods INTEGER,
    period_times_json TEXT NOT NULL DEFAULT '{}',
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS locations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    address TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS room_groups (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS rooms (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    group_id INTEGER REFERENCES room_groups(id) ON DELETE SET NULL,
    location_id INTEGER REFERENCES locations(id) ON DELETE SET NULL,
    capacity INTEGER NOT NULL DEFAULT 45,
    is_subject_room INTEGER NOT NULL DEFAULT 0,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS class_groups (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS teacher_groups (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    leader_teacher_id INTEGER,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS teachers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    last_name TEXT NOT NULL DEFAULT '',
    first_name TEXT NOT NULL,
    short_name TEXT NOT NULL,
    group_id INTEGER REFERENCES teacher_groups(id) ON DELETE SET NULL,
    email TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    zalo_id TEXT NOT NULL DEFAULT '',
    quota_periods INTEGER NOT NULL DEFAULT 17,
    concurrent_duty_periods INTEGER NOT NULL DEFAULT 0,
    employment_type TEXT NOT NULL DEFAULT 'co_huu',
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS classes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    grade INTEGER NOT NULL DEFAULT 10,
    group_id INTEGER REFERENCES class_groups(id) ON DELETE SET NULL,
    session_mode TEXT NOT NULL DEFAULT 'morning',
    homeroom_teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,
    location_id INTEGER REFERENCES locations(id) ON DELETE SET NULL,
    default_room_id INTEGER REFERENCES rooms(id) ON DELETE SET NULL,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS subject_groups (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS subjects (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    short_name TEXT NOT NULL,
    group_id INTEGER REFERENCES subject_groups(id) ON DELETE SET NULL,
    color TEXT NOT NULL DEFAULT '#3b82f6',
    requires_room_id INTEGER REFERENCES rooms(id) ON DELETE SET NULL,
    requires_room_group_id INTEGER REFERENCES room_groups(id) ON DELETE SET NULL,
    category TEXT NOT NULL DEFAULT 'bat_buoc',
    difficulty INTEGER NOT NULL DEFAULT 2,
    standard_periods_json TEXT NOT NULL DEFAULT '{}',
    max_periods_per_session_by_grade_json TEXT NOT NULL DEFAULT '{}',
    standard_notes_by_grade_json TEXT NOT NULL DEFAULT '{}',
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS assignments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
    teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,
    periods_per_week INTEGER NOT NULL DEFAULT 0,
    session_pref TEXT NOT NULL DEFAULT 'any',
    room_id INTEGER REFERENCES rooms(id) ON DELETE SET NULL,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS combined_assignments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    kind TEXT NOT NULL DEFAULT 'merge_classes',
    periods_per_week INTEGER NOT NULL DEFAULT 2,
    session_pref TEXT NOT NULL DEFAULT 'any',
    room_id INTEGER REFERENCES rooms(id) ON DELETE SET NULL,
    block_code TEXT NOT NULL DEFAULT '',
    block_color TEXT NOT NULL DEFAULT '',
    double_sessions INTEGER NOT NULL DEFAULT 0,
    fixed_slots_json TEXT NOT NULL DEFAULT '[]',
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS combined_assignment_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    combined_id INTEGER NOT NULL REFERENCES combined_assignments(id) ON DELETE CASCADE,
    class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
    teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,
    room_id INTEGER REFERENCES rooms(id) ON DELETE SET NULL
);

CREATE TABLE IF NOT EXISTS exceptions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    target_type TEXT NOT NULL DEFAULT 'school',
    target_id INTEGER,
    day INTEGER NOT NULL,
    session INTEGER NOT NULL,
    period INTEGER NOT NULL,
    counts_as_period INTEGER NOT NULL DEFAULT 1,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS blocked_slots (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    target_type TEXT NOT NULL,
    target_id INTEGER NOT NULL,
    day INTEGER NOT NULL,
    session INTEGER NOT NULL,
    period INTEGER NOT NULL,
    reason TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS teacher_constraints (
    teacher_id INTEGER PRIMARY KEY REFERENCES teachers(id) ON DELETE CASCADE,
    max_days_per_week INTEGER,
    min_days_per_week INTEGER,
    max_sessions_per_week INTEGER,
    min_sessions_per_week INTEGER,
    max_periods_per_session INTEGER,
    min_periods_per_session INTEGER,
    max_consecutive_periods INTEGER,
    max_periods_per_day INTEGER,
    max_periods_per_session_per_class INTEGER,
    max_lesson_plans_per_session INTEGER,
    max_gaps_per_session INTEGER,
    max_morning_sessions INTEGER,
    max_afternoon_sessions INTEGER,
    one_session_per_day INTEGER NOT NULL DEFAULT 0,
    no_morning_last_and_afternoon_first INTEGER NOT NULL DEFAULT 0,
    one_location_per_session INTEGER NOT NULL DEFAULT 0,
    gap_between_locations INTEGER NOT NULL DEFAULT 0,
    no_two_location_moves INTEGER NOT NULL DEFAULT 0,
    avoid_first_period INTEGER NOT NULL DEFAULT 0,
    avoid_last_period INTEGER NOT NULL DEFAULT 0,
    soft_avoid_slots_json TEXT NOT NULL DEFAULT '[]',
    weight INTEGER NOT NULL DEFAULT 5
);

CREATE TABLE IF NOT EXISTS subject_constraints (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
    class_id INTEGER REFERENCES classes(id) ON DELETE CASCADE,
    class_group_id INTEGER REFERENCES class_groups(id) ON DELETE CASCADE,
    double_period_sessions INTEGER NOT NULL DEFAULT 0,
    avoid_double_across_break INTEGER NOT NULL DEFAULT 1,
    avoid_double_23 INTEGER NOT NULL DEFAULT 0,
    avoid_double_34 INTEGER NOT NULL DEFAULT 0,
    avoid_double_days_json TEXT NOT NULL DEFAULT '[]',
    max_periods_per_session INTEGER,
    min_periods_per_session INTEGER,
    max_sessions_per_week INTEGER,
    min_sessions_per_week INTEGER,
    max_morning_periods_per_week INTEGER,
    max_afternoon_periods_per_week INTEGER,
    alternate_days INTEGER NOT NULL DEFAULT 0,
    session_only TEXT NOT NULL DEFAULT 'any'
);

CREATE TABLE IF NOT EXISTS subject_group_constraints (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    subject_group_id INTEGER NOT NULL REFERENCES subject_groups(id) ON DELETE CASCADE,
    class_id INTEGER REFERENCES classes(id) ON DELETE CASCADE,
    class_group_id INTEGER REFERENCES class_groups(id) ON DELETE CASCADE,
    max_periods_per_session INTEGER,
    min_periods_per_session INTEGER,
    max_periods_per_day INTEGER,
    max_subjects_per_session INTEGER,
    max_sessions_per_week INTEGER,
    max_morning_periods_per_week INTEGER,
    max_afternoon_periods_per_week INTEGER,
    session_only TEXT NOT NULL DEFAULT 'any'
);

CREATE TABLE IF NOT EXISTS concurrent_limits (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    scope TEXT NOT NULL DEFAULT 'timeslot',
    target_type TEXT NOT NULL,
    target_id INTEGER,
    day INTEGER,
    session INTEGER,
    period INTEGER,
    max_count INTEGER NOT NULL DEFAULT 1,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS scenarios (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    is_active INTEGER NOT NULL DEFAULT 0,
    placement_rate REAL NOT NULL DEFAULT 0.0,
    quality_score REAL NOT NULL DEFAULT 0.0,
    effective_from TEXT NOT NULL DEFAULT '',
    effective_to TEXT NOT NULL DEFAULT '',
    is_locked_history INTEGER NOT NULL DEFAULT 0,
    is_valid INTEGER NOT NULL DEFAULT 0,
    constraints_snapshot_json TEXT NOT NULL DEFAULT '{}'
);

CREATE TABLE IF NOT EXISTS schedule_slots (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    scenario_id INTEGER NOT NULL REFERENCES scenarios(id) ON DELETE CASCADE,
    assignment_id INTEGER REFERENCES assignments(id) ON DELETE CASCADE,
    combined_id INTEGER REFERENCES combined_assignments(id) ON DELETE CASCADE,
    day INTEGER NOT NULL,
    session INTEGER NOT NULL,
    period INTEGER NOT NULL,
    room_id INTEGER REFERENCES rooms(id) ON DELETE SET NULL,
    is_locked INTEGER NOT NULL DEFAULT 0,
    color_tag TEXT
);

CREATE TABLE IF NOT EXISTS gdpt_students (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    full_name TEXT NOT NULL,
    class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    email TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    birth_date TEXT NOT NULL DEFAULT '',
    elective_subject_ids_json TEXT NOT NULL DEFAULT '[]',
    topic_subject_ids_json TEXT NOT NULL DEFAULT '[]',
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS gdpt_running_classes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    grade INTEGER NOT NULL DEFAULT 10,
    block_name TEXT NOT NULL DEFAULT 'Khối chạy 1',
    block_code TEXT NOT NULL DEFAULT '',
    block_color TEXT NOT NULL DEFAULT '#7c3aed',
    source_class_ids_json TEXT NOT NULL DEFAULT '[]',
    double_sessions INTEGER NOT NULL DEFAULT 0,
    room_group_id INTEGER REFERENCES room_groups(id) ON DELETE SET NULL,
    mode TEXT NOT NULL DEFAULT 'level2',
    subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
    teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,
    room_id INTEGER REFERENCES rooms(id) ON DELETE SET NULL,
    periods_per_week INTEGER NOT NULL DEFAULT 2,
    max_students INTEGER NOT NULL DEFAULT 42,
    session_pref TEXT NOT NULL DEFAULT 'any',
    fixed_slots_json TEXT NOT NULL DEFAULT '[]',
    student_ids_json TEXT NOT NULL DEFAULT '[]',
    note TEXT NOT NULL DEFAULT ''
);
)";

// Deleting an exam campaign takes its profiles, slots, assignments and rules with it, and the
// positions follow through their slots. UNIQUE on position_id allows one assignment per position,
// so a second staff member for the same position is refused until the first row is gone. Deleting
// a profile deletes its assignments, while a deleted teacher only clears teacher_id and leaves the
// profile with its own full_name. A slot likewise keeps its subject_name when the subject is
// deleted. The UNIQUE rules of the two coord tables refuse a second row for the same teacher and
// period, or teacher and subject.
constexpr std::string_view kTablesAfterLogs = R"(
CREATE TABLE IF NOT EXISTS audit_logs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    created_at TEXT NOT NULL,
    action TEXT NOT NULL,
    entity_type TEXT NOT NULL,
    summary TEXT NOT NULL,
    detail_json TEXT NOT NULL DEFAULT '{}'
);

CREATE TABLE IF NOT EXISTS coord_teacher_busy (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    teacher_id INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
    day INTEGER NOT NULL,
    session INTEGER NOT NULL,
    period INTEGER NOT NULL,
    UNIQUE(teacher_id, day, session, period)
);

CREATE TABLE IF NOT EXISTS coord_subject_exceptions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    teacher_id INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
    subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL DEFAULT '',
    UNIQUE(teacher_id, subject_id)
);

CREATE TABLE IF NOT EXISTS exam_campaigns (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    school_year TEXT NOT NULL DEFAULT '',
    semester TEXT NOT NULL DEFAULT '',
    is_locked INTEGER NOT NULL DEFAULT 0,
    default_buffer_minutes INTEGER NOT NULL DEFAULT 15,
    note TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS exam_staff_profiles (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    campaign_id INTEGER NOT NULL REFERENCES exam_campaigns(id) ON DELETE CASCADE,
    teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,
    code TEXT NOT NULL DEFAULT '',
    full_name TEXT NOT NULL,
    role TEXT NOT NULL DEFAULT 'subject_teacher',
    level TEXT NOT NULL DEFAULT 'all',
    subject_ids_json TEXT NOT NULL DEFAULT '[]',
    is_exempt INTEGER NOT NULL DEFAULT 0,
    max_shifts INTEGER,
    allow_foreign_english INTEGER NOT NULL DEFAULT 0,
    busy_windows_json TEXT NOT NULL DEFAULT '[]',
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS exam_slots (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    campaign_id INTEGER NOT NULL REFERENCES exam_campaigns(id) ON DELETE CASCADE,
    date TEXT NOT NULL,
    session INTEGER NOT NULL DEFAULT 0,
    start_time TEXT NOT NULL,
    end_time TEXT NOT NULL,
    buffer_minutes INTEGER NOT NULL DEFAULT 15,
    level TEXT NOT NULL DEFAULT 'thcs',
    grade INTEGER NOT NULL DEFAULT 0,
    subject_id INTEGER REFERENCES subjects(id) ON DELETE SET NULL,
    subject_name TEXT NOT NULL DEFAULT '',
    duration_minutes INTEGER NOT NULL DEFAULT 45,
    proctors_per_room INTEGER NOT NULL DEFAULT 2,
    standby_count INTEGER NOT NULL DEFAULT 0,
    requires_listening_english INTEGER NOT NULL DEFAULT 0,
    requires_it_tech INTEGER NOT NULL DEFAULT 0,
    note TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS exam_slot_positions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    slot_id INTEGER NOT NULL REFERENCES exam_slots(id) ON DELETE CASCADE,
    position_type TEXT NOT NULL,
    room_id INTEGER REFERENCES rooms(id) ON DELETE SET NULL,
    class_id INTEGER REFERENCES classes(id) ON DELETE SET NULL,
    label TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS exam_assignments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    campaign_id INTEGER NOT NULL REFERENCES exam_campaigns(id) ON DELETE CASCADE,
    position_id INTEGER NOT NULL UNIQUE REFERENCES exam_slot_positions(id) ON DELETE CASCADE,
    staff_id INTEGER NOT NULL REFERENCES exam_staff_profiles(id) ON DELETE CASCADE,
    is_locked INTEGER NOT NULL DEFAULT 0,
    assigned_by_auto INTEGER NOT NULL DEFAULT 1
);

)";

// The two staff members of a substitution are kept as NULL when their
// profile is deleted, with their names as they were then, so the log of an
// exam day outlives the profiles it names.
constexpr std::string_view kExamSubstitutionColumns = R"( (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    campaign_id INTEGER NOT NULL REFERENCES exam_campaigns(id) ON DELETE CASCADE,
    assignment_id INTEGER NOT NULL,
    position_id INTEGER NOT NULL REFERENCES exam_slot_positions(id) ON DELETE CASCADE,
    original_staff_id INTEGER REFERENCES exam_staff_profiles(id) ON DELETE SET NULL,
    substitute_staff_id INTEGER REFERENCES exam_staff_profiles(id) ON DELETE SET NULL,
    original_staff_name TEXT NOT NULL DEFAULT '',
    substitute_staff_name TEXT NOT NULL DEFAULT '',
    reason TEXT NOT NULL DEFAULT '',
    timestamp TEXT NOT NULL DEFAULT ''
);
)";

// The campaign id is itself the primary key, so a campaign has at most one row of rules, and it
// may have none. The defaults apply only to columns that an INSERT leaves out. The last two
// columns lack NOT NULL on purpose of storage: leaving max_shifts_per_day out stores 2, while
// writing NULL explicitly stores NULL, so a reader has to handle both a number and no value there.
constexpr std::string_view kTablesAfterExamSubstitutions = R"(
CREATE TABLE IF NOT EXISTS exam_rules_config (
    campaign_id INTEGER PRIMARY KEY REFERENCES exam_campaigns(id) ON DELETE CASCADE,
    primary_english_gt1_english INTEGER NOT NULL DEFAULT 1,
    primary_gt2_boarding INTEGER NOT NULL DEFAULT 1,
    primary_homeroom_only_primary INTEGER NOT NULL DEFAULT 1,
    max_one_hallway_standby INTEGER NOT NULL DEFAULT 1,
    combine_hallway_standby_limit INTEGER NOT NULL DEFAULT 1,
    forbid_own_subject INTEGER NOT NULL DEFAULT 1,
    forbid_own_subject_group INTEGER NOT NULL DEFAULT 0,
    forbid_homeroom_own_class INTEGER NOT NULL DEFAULT 1,
    cross_level_thcs_thpt TEXT NOT NULL DEFAULT 'prefer',
    lock_primary_gt1_primary INTEGER NOT NULL DEFAULT 1,
    enable_listening_english_gt1 INTEGER NOT NULL DEFAULT 1,
    enable_it_tech_position INTEGER NOT NULL DEFAULT 1,
    max_shifts_per_day INTEGER DEFAULT 2,
    forbid_heavy_teaching_session_threshold INTEGER DEFAULT 3
);
)";

// These come after all the tables, since SQLite refuses an index on a table that does not exist
// yet, and two of them need the log tables that schema_batch() inserts between the pieces. IF NOT
// EXISTS compares the name only: changing the columns of an index under its old name leaves
// existing files with the old index. In an index over several columns the order counts.
// idx_slots_refs helps a search by assignment_id, or by both columns, but does not narrow a search
// by combined_id alone.
constexpr std::string_view kIndexes = R"(
CREATE INDEX IF NOT EXISTS idx_blocked_target ON blocked_slots(target_type, target_id);
CREATE INDEX IF NOT EXISTS idx_slots_scenario ON schedule_slots(scenario_id);
CREATE INDEX IF NOT EXISTS idx_assignments_class ON assignments(class_id);
CREATE INDEX IF NOT EXISTS idx_assignments_teacher ON assignments(teacher_id);
CREATE INDEX IF NOT EXISTS idx_gdpt_students_class ON gdpt_students(class_id);
CREATE INDEX IF NOT EXISTS idx_sub_logs_date ON substitution_logs(date);
CREATE INDEX IF NOT EXISTS idx_audit_logs_created ON audit_logs(created_at DESC);
CREATE INDEX IF NOT EXISTS idx_coord_busy_teacher ON coord_teacher_busy(teacher_id);
CREATE INDEX IF NOT EXISTS idx_coord_exc_teacher ON coord_subject_exceptions(teacher_id);
CREATE INDEX IF NOT EXISTS idx_combined_items_lookup ON combined_assignment_items(combined_id, class_id, teacher_id);
CREATE INDEX IF NOT EXISTS idx_slots_refs ON schedule_slots(assignment_id, combined_id);
CREATE INDEX IF NOT EXISTS idx_subject_constraints_subject ON subject_constraints(subject_id);
CREATE INDEX IF NOT EXISTS idx_exam_staff_campaign ON exam_staff_profiles(campaign_id);
CREATE INDEX IF NOT EXISTS idx_exam_slots_campaign ON exam_slots(campaign_id, date, start_time);
CREATE INDEX IF NOT EXISTS idx_exam_positions_slot ON exam_slot_positions(slot_id);
CREATE INDEX IF NOT EXISTS idx_exam_assignments_campaign ON exam_assignments(campaign_id);
CREATE INDEX IF NOT EXISTS idx_exam_substitutions_campaign ON exam_substitutions(campaign_id);
)";

}  // namespace

const std::string_view kConnectionPragmas = kPragmas;

// SQLite's own UPPER and TRIM: spaces and the 26 ASCII letters only.  The
// open-time clean-up folds with full Unicode rules first, so the index never
// meets two rows that it would call equal.
const std::string_view kStudentCodeUniqueIndexSql =
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_gdpt_students_code_unique ON gdpt_students(UPPER(TRIM(code))) "
    "WHERE TRIM(code) != '';";

// The batch can run on a file that already has its tables, because every CREATE says IF NOT
// EXISTS. For the same reason it never alters an existing table: a column added to the text above
// reaches new files only, and older ones need a migration as well. The unique index on student
// codes is left out and kept as a statement of its own. SQLite refuses to create it while two rows
// share a code, for example "ab1" and " AB1 ", so the codes have to be cleaned up first.
const std::string& schema_batch() {
  // The two log tables get their CREATE TABLE line here, because their shared bodies start at the
  // opening bracket. Each body ends with ");" and a newline, so the next piece starts a new
  // statement; dropping that ending would run two statements together. The static is built on the
  // first call, and C++ guarantees that this happens once even if several threads call at the same
  // time.
  static const std::string batch = std::string(kPragmas) + std::string(kTablesBeforeLogs) +
                                   "\nCREATE TABLE IF NOT EXISTS substitution_logs" +
                                   std::string(kSubstitutionLogColumns) + std::string(kTablesAfterLogs) +
                                   "\nCREATE TABLE IF NOT EXISTS exam_substitutions" +
                                   std::string(kExamSubstitutionColumns) +
                                   std::string(kTablesAfterExamSubstitutions) + std::string(kIndexes);
  // The reference stays good until the program's statics are destroyed, so a caller can keep it
  // without copying the text. It holds many statements, and SQLite's prepare compiles only the
  // first one of a text, so the batch needs a call that runs them all.
  return batch;
}

// ALTER TABLE in SQLite cannot change a column's foreign key or NOT NULL rule, so the table is
// created anew, filled, and put in place of the old one. The staff names come from the profiles
// and not from the old table, so the script suits a table that does not hold names yet; run on one
// that does, it would replace the names kept for deleted profiles with empty text. A row whose
// original_staff_id is NULL finds no profile, and COALESCE turns the missing name into '', as the
// NOT NULL name columns require.
const std::string& exam_substitutions_rebuild_script() {
  // The names are taken from the profiles while they are still there.
  static const std::string script =
      "CREATE TABLE exam_substitutions_new" + std::string(kExamSubstitutionColumns) +
      "INSERT INTO exam_substitutions_new (id, campaign_id, assignment_id, position_id, original_staff_id, "
      "substitute_staff_id, original_staff_name, substitute_staff_name, reason, timestamp) "
      "SELECT s.id, s.campaign_id, s.assignment_id, s.position_id, s.original_staff_id, "
      "s.substitute_staff_id, "
      "COALESCE((SELECT full_name FROM exam_staff_profiles WHERE id = s.original_staff_id), ''), "
      "COALESCE((SELECT full_name FROM exam_staff_profiles WHERE id = s.substitute_staff_id), ''), "
      "s.reason, s.timestamp FROM exam_substitutions s;\n"
      "DROP TABLE exam_substitutions;\n"
      "ALTER TABLE exam_substitutions_new RENAME TO exam_substitutions;\n"
      "CREATE INDEX IF NOT EXISTS idx_exam_substitutions_campaign ON exam_substitutions(campaign_id);\n";
  // The script opens no transaction of its own. The caller has to wrap it in one and stop at the
  // first error, or a failed copy could be followed by the DROP. A leftover exam_substitutions_new
  // table makes the first statement fail, since that CREATE has no IF NOT EXISTS.
  return script;
}

// Gives an existing substitution_logs table the current column rules, such as an optional
// substitute teacher, while its rows keep their ids and values. Both column lists are written out
// because a file's physical column order may differ from the one above, and a plain SELECT * would
// then put values into the wrong columns. Every column named in the SELECT must already exist in
// the old table, so a migration that adds one of them has to run earlier. A new column in the
// shared body must be added to both lists too, or the copied rows get its default.
const std::string& substitution_logs_rebuild_script() {
  // The order of the steps matters. The copy must finish before the DROP, and the DROP must free
  // the name before the RENAME can take it. The index comes last because the old table still owns
  // idx_sub_logs_date until it is dropped: created earlier, IF NOT EXISTS would find that name and
  // do nothing, and the DROP would then remove the index along with the old table.
  static const std::string script =
      "CREATE TABLE substitution_logs_new" + std::string(kSubstitutionLogColumns) +
      "INSERT INTO substitution_logs_new (id, date, day, session, period, class_id, subject_id, "
      "absent_teacher_id, substitute_teacher_id, kind, swap_target_info, note, created_at) "
      "SELECT id, date, day, session, period, class_id, subject_id, absent_teacher_id, "
      "substitute_teacher_id, kind, swap_target_info, note, created_at FROM substitution_logs;\n"
      "DROP TABLE substitution_logs;\n"
      "ALTER TABLE substitution_logs_new RENAME TO substitution_logs;\n"
      "CREATE INDEX IF NOT EXISTS idx_sub_logs_date ON substitution_logs(date);\n";
  // New rows are numbered after the highest id that was copied, because the new table starts its
  // own AUTOINCREMENT count. With rows 1, 2 and 5 copied, the next row gets 6, even if the old
  // table had already given out 9 and lost that row since.
  return script;
}

// The names of the 17 indexes in kIndexes, in the same order, followed by the unique student code
// index, which has its own statement. An index that is added, renamed or removed there must be
// changed here too, as nothing ties the two together. The size needs the same care: one name too
// many does not compile, but one too few compiles and leaves an empty name at the end.
const std::array<std::string_view, 18> kProjectIndexNames = {
    "idx_blocked_target",
    "idx_slots_scenario",
    "idx_assignments_class",
    "idx_assignments_teacher",
    "idx_gdpt_students_class",
    "idx_sub_logs_date",
    "idx_audit_logs_created",
    "idx_coord_busy_teacher",
    "idx_coord_exc_teacher",
    "idx_combined_items_lookup",
    "idx_slots_refs",
    "idx_subject_constraints_subject",
    "idx_exam_staff_campaign",
    "idx_exam_slots_campaign",
    "idx_exam_positions_slot",
    "idx_exam_assignments_campaign",
    "idx_exam_substitutions_campaign",
    "idx_gdpt_students_code_unique",
};

}  // namespace kestrova::db
