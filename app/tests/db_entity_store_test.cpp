// Tests of the entity upserts: the id rule, stored values, references, the
// grade replacement, the combined lesson's transaction, the school settings
// and the notebook.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "db_test_util.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/school_settings_store.hpp"
#include "kestrova/records/defaults.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_project;
using testing::rows;

// A record with its defaults and the given fields set (designated
// initialisers would warn about every member left out).
template <class R, class F>
R make(F&& set) {
  // The setter runs before this function returns, so callers can capture their locals by
  // reference.
  R record;
  set(record);
  return record;
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed load
// the test is marked failed and goes on with an empty project, which is why callers check sizes
// before they index.
ProjectData load(Database& db) {
  Result<ProjectData> loaded = load_project_data(db, "");
  EXPECT_TRUE(loaded.ok()) << loaded.error();
  return loaded.ok() ? std::move(loaded).value() : ProjectData{};
}

// One entity kind under the id rule: how to upsert a record with a given id
// and what its table is called.
struct IdRuleCase {
  // Pasted into the counting query as it stands, so it must be the exact table name; it also
  // labels the failures of the case.
  const char* table;
  const char* missing_text;  // the refusal of an update of id 7
  // Returns the id the store reports, which is how the loop learns the id to update later.
  std::function<Result<int64_t>(Database&, int64_t id)> upsert;
};

TEST(DbEntityStore, IdRule) {
  // Codes (class names) follow the id: two records of one table never share
  // one (the store refuses that).
  const IdRuleCase cases[] = {
      {"rooms", "Không tìm thấy phòng học #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_room(db, make<Room>([&](Room& x) {
                              x.id = id;
                              // Taking the code from the requested id keeps the calls apart: the
                              // inserts write "P0" and "P-5", and the update of the first row
                              // writes "P" with that row's own id.
                              x.code = "P" + std::to_string(id);
                              x.name = "Phòng 1";
                            }));
       }},
      {"classes", "Không tìm thấy lớp #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_class(db, make<SchoolClass>([&](SchoolClass& x) {
                               x.id = id;
                               x.code = "10A" + std::to_string(id);
                               // Name and code are both derived from the id, since class names
                               // have to differ as well; the class seeded below is called X and
                               // does not collide.
                               x.name = x.code;
                               x.grade = 10;
                             }));
       }},
      {"grades", "Không tìm thấy khối #7 để cập nhật.",
       [](Database& db, int64_t id) {
         // A fresh number per insert so the replacement rule does not apply.
         static uint8_t number = 1;
         return upsert_grade(db, make<GradeInfo>([&](GradeInfo& x) {
                               x.id = id;
                               // The counter advances on every call, updates included: the inserts
                               // take 1 and 2, the update moves the first row to 3, and the
                               // refused call uses up 4. A fixed number would make the second
                               // insert replace the first, and the row count would grow by one
                               // instead of two.
                               x.grade_number = number++;
                               x.name = "Khối";
                             }));
       }},
      {"subjects", "Không tìm thấy môn học #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_subject(db, make<Subject>([&](Subject& x) {
                                 x.id = id;
                                 x.code = "TOAN" + std::to_string(id);
                                 x.name = "Toán";
                                 x.short_name = "Toán";
                               }));
       }},
      {"teachers", "Không tìm thấy giáo viên #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_teacher(db, make<Teacher>([&](Teacher& x) {
                                 x.id = id;
                                 x.code = "GV" + std::to_string(id);
                                 x.first_name = "An";
                                 x.short_name = "An";
                               }));
       }},
      {"locations", "Không tìm thấy cơ sở #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_location(db, make<Location>([&](Location& x) {
                                  x.id = id;
                                  // Both inserts use the same code and both must succeed, so a
                                  // location's code may repeat.
                                  x.code = "CS1";
                                  x.name = "A";
                                }));
       }},
      {"room_groups", "Không tìm thấy nhóm phòng #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_room_group(db, make<RoomGroup>([&](RoomGroup& x) {
                                    x.id = id;
                                    // The group kinds have no code, and two groups may carry the
                                    // same name.
                                    x.name = "Lab";
                                  }));
       }},
      {"class_groups", "Không tìm thấy nhóm lớp #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_class_group(db, make<ClassGroup>([&](ClassGroup& x) {
                                     x.id = id;
                                     x.name = "Khối A";
                                   }));
       }},
      {"subject_groups", "Không tìm thấy nhóm môn #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_subject_group(db, make<SubjectGroup>([&](SubjectGroup& x) {
                                       x.id = id;
                                       x.name = "KHTN";
                                     }));
       }},
      {"teacher_groups", "Không tìm thấy tổ chuyên môn #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_teacher_group(db, make<TeacherGroup>([&](TeacherGroup& x) {
                                       x.id = id;
                                       x.name = "Tổ Toán";
                                       // No teacher has been added here, yet the save must
                                       // succeed: the leader is stored without a check that he
                                       // exists.
                                       x.leader_teacher_id = 999;
                                     }));
       }},
      {"exceptions", "Không tìm thấy tiết ngoại lệ #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_exception(db, make<ExceptionItem>([&](ExceptionItem& x) {
                                   x.id = id;
                                   x.name = "Chào cờ";
                                 }));
       }},
      {"assignments", "Không tìm thấy phân công #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_assignment(db, make<Assignment>([&](Assignment& x) {
                                    x.id = id;
                                    // Class 1 and subject 1 are the rows the loop below seeds;
                                    // without them the save would be refused for a missing
                                    // reference. Two assignments for the same pair are accepted.
                                    x.class_id = 1;
                                    x.subject_id = 1;
                                    x.periods_per_week = 4;
                                  }));
       }},
      {"combined_assignments", "Không tìm thấy tiết ghép #7 để cập nhật.",
       [](Database& db, int64_t id) {
         return upsert_combined_assignment(db, make<CombinedAssignment>([&](CombinedAssignment& x) {
                                             x.id = id;
                                             // A combined lesson without items is a valid record.
                                             x.name = "Ghép";
                                           }));
       }},
  };
  for (const IdRuleCase& c : cases) {
    SCOPED_TRACE(c.table);
    // Each kind gets its own project, so the few rows added never reach id 7 and the refusal can
    // be tested with it.
    Database db = open_project();
    // The assignment case needs this class and subject. They also mean that some tables are not
    // empty at the start, which is why the counts below are taken relative to a first reading.
    exec(db,
         "INSERT INTO classes (id, code, name) VALUES (1, 'X', 'X');"
         "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'X', 'X', 'X');");
    const std::string count_sql = std::string("SELECT COUNT(*) FROM ") + c.table;
    const int64_t before = std::stoll(one(db, count_sql));

    // Ids of zero and below both mean insert. The -5 is not kept as an id: the store hands out a
    // fresh one, higher than the first.
    Result<int64_t> first = c.upsert(db, 0);
    ASSERT_TRUE(first.ok()) << first.error();
    Result<int64_t> second = c.upsert(db, -5);
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_GT(*second, *first);
    EXPECT_EQ(std::stoll(one(db, count_sql)), before + 2);

    // A positive id updates that row and returns the same id.
    Result<int64_t> updated = c.upsert(db, *first);
    ASSERT_TRUE(updated.ok()) << updated.error();
    EXPECT_EQ(*updated, *first);

    // A positive id without a row is refused; it does not fall back to an insert under that
    // number.
    Result<int64_t> missing = c.upsert(db, 7);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), c.missing_text);
    // Still two rows more than at the start, which covers the update and the refused call
    // together.
    EXPECT_EQ(std::stoll(one(db, count_sql)), before + 2);
    // A transaction left open would swallow later saves and make the next BEGIN fail. This matters
    // most for the combined lesson, which opens one of its own.
    EXPECT_FALSE(db.in_transaction());
  }
}

TEST(DbEntityStore, RoomValuesAsStored) {
  Database db = open_project();
  Result<int64_t> id = upsert_room(db, make<Room>([&](Room& x) {
                                     x.code = " P 1 ";
                                     x.name = "Phòng";
                                     x.capacity = 60;
                                     x.is_subject_room = true;
                                   }));
  ASSERT_TRUE(id.ok());
  // The code keeps its outer and inner blanks, since a room is stored as entered. References left
  // unset become NULL rather than 0, and the flag is written as 1.
  EXPECT_EQ(one(db, "SELECT code, group_id, location_id, capacity, is_subject_room FROM rooms"),
            " P 1 |NULL|NULL|60|1");
}

TEST(DbEntityStore, MissingReferenceIsRefusedAndNothingWritten) {
  Database db = open_project();
  Result<int64_t> id = upsert_class(db, make<SchoolClass>([&](SchoolClass& x) {
                                      x.code = "10A1";
                                      x.name = "10A1";
                                      x.grade = 10;
                                      // There is no class group 42; the refusal names the kind of
                                      // record and the id that was not found.
                                      x.group_id = 42;
                                    }));
  ASSERT_FALSE(id.ok());
  EXPECT_EQ(id.error(), "Không có nhóm lớp #42 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM classes"), "0");
}

TEST(DbEntityStore, GradeInsertReplacesSameNumberUpdateRefusesIt) {
  Database db = open_project();
  Result<int64_t> ten = upsert_grade(db, make<GradeInfo>([&](GradeInfo& x) {
                                       x.grade_number = 10;
                                       x.name = "Khối 10";
                                     }));
  Result<int64_t> eleven = upsert_grade(db, make<GradeInfo>([&](GradeInfo& x) {
                                          x.grade_number = 11;
                                          x.name = "Khối 11";
                                        }));
  // The ids are dereferenced further down, so the test cannot go on without both.
  ASSERT_TRUE(ten.ok() && eleven.ok());
  // No id is set, so this is an insert. The existing row for grade 10 makes way for it, and the
  // grade comes back under a new id: code that holds the old id no longer finds a row.
  Result<int64_t> again = upsert_grade(db, make<GradeInfo>([&](GradeInfo& x) {
                                         x.grade_number = 10;
                                         x.name = "Khối mười";
                                       }));
  ASSERT_TRUE(again.ok());
  EXPECT_NE(*again, *ten);
  EXPECT_EQ(rows(db, "SELECT id, name FROM grades WHERE grade_number = 10"),
            std::vector<std::string>{std::to_string(*again) + "|Khối mười"});

  Result<int64_t> clash = upsert_grade(db, make<GradeInfo>([&](GradeInfo& x) {
                                         // With an id set the same clash is an error, not a
                                         // replacement: grade 10 belongs to another row, SQLite's
                                         // message is passed on unchanged, and the row keeps
                                         // number 11.
                                         x.id = *eleven;
                                         x.grade_number = 10;
                                         x.name = "Khối 11";
                                       }));
  ASSERT_FALSE(clash.ok());
  EXPECT_EQ(clash.error(), "UNIQUE constraint failed: grades.grade_number");
  EXPECT_EQ(one(db, "SELECT grade_number FROM grades WHERE id = " + std::to_string(*eleven)), "11");
}

TEST(DbEntityStore, JsonColumnsAreCompact) {
  Database db = open_project();
  ASSERT_TRUE(upsert_grade(db, make<GradeInfo>([&](GradeInfo& x) {
                             x.grade_number = 6;
                             x.name = "Khối 6";
                           }))
                  .ok());
  GradeInfo timed;
  timed.grade_number = 7;
  timed.name = "Khối 7";
  // A period becomes an object with named start and end under its key, while grade 6 above, with
  // no times at all, is stored as "{}".
  timed.period_times["0_0"] = {"07:00", "07:45"};
  ASSERT_TRUE(upsert_grade(db, timed).ok());
  ASSERT_TRUE(upsert_combined_assignment(
                  db, make<CombinedAssignment>([&](CombinedAssignment& x) { x.name = "Ghép"; }))
                  .ok());
  Subject s;
  s.code = "T";
  s.name = "Toán";
  s.short_name = "T";
  s.standard_periods = {{"10", 4}, {"11", 3}};
  s.standard_notes_by_grade = {{"10", "ghi \"chú\""}};
  ASSERT_TRUE(upsert_subject(db, s).ok());
  // Ordering by grade number puts the empty map of grade 6 before the filled one of grade 7.
  EXPECT_EQ(rows(db, "SELECT period_times_json FROM grades ORDER BY grade_number"),
            (std::vector<std::string>{"{}", "{\"0_0\":{\"start\":\"07:00\",\"end\":\"07:45\"}}"}));
  // An empty list is written as "[]" where an empty map gives "{}"; neither becomes NULL.
  EXPECT_EQ(one(db, "SELECT fixed_slots_json FROM combined_assignments"), "[]");
  // The middle value belongs to the limits per session, which were never set.
  EXPECT_EQ(one(db,
                "SELECT standard_periods_json, max_periods_per_session_by_grade_json, "
                "standard_notes_by_grade_json FROM subjects"),
            "{\"10\":4,\"11\":3}|{}|{\"10\":\"ghi \\\"chú\\\"\"}");
}

TEST(DbEntityStore, CombinedAssignmentWritesItemsInOneTransaction) {
  Database db = open_project();
  exec(db,
       "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1'), (2, '10A2', '10A2');"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TD', 'Thể dục', 'TD');");
  CombinedAssignment lesson;
  lesson.name = "Thể dục ghép";
  lesson.periods_per_week = 2;
  // Read as day 1, session 0, period 2, as the stored JSON further down spells out.
  lesson.fixed_slots = {{1, 0, 2}};
  lesson.items = {make<CombinedAssignmentItem>([](CombinedAssignmentItem& x) {
                    x.id = 99;  // neither the item's own id nor its combinedId is used
                    x.combined_id = 99;
                    x.class_id = 1;
                    x.subject_id = 1;
                  }),
                  make<CombinedAssignmentItem>([](CombinedAssignmentItem& x) {
                    x.class_id = 2;
                    x.subject_id = 1;
                  })};
  Result<int64_t> id = upsert_combined_assignment(db, lesson);
  ASSERT_TRUE(id.ok()) << id.error();
  // Both items carry the id given to the new lesson, not the 99 set above, and follow the order of
  // the list. An item without a teacher is stored with NULL.
  EXPECT_EQ(rows(db, "SELECT combined_id, class_id, teacher_id FROM combined_assignment_items ORDER BY id"),
            (std::vector<std::string>{std::to_string(*id) + "|1|NULL", std::to_string(*id) + "|2|NULL"}));
  EXPECT_EQ(one(db, "SELECT fixed_slots_json FROM combined_assignments"),
            "[{\"day\":1,\"session\":0,\"period\":2}]");

  // A failing item rolls back the whole call, the changed name included.
  CombinedAssignment broken = lesson;
  // The id turns the copy into an update of the lesson just saved.
  broken.id = *id;
  broken.name = "Đổi tên";
  // Class 42 does not exist, but the item before it is valid. A save that committed step by step
  // could therefore leave a renamed lesson with one item; the old name and both old items must
  // still be there.
  broken.items = {make<CombinedAssignmentItem>([](CombinedAssignmentItem& x) {
                    x.class_id = 1;
                    x.subject_id = 1;
                  }),
                  make<CombinedAssignmentItem>([](CombinedAssignmentItem& x) {
                    x.class_id = 42;
                    x.subject_id = 1;
                  })};
  Result<int64_t> failed = upsert_combined_assignment(db, broken);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Không có lớp #42 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  // The routine has to end the transaction it opened on the failing path too, or the next save
  // would be refused like the nested one below.
  EXPECT_FALSE(db.in_transaction());
  EXPECT_EQ(one(db, "SELECT name FROM combined_assignments"), "Thể dục ghép");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM combined_assignment_items"), "2");

  // An update with no items leaves none.
  CombinedAssignment emptied = lesson;
  emptied.id = *id;
  // The list given is the whole new content, so clearing it removes both stored items instead of
  // leaving them alone.
  emptied.items.clear();
  ASSERT_TRUE(upsert_combined_assignment(db, emptied).ok());
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM combined_assignment_items"), "0");

  // Inside a caller's transaction the routine refuses rather than nest.
  exec(db, "BEGIN");
  // The message is SQLite's own for a BEGIN inside an open transaction. Callers that need several
  // saves as one unit cannot include this routine in their transaction.
  Result<int64_t> nested = upsert_combined_assignment(db, lesson);
  ASSERT_FALSE(nested.ok());
  EXPECT_EQ(nested.error(), "cannot start a transaction within a transaction");
  exec(db, "ROLLBACK");
}

TEST(DbEntityStore, SingleStatementUpsertsJoinTheCallersTransaction) {
  Database db = open_project();
  // These upserts issue no BEGIN or COMMIT of their own, so several can be grouped by the caller.
  // Had either save committed, its row would survive the ROLLBACK and the count would not be 0.
  exec(db, "BEGIN");
  ASSERT_TRUE(upsert_location(db, make<Location>([&](Location& x) {
                                x.code = "CS1";
                                x.name = "Cơ sở 1";
                              }))
                  .ok());
  ASSERT_TRUE(upsert_location(db, make<Location>([&](Location& x) {
                                x.code = "CS2";
                                x.name = "Cơ sở 2";
                              }))
                  .ok());
  exec(db, "ROLLBACK");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM locations"), "0");
}

TEST(DbEntityStore, RecordsRoundTripThroughTheLoader) {
  Database db = open_project();
  Teacher t;
  t.code = "GV01";
  t.last_name = "Nguyễn Văn";
  t.first_name = "An";
  t.short_name = "An.NV";
  t.email = "an@truong.edu.vn";
  t.quota_periods = 19;
  t.concurrent_duty_periods = 3;
  t.employment_type = "thinh_giang";
  // The blanks must come back as they went in; trimming in either the store or the loader would
  // break the comparison below.
  t.note = " ghi chú ";
  Result<int64_t> tid = upsert_teacher(db, t);
  ASSERT_TRUE(tid.ok());
  // The store does not write the new id into the caller's record, which is taken as given. It is
  // copied over here because the comparison covers the whole record.
  t.id = *tid;
  Subject s;
  s.code = "TIN";
  s.name = "Tin học";
  s.short_name = "Tin";
  s.category = "tu_chon";
  s.difficulty = 3;
  // A map passes through its JSON column and back, so writer and reader have to agree on the
  // format.
  s.max_periods_per_session_by_grade = {{"10", 2}};
  Result<int64_t> sid = upsert_subject(db, s);
  ASSERT_TRUE(sid.ok());
  s.id = *sid;
  ExceptionItem e;
  e.name = "Sinh hoạt";
  e.target_type = "class";
  // There is no class 3 in this project, and the save still succeeds: the target of an exception
  // is not checked.
  e.target_id = 3;
  e.day = 5;
  e.session = 0;
  e.period = 4;
  e.counts_as_period = false;
  Result<int64_t> eid = upsert_exception(db, e);
  ASSERT_TRUE(eid.ok());
  e.id = *eid;
  // One load after the three saves, so the records are also shown not to disturb each other.
  ProjectData p = load(db);
  ASSERT_EQ(p.teachers.size(), 1u);
  EXPECT_EQ(p.teachers[0], t);
  ASSERT_EQ(p.subjects.size(), 1u);
  EXPECT_EQ(p.subjects[0], s);
  ASSERT_EQ(p.exceptions.size(), 1u);
  EXPECT_EQ(p.exceptions[0], e);
}

TEST(DbEntityStore, SchoolInfoReplacesRowOneWhole) {
  Database db = open_project();
  // Starting from the defaults fills the fields the test does not name, so the comparison after
  // loading covers those too.
  SchoolInfo info = default_school_info();
  info.name = "THCS Hòa Bình";
  info.level = "thcs";
  info.has_evening = true;
  info.evening_periods = 2;
  info.period_times["0_0"] = {"07:00", "07:45"};
  info.level_period_times["thcs"]["1_0"] = {"13:30", "14:15"};
  ASSERT_TRUE(save_school_info(db, info).ok());
  EXPECT_EQ(load(db).school_info, info);
  info.name = "THCS Hòa Bình 2";
  // Clearing the times must empty the column: a save that merged would bring "0_0" back. The times
  // per level are not cleared, and the last comparison checks that they are still there.
  info.period_times.clear();
  ASSERT_TRUE(save_school_info(db, info).ok());
  // One row with id 1 after two saves, so the second replaced the first instead of adding to it.
  EXPECT_EQ(one(db, "SELECT COUNT(*), id, name, period_times_json FROM school_info"),
            "1|1|THCS Hòa Bình 2|{}");
  EXPECT_EQ(load(db).school_info, info);
}

TEST(DbEntityStore, NotebookKeepsEmptyText) {
  Database db = open_project();
  ASSERT_TRUE(save_notebook(db, "Họp tổ thứ Hai").ok());
  EXPECT_EQ(load(db).notebook, "Họp tổ thứ Hai");
  // Both an empty literal and a view without data are an empty text, never
  // NULL (which the NOT NULL column would refuse).
  for (std::string_view empty : {std::string_view(""), std::string_view()}) {
    // Puts a text in place first, so an empty save that wrote nothing would be noticed in both
    // rounds.
    ASSERT_TRUE(save_notebook(db, "x").ok());
    // The second view has a null data pointer, and sqlite3_bind_text binds NULL for a null pointer
    // whatever the length, so the store has to treat that case on its own.
    Status saved = save_notebook(db, empty);
    ASSERT_TRUE(saved.ok()) << saved.error();
    // The count shows that the same key was overwritten, and typeof that the value is an empty
    // text.
    EXPECT_EQ(one(db, "SELECT COUNT(*), typeof(value), value FROM app_meta WHERE key = 'notebook'"),
              "1|text|");
  }
}

}  // namespace
}  // namespace kestrova::db
