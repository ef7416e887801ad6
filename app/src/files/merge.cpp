// merge.cpp - reading the other file without touching it, then the
// fourteen merge steps in one transaction.
//
// The steps run in dependency order (locations and groups before the rooms,
// teachers and classes that refer to them; subjects before assignments), so
// every reference a record carries is already in its id map when the record
// is inserted.  A reference that is absent or not in the map becomes NULL.
//
// A new row is written through its table's column list (db/table_lists.hpp),
// the same list the store reads and writes with: the record is copied with
// its references remapped and every other field as the other file holds it,
// so a column added to a table is carried by the merge without a change here.

#include "kestrova/files/merge.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "db/table_lists.hpp"
#include "kestrova/db/migrations.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/record_limits.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/files/data_copy.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/project_file.hpp"
#include "kestrova/files/project_shape.hpp"
#include "kestrova/files/safe_write.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova::files {

namespace fs = std::filesystem;

std::string merge_key_text(std::string_view text) { return unicode_lower(trim_unicode_space(text)); }

namespace {

fs::path scratch_base() {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  return base;
}

// A private folder for the copy of the other file, removed with its
// contents when the merge ends.  Its name carries this process's id, so a
// folder left by a crash is known as such at the next start
// (remove_stale_merge_copies) and one of a running merge is not.
class ScratchFolder {
 public:
  static Result<ScratchFolder> make() {
    std::string pattern =
        (scratch_base() / (std::string(kMergeScratchPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    if (!::mkdtemp(pattern.data())) return fail(errno_message(errno));
    return ScratchFolder(pattern);
  }
  ScratchFolder(ScratchFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  ScratchFolder(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  explicit ScratchFolder(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

// True when a journal with content lies beside `path`: the file may have
// been left in the middle of a save by a crash.  Rolling that save back
// writes the file, which a read-only connection may not do ("attempt to
// write a readonly database").
bool has_journal(const std::string& path) {
  struct stat info {};
  const std::string journal = path + "-journal";
  return ::stat(journal.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// A copy of the file and its journal in the scratch folder, opened for
// writing there: SQLite rolls the interrupted save back in the copy, so the
// file reads as it was before that save, as opening it would, and the other
// file itself is still never written.
// Only the data is copied, never the holes of a sparse file, and a copy the
// scratch folder's disk cannot hold is refused before it starts.
Result<db::Database> open_rolled_back_copy(const std::string& path, const fs::path& folder) {
  const fs::path copy = folder / "interrupted.qvt";
  const std::string journal = path + "-journal";
  Result<uintmax_t> file_data = allocated_bytes(path);
  Result<uintmax_t> journal_data = allocated_bytes(journal);
  if (!file_data.ok() || !journal_data.ok())
    return fail("Không thể đọc tệp hợp nhất " + path + ": " +
                (file_data.ok() ? journal_data.error() : file_data.error()));
  Status room = check_free_space(folder, *file_data + *journal_data);
  if (!room.ok()) return fail("Không thể đọc tệp hợp nhất " + path + ": " + room.error());
  Status copied = copy_file_data(journal, copy.string() + "-journal");
  if (copied.ok()) copied = copy_file_data(path, copy);
  if (!copied.ok()) return fail("Không thể đọc tệp hợp nhất " + path + ": " + copied.error());
  Result<db::Database> opened = db::Database::open(copy.string(), db::OpenMode::read_write);
  if (!opened.ok()) return fail("Không thể mở tệp .qvt: " + opened.error());
  return opened;
}

// The other project as records, read without writing to its file: the
// password is checked on a read-only connection, SQLite copies the file
// into the scratch folder, and the copy is migrated and loaded.
Result<ProjectData> read_other_project(const std::string& path, const std::optional<std::string>& password) {
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0)
    return fail("Không tìm thấy tệp dự án: " + path);
  KESTROVA_TRY(check_not_special(path, "Đường dẫn tệp hợp nhất"));
  KESTROVA_TRY(check_side_files_not_special(path));
  Result<ScratchFolder> scratch = ScratchFolder::make();
  if (!scratch.ok()) return std::move(scratch).take_error();
  Result<db::Database> opened = [&]() -> Result<db::Database> {
    if (has_journal(path)) return open_rolled_back_copy(path, scratch->path());
    Result<db::Database> plain = db::Database::open(path, db::OpenMode::read_only);
    if (!plain.ok()) return fail("Không thể mở tệp .qvt: " + plain.error());
    return plain;
  }();
  if (!opened.ok()) return std::move(opened).take_error();
  db::Database source = std::move(opened).value();
  if (Status readable = source.execute_batch("SELECT COUNT(*) FROM sqlite_master;"); !readable.ok())
    return fail("Lỗi khởi tạo cơ sở dữ liệu: " + readable.error());
  // Only a project is merged: an empty database (a zero-byte file, or a
  // special file that reads as one) has nothing to give and is refused as
  // not a project, like another program's database.
  Result<ProjectShape> shape = read_project_shape(source, path);
  if (!shape.ok()) return std::move(shape).take_error();
  if (*shape != ProjectShape::project) return fail(not_a_project_text(path));
  Result<std::string> stored = stored_password_hash(source);
  if (!stored.ok()) return std::move(stored).take_error();
  if (!stored->empty()) {
    KESTROVA_TRY(check_stored_password_form(*stored));
    if (!password || password->empty()) return fail(std::string(kPasswordRequiredText));
    if (!password_matches(*stored, *password)) return fail("Mật khẩu mở tệp không đúng.");
  }

  const fs::path copy_path = scratch->path() / "source.qvt";
  {
    Result<db::Statement> vacuum = source.prepare("VACUUM INTO ?1");
    if (!vacuum.ok()) return std::move(vacuum).take_error();
    KESTROVA_TRY(vacuum->bind_all(copy_path.string()));
    KESTROVA_TRY(vacuum->run());
  }
  source.close();
  Result<db::Database> copy = db::Database::open(copy_path.string(), db::OpenMode::read_write);
  if (!copy.ok()) return fail("Không thể mở tệp .qvt: " + copy.error());
  KESTROVA_TRY(db::init_project_schema(*copy));
  return db::load_project_data(*copy, path);
}

using IdMap = std::unordered_map<int64_t, int64_t>;
using KeyTable = std::unordered_map<std::string, int64_t>;

std::optional<int64_t> translate(const std::optional<int64_t>& id, const IdMap& map) {
  if (!id) return std::nullopt;
  auto found = map.find(*id);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Keys of the kinds matched by code first and then by name.
std::string code_key(std::string_view code) { return "c:" + merge_key_text(code); }
std::string name_key(std::string_view name) { return "n:" + merge_key_text(name); }

void add_code_and_name(KeyTable& table, std::string_view code, std::string_view name, int64_t id) {
  if (!merge_key_text(code).empty()) table.emplace(code_key(code), id);
  table.emplace(name_key(name), id);
}

std::optional<int64_t> find_code_then_name(const KeyTable& table, std::string_view code,
                                           std::string_view name) {
  if (!merge_key_text(code).empty()) {
    auto by_code = table.find(code_key(code));
    if (by_code != table.end()) return by_code->second;
  }
  auto by_name = table.find(name_key(name));
  if (by_name != table.end()) return by_name->second;
  return std::nullopt;
}

std::optional<int64_t> find_key(const KeyTable& table, std::string_view text) {
  auto found = table.find(merge_key_text(text));
  if (found == table.end()) return std::nullopt;
  return found->second;
}

using AssignmentKey = std::tuple<int64_t, int64_t, std::optional<int64_t>>;
using ExceptionKey = std::tuple<std::string, std::string, std::optional<int64_t>, uint8_t, uint8_t, uint8_t>;
using BlockedKey = std::tuple<std::string, int64_t, uint8_t, uint8_t, uint8_t>;

// One merge: the open project's key tables, the id maps, the counts.
class MergeRun {
 public:
  MergeRun(db::Database& db, const ProjectData& open) : db_(db) {
    for (const Location& l : open.locations) add_code_and_name(location_keys_, l.code, l.name, l.id);
    for (const Subject& s : open.subjects) add_code_and_name(subject_keys_, s.code, s.name, s.id);
    for (const RoomGroup& g : open.room_groups) room_group_keys_.emplace(merge_key_text(g.name), g.id);
    for (const TeacherGroup& g : open.teacher_groups)
      teacher_group_keys_.emplace(merge_key_text(g.name), g.id);
    for (const ClassGroup& g : open.class_groups) class_group_keys_.emplace(merge_key_text(g.name), g.id);
    for (const SubjectGroup& g : open.subject_groups)
      subject_group_keys_.emplace(merge_key_text(g.name), g.id);
    for (const SchoolClass& c : open.classes) class_keys_.emplace(merge_key_text(c.name), c.id);
    for (const Room& r : open.rooms) room_keys_.emplace(merge_key_text(r.code), r.id);
    for (const Teacher& t : open.teachers) teacher_keys_.emplace(merge_key_text(t.code), t.id);
    for (const Assignment& a : open.assignments)
      assignment_keys_.emplace(a.class_id, a.subject_id, a.teacher_id);
    for (const ExceptionItem& e : open.exceptions)
      exception_keys_.emplace(merge_key_text(e.name), e.target_type, e.target_id, e.day, e.session, e.period);
    for (const BlockedSlot& b : open.blocked_slots)
      blocked_keys_.emplace(b.target_type, b.target_id, b.day, b.session, b.period);
  }

  Status run(const ProjectData& other) {
    KESTROVA_TRY(merge_locations(other));
    KESTROVA_TRY(merge_room_groups(other));
    KESTROVA_TRY(merge_rooms(other));
    KESTROVA_TRY(merge_teacher_groups(other));
    KESTROVA_TRY(merge_teachers(other));
    KESTROVA_TRY(set_new_group_leaders());
    KESTROVA_TRY(merge_class_groups(other));
    KESTROVA_TRY(merge_classes(other));
    KESTROVA_TRY(merge_subject_groups(other));
    KESTROVA_TRY(merge_subjects(other));
    KESTROVA_TRY(merge_assignments(other));
    KESTROVA_TRY(merge_exceptions(other));
    KESTROVA_TRY(merge_blocked_slots(other));
    return merge_grades(other);
  }

  const MergeResult& counts() const { return counts_; }

 private:
  // Inserts `row` (its id left to the open project) and gives the new id.
  template <class R>
  Result<int64_t> insert(const db::TableColumns<R>& table, const R& row,
                         std::string_view verb = "INSERT INTO") {
    KESTROVA_TRY(table.run_insert(db_, row, verb));
    return db_.last_insert_rowid();
  }

  Status merge_locations(const ProjectData& other) {
    for (const Location& l : other.locations) {
      if (auto existing = find_code_then_name(location_keys_, l.code, l.name)) {
        locations_[l.id] = *existing;
        continue;
      }
      Result<int64_t> id = insert(db::locations_columns(), l);
      if (!id.ok()) return std::move(id).take_error();
      locations_[l.id] = *id;
      add_code_and_name(location_keys_, l.code, l.name, *id);
      ++counts_.locations_added;
    }
    return {};
  }

  // The four group kinds share one shape: match by name, else insert.
  template <class Group>
  Result<std::optional<int64_t>> merge_group(const Group& g, KeyTable& keys, IdMap& map,
                                             const db::TableColumns<Group>& table) {
    if (auto existing = find_key(keys, g.name)) {
      map[g.id] = *existing;
      return std::optional<int64_t>();
    }
    Result<int64_t> id = insert(table, g);
    if (!id.ok()) return std::move(id).take_error();
    map[g.id] = *id;
    keys.emplace(merge_key_text(g.name), *id);
    return std::optional<int64_t>(*id);
  }

  Status merge_room_groups(const ProjectData& other) {
    for (const RoomGroup& g : other.room_groups) {
      auto merged = merge_group(g, room_group_keys_, room_groups_, db::room_groups_columns());
      if (!merged.ok()) return std::move(merged).take_error();
    }
    return {};
  }

  Status merge_rooms(const ProjectData& other) {
    for (const Room& r : other.rooms) {
      if (auto existing = find_key(room_keys_, r.code)) {
        rooms_[r.id] = *existing;
        continue;
      }
      Room row = r;
      row.group_id = translate(r.group_id, room_groups_);
      row.location_id = translate(r.location_id, locations_);
      Result<int64_t> id = insert(db::rooms_columns(), row);
      if (!id.ok()) return std::move(id).take_error();
      rooms_[r.id] = *id;
      room_keys_.emplace(merge_key_text(r.code), *id);
      ++counts_.rooms_added;
    }
    return {};
  }

  Status merge_teacher_groups(const ProjectData& other) {
    for (const TeacherGroup& g : other.teacher_groups) {
      // The leader is a teacher, who is merged next; a new group gets its
      // leader once the teachers are in.  A matched group keeps its own.
      TeacherGroup row = g;
      row.leader_teacher_id.reset();
      auto merged = merge_group(row, teacher_group_keys_, teacher_groups_, db::teacher_groups_columns());
      if (!merged.ok()) return std::move(merged).take_error();
      if (*merged && g.leader_teacher_id) new_group_leaders_.emplace_back(**merged, *g.leader_teacher_id);
    }
    return {};
  }

  Status merge_teachers(const ProjectData& other) {
    for (const Teacher& t : other.teachers) {
      if (auto existing = find_key(teacher_keys_, t.code)) {
        teachers_[t.id] = *existing;
        continue;
      }
      Teacher row = t;
      row.group_id = translate(t.group_id, teacher_groups_);
      Result<int64_t> id = insert(db::teachers_columns(), row);
      if (!id.ok()) return std::move(id).take_error();
      teachers_[t.id] = *id;
      teacher_keys_.emplace(merge_key_text(t.code), *id);
      ++counts_.teachers_added;
    }
    return {};
  }

  Status set_new_group_leaders() {
    for (const auto& [group_id, other_leader] : new_group_leaders_) {
      std::optional<int64_t> leader = translate(other_leader, teachers_);
      if (!leader) continue;
      KESTROVA_TRY(db::run_statement(db_, "UPDATE teacher_groups SET leader_teacher_id = ?1 WHERE id = ?2",
                                     *leader, group_id));
    }
    return {};
  }

  Status merge_class_groups(const ProjectData& other) {
    for (const ClassGroup& g : other.class_groups) {
      auto merged = merge_group(g, class_group_keys_, class_groups_, db::class_groups_columns());
      if (!merged.ok()) return std::move(merged).take_error();
    }
    return {};
  }

  Status merge_classes(const ProjectData& other) {
    for (const SchoolClass& c : other.classes) {
      if (auto existing = find_key(class_keys_, c.name)) {
        classes_[c.id] = *existing;
        continue;
      }
      SchoolClass row = c;
      row.group_id = translate(c.group_id, class_groups_);
      row.homeroom_teacher_id = translate(c.homeroom_teacher_id, teachers_);
      row.location_id = translate(c.location_id, locations_);
      row.default_room_id = translate(c.default_room_id, rooms_);
      KESTROVA_TRY(db::check_class_grade(row));
      Result<int64_t> id = insert(db::classes_columns(), row);
      if (!id.ok()) return std::move(id).take_error();
      classes_[c.id] = *id;
      class_keys_.emplace(merge_key_text(c.name), *id);
      ++counts_.classes_added;
    }
    return {};
  }

  Status merge_subject_groups(const ProjectData& other) {
    for (const SubjectGroup& g : other.subject_groups) {
      auto merged = merge_group(g, subject_group_keys_, subject_groups_, db::subject_groups_columns());
      if (!merged.ok()) return std::move(merged).take_error();
    }
    return {};
  }

  Status merge_subjects(const ProjectData& other) {
    for (const Subject& s : other.subjects) {
      if (auto existing = find_code_then_name(subject_keys_, s.code, s.name)) {
        subjects_[s.id] = *existing;
        continue;
      }
      Subject row = s;
      row.group_id = translate(s.group_id, subject_groups_);
      row.requires_room_id = translate(s.requires_room_id, rooms_);
      row.requires_room_group_id = translate(s.requires_room_group_id, room_groups_);
      Result<int64_t> id = insert(db::subjects_columns(), row);
      if (!id.ok()) return std::move(id).take_error();
      subjects_[s.id] = *id;
      add_code_and_name(subject_keys_, s.code, s.name, *id);
      ++counts_.subjects_added;
    }
    return {};
  }

  Status merge_assignments(const ProjectData& other) {
    for (const Assignment& a : other.assignments) {
      auto class_id = translate(a.class_id, classes_);
      auto subject_id = translate(a.subject_id, subjects_);
      if (!class_id || !subject_id) continue;
      std::optional<int64_t> teacher_id = translate(a.teacher_id, teachers_);
      if (!assignment_keys_.emplace(*class_id, *subject_id, teacher_id).second) continue;
      Assignment row = a;
      row.class_id = *class_id;
      row.subject_id = *subject_id;
      row.teacher_id = teacher_id;
      row.room_id = translate(a.room_id, rooms_);
      KESTROVA_TRY(db::check_assignment_periods(row));
      Result<int64_t> id = insert(db::assignments_columns(), row);
      if (!id.ok()) return std::move(id).take_error();
      ++counts_.assignments_added;
    }
    return {};
  }

  // The target of an exception in the open project; none skips it.  A
  // school-wide one has no target whatever the other file holds.
  std::optional<std::optional<int64_t>> exception_target(const ExceptionItem& e) const {
    if (e.target_type == "school") return std::optional<int64_t>();
    const IdMap* map = nullptr;
    if (e.target_type == "class") map = &classes_;
    if (e.target_type == "teacher") map = &teachers_;
    if (e.target_type == "class_group") map = &class_groups_;
    if (e.target_type == "teacher_group") map = &teacher_groups_;
    if (!map) return std::nullopt;
    std::optional<int64_t> target = translate(e.target_id, *map);
    if (!target) return std::nullopt;
    return target;
  }

  Status merge_exceptions(const ProjectData& other) {
    for (const ExceptionItem& e : other.exceptions) {
      std::optional<std::optional<int64_t>> target = exception_target(e);
      if (!target) continue;
      if (!exception_keys_.emplace(merge_key_text(e.name), e.target_type, *target, e.day, e.session, e.period)
               .second)
        continue;
      ExceptionItem row = e;
      row.target_id = *target;
      Result<int64_t> id = insert(db::exceptions_columns(), row);
      if (!id.ok()) return std::move(id).take_error();
      ++counts_.exceptions_added;
    }
    return {};
  }

  const IdMap* blocked_target_map(const std::string& target_type) const {
    if (target_type == "room") return &rooms_;
    if (target_type == "class") return &classes_;
    if (target_type == "teacher") return &teachers_;
    if (target_type == "subject") return &subjects_;
    if (target_type == "subject_group") return &subject_groups_;
    return nullptr;
  }

  Status merge_blocked_slots(const ProjectData& other) {
    for (const BlockedSlot& b : other.blocked_slots) {
      const IdMap* map = blocked_target_map(b.target_type);
      if (!map) continue;
      std::optional<int64_t> target = translate(b.target_id, *map);
      if (!target) continue;
      if (!blocked_keys_.emplace(b.target_type, *target, b.day, b.session, b.period).second) continue;
      BlockedSlot row = b;
      row.target_id = *target;
      Result<int64_t> id = insert(db::blocked_slots_columns(), row);
      if (!id.ok()) return std::move(id).take_error();
    }
    return {};
  }

  Status merge_grades(const ProjectData& other) {
    for (const GradeInfo& g : other.grades) {
      // A grade the open project has already (same number) keeps its own.
      KESTROVA_TRY(db::check_grade_number(g));
      Result<int64_t> id = insert(db::grades_columns(), g, "INSERT OR IGNORE INTO");
      if (!id.ok()) return std::move(id).take_error();
    }
    return {};
  }

  db::Database& db_;
  MergeResult counts_;
  KeyTable location_keys_, subject_keys_, room_group_keys_, teacher_group_keys_, class_group_keys_,
      subject_group_keys_, class_keys_, room_keys_, teacher_keys_;
  IdMap locations_, room_groups_, rooms_, teacher_groups_, teachers_, class_groups_, classes_,
      subject_groups_, subjects_;
  std::vector<std::pair<int64_t, int64_t>> new_group_leaders_;  // (new group id, the other file's leader id)
  std::set<AssignmentKey> assignment_keys_;
  std::set<ExceptionKey> exception_keys_;
  std::set<BlockedKey> blocked_keys_;
};

}  // namespace

void remove_stale_merge_copies(const std::filesystem::path& folder) {
  const fs::path base = folder.empty() ? scratch_base() : folder;
  std::error_code error;
  fs::directory_iterator listing(base, error);
  if (error) return;
  for (fs::directory_iterator end; listing != end; listing.increment(error)) {
    if (error) return;
    const std::string name = listing->path().filename().string();
    const pid_t pid = pid_in_name(name, kMergeScratchPrefix);
    if (!pid || name.find('-', kMergeScratchPrefix.size()) == std::string::npos) continue;
    if (!process_has_ended(pid)) continue;
    std::error_code ignored;
    if (fs::is_directory(listing->path(), ignored)) fs::remove_all(listing->path(), ignored);
  }
}

Result<MergeResult> merge_project_file(db::Database& db, const std::string& source_path,
                                       const std::optional<std::string>& source_password) {
  Result<ProjectData> other = read_other_project(source_path, source_password);
  if (!other.ok()) return std::move(other).take_error();
  Result<ProjectData> open = db::load_project_data(db, "");
  if (!open.ok()) return std::move(open).take_error();

  Result<db::Transaction> transaction = db::Transaction::begin(db);
  if (!transaction.ok()) return std::move(transaction).take_error();
  MergeRun merge(db, *open);
  KESTROVA_TRY(merge.run(*other));  // the guard rolls back on failure
  KESTROVA_TRY(transaction->commit());
  return merge.counts();
}

}  // namespace kestrova::files
