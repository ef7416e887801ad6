// log_columns.cpp - the column lists of the two logs and of the
// coordination tables.

#include "table_lists.hpp"

namespace kestrova::db {

// The substitute is optional in the table but a plain number in the
// record: a deleted substitute reads as 0, and 0 is stored as nobody.
const TableColumns<SubstitutionLog>& substitution_logs_columns() {
  using S = SubstitutionLog;
  // A log row outlives its teachers, whose deletion only clears the field, but goes with its class
  // or subject. At open, migrations.cpp rebuilds this table if the stored CREATE statement makes
  // substitute_teacher_id NOT NULL or has ON DELETE CASCADE on the same line as that column. The
  // stored statement therefore has to keep one column per line: written on a single line, the
  // CASCADE of class_id would match as well.
  static const TableColumns<S> table(
      "substitution_logs",
      {
          column<&S::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&S::date>("date", "TEXT NOT NULL"),
          column<&S::day>("day", "INTEGER NOT NULL"),
          column<&S::session>("session", "INTEGER NOT NULL"),
          column<&S::period>("period", "INTEGER NOT NULL"),
          column<&S::class_id>("class_id", "INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE"),
          column<&S::subject_id>("subject_id", "INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE"),
          column<&S::absent_teacher_id>("absent_teacher_id",
                                        "INTEGER REFERENCES teachers(id) ON DELETE SET NULL"),
          column<&S::substitute_teacher_id>("substitute_teacher_id",
                                            "INTEGER REFERENCES teachers(id) ON DELETE SET NULL",
                                            mapping::zero_is_null),
          column<&S::kind>("kind", "TEXT NOT NULL DEFAULT 'substitute'"),
          column<&S::swap_target_info>("swap_target_info", "TEXT NOT NULL DEFAULT ''"),
          column<&S::note>("note", "TEXT NOT NULL DEFAULT ''"),
          column<&S::created_at>("created_at", "TEXT NOT NULL"),
      });
  return table;
}

// detail_json is kept as the text it was written with, never parsed.
const TableColumns<AuditLog>& audit_logs_columns() {
  using A = AuditLog;
  // No column refers to another table, so an entry stays when other rows are deleted.
  // AUTOINCREMENT keeps SQLite from giving the id of a deleted entry to a later one. created_at
  // has no default, so the insert must supply it.
  static const TableColumns<A> table("audit_logs",
                                     {
                                         column<&A::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
                                         column<&A::created_at>("created_at", "TEXT NOT NULL"),
                                         column<&A::action>("action", "TEXT NOT NULL"),
                                         column<&A::entity_type>("entity_type", "TEXT NOT NULL"),
                                         column<&A::summary>("summary", "TEXT NOT NULL"),
                                         column<&A::detail_json>("detail_json", "TEXT NOT NULL DEFAULT '{}'"),
                                     });
  return table;
}

const TableColumns<CoordTeacherBusy>& coord_teacher_busy_columns() {
  using B = CoordTeacherBusy;
  // teacher_id pairs NOT NULL with CASCADE: the row goes with its teacher. SET NULL would clash
  // with the NOT NULL and make the teacher's delete fail.
  static const TableColumns<B> table(
      "coord_teacher_busy",
      {
          column<&B::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&B::teacher_id>("teacher_id", "INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE"),
          column<&B::day>("day", "INTEGER NOT NULL"),
          column<&B::session>("session", "INTEGER NOT NULL"),
          column<&B::period>("period", "INTEGER NOT NULL"),
      });
  return table;
}

const TableColumns<CoordSubjectException>& coord_subject_exceptions_columns() {
  using E = CoordSubjectException;
  // A row links one teacher to one subject and goes when either is deleted. Unlike in the two
  // logs, created_at defaults to an empty text, so an insert may leave it out.
  static const TableColumns<E> table(
      "coord_subject_exceptions",
      {
          column<&E::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&E::teacher_id>("teacher_id", "INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE"),
          column<&E::subject_id>("subject_id", "INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE"),
          column<&E::created_at>("created_at", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

}  // namespace kestrova::db
