// import_writers.hpp - the ways an imported list finds and writes its rows,
// shared by the bulk imports of one list and the school import batch.
//
// Every writer runs statements only: the caller holds the one transaction
// the whole import is written in (import_in_one_transaction).  Rooms, classes and subjects match a row
// by code or name, teachers by code; the rule of each is written once here
// (and in school_data_imports.cpp) so that a list sent alone and the same
// list inside a batch land in the same rows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/db/database.hpp"
#include "kestrova/db/record_codes.hpp"
#include "kestrova/db/student_code.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::import_writers {

// Runs `write(OpenProject&)` in one transaction in the editing frame: the
// reload sees the import committed, a failure leaves none of it.  No audit
// row: the returned project shows what came in.
template <class Write>
Result<ProjectData> import_in_one_transaction(AppState& state, Write&& write) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    return in_transaction(project.db, [&]() -> Status { return write(project); });
  });
}

// Told, after each record is written, the id the record came with and the
// row it now is (the row it matched, or the one inserted for it); a failure
// stops the import.  An empty function is told nothing.
using RowWritten = std::function<Status(int64_t given_id, int64_t row_id)>;

// Trimmed and case-folded as student codes are (and as the store's code
// test compares), so "  Phòng A1" and "phòng a1" are one key; "" takes no
// part in matching.
inline std::string match_key(std::string_view text) { return db::fold_student_code(text); }

// The rows a record may match: those in the file when the import started,
// then those it inserted, each as last written.  Two records of one list
// that update one row end in that row, the later winning; but two new
// records with one code or one name are two things the sheet meant (two
// teachers, two classes 10A1) and are refused (two_new_rows_text), not
// merged into one with the first lost.
template <class Record>
class Candidates {
 public:
  explicit Candidates(std::vector<Record> rows) : rows_(std::move(rows)) {
    for (size_t i = 0; i < rows_.size(); ++i) index(i);
  }

  // The first candidate whose code key or name key equals the record's
  // (the lower position of the two matches); null when none.  Each key
  // is looked up, so a list is matched in time linear in its length.
  Record* find(const Record& record) {
    const Keys wanted = keys_of(record);
    std::optional<size_t> first = first_of(by_code_, wanted.code);
    if (std::optional<size_t> named = first_of(by_name_, wanted.name); named && (!first || *named < *first))
      first = named;
    return first ? &rows_[*first] : nullptr;
  }

  // `row` was found by find(): it now holds `written`.
  void replace(Record* row, Record written) {
    const size_t i = size_t(row - rows_.data());
    unindex(i);
    rows_[i] = std::move(written);
    index(i);
  }

  // `inserted` is the new row of the list's record at `position` (from 0).
  void append(Record inserted, size_t position) {
    rows_.push_back(std::move(inserted));
    keys_.emplace_back();
    index(rows_.size() - 1);
    positions_.push_back(position);
  }

  // The list position of the record that inserted `row` when it was
  // inserted by this import; nullopt for a row the file held.  A second
  // record that meets a row of the same list, by code or by name, is a
  // second new thing under one key, not an update of the first.
  std::optional<size_t> inserted_by_this_list(const Record* row) const {
    const size_t i = size_t(row - rows_.data());
    const size_t first_inserted = rows_.size() - positions_.size();
    if (i < first_inserted) return std::nullopt;
    return positions_[i - first_inserted];
  }

  // True when `row` was met by the record's code (false: by its name).
  bool same_code(const Record* row, const Record& record) const {
    const std::string code = match_key(record.code);
    return !code.empty() && keys_[size_t(row - rows_.data())].code == code;
  }

  // The row of lowest id, other than the one of id `own_id`, whose code
  // key (`by_code`) or name key equals `key`'s: the row the store's code
  // test (record_codes.hpp) would name.  Null when none.
  const Record* other_holder(bool by_code, std::string_view key, int64_t own_id) const {
    const auto& table = by_code ? by_code_ : by_name_;
    auto found = table.find(match_key(key));
    if (found == table.end()) return nullptr;
    const Record* holder = nullptr;
    for (size_t i : found->second)
      if ((own_id < 1 || rows_[i].id != own_id) && (!holder || rows_[i].id < holder->id)) holder = &rows_[i];
    return holder;
  }

 private:
  struct Keys {
    std::string code;
    std::string name;
  };
  using KeyIndex = std::unordered_map<std::string, std::set<size_t>>;

  static Keys keys_of(const Record& record) { return Keys{match_key(record.code), match_key(record.name)}; }

  static std::optional<size_t> first_of(const KeyIndex& table, const std::string& key) {
    if (key.empty()) return std::nullopt;
    auto found = table.find(key);
    if (found == table.end() || found->second.empty()) return std::nullopt;
    return *found->second.begin();
  }

  void index(size_t i) {
    if (keys_.size() <= i) keys_.resize(i + 1);
    keys_[i] = keys_of(rows_[i]);
    if (!keys_[i].code.empty()) by_code_[keys_[i].code].insert(i);
    if (!keys_[i].name.empty()) by_name_[keys_[i].name].insert(i);
  }

  void unindex(size_t i) {
    if (!keys_[i].code.empty()) by_code_[keys_[i].code].erase(i);
    if (!keys_[i].name.empty()) by_name_[keys_[i].name].erase(i);
  }

  std::vector<Record> rows_;
  std::vector<Keys> keys_;
  std::vector<size_t> positions_;  // of the inserted rows, in their order
  KeyIndex by_code_;
  KeyIndex by_name_;
};

// The one key a kind holds uniquely, and the words its refusal names it
// with, as the store's code test (record_codes.hpp) does.
template <class Record>
struct UniqueKey;
template <>
struct UniqueKey<Room> {
  static constexpr bool by_code = true;
  static constexpr std::string_view sentence = "Mã phòng";
  static constexpr std::string_view holder_word = "phòng";
};
template <>
struct UniqueKey<Subject> {
  static constexpr bool by_code = true;
  static constexpr std::string_view sentence = "Mã môn học";
  static constexpr std::string_view holder_word = "môn";
};
template <>
struct UniqueKey<SchoolClass> {
  static constexpr bool by_code = false;
  static constexpr std::string_view sentence = "Tên lớp";
  static constexpr std::string_view holder_word = "lớp";
};

// The store's code test made on the candidates: the key `record` would
// write must be held by no other row.
template <class Record>
Status check_key_free(const Candidates<Record>& candidates, const Record& record) {
  using Key = UniqueKey<Record>;
  const std::string& key = Key::by_code ? record.code : record.name;
  if (match_key(key).empty()) return {};
  const Record* holder = candidates.other_holder(Key::by_code, key, record.id);
  if (!holder) return {};
  return fail(db::key_held_text(Key::sentence, key, Key::holder_word, holder->name, holder->id));
}

// "Danh sách nhập có hai dòng mới cùng mã "{code}" (dòng {first} và dòng
// {second})...": the positions count from 1.
std::string two_new_rows_text(std::string_view code, size_t first, size_t second);

// The same for two new rows of one name: "... cùng tên "{name}" ...".
std::string two_new_rows_named_text(std::string_view name, size_t first, size_t second);

// Writes every record over its match, or as a new row.  `merge(record,
// matched)` gives the values written over a match (the record itself for
// rooms and classes).  The code (class: name) test is made on the
// candidates, so `upsert` is the store's upsert without it
// (db::upsert_room_row).
template <class Record, class Merge>
Status write_matched(db::Database& db, Candidates<Record>& candidates, const std::vector<Record>& items,
                     Result<int64_t> (*upsert)(db::Database&, const Record&), Merge&& merge,
                     const RowWritten& written = {}) {
  for (size_t position = 0; position < items.size(); ++position) {
    const Record& item = items[position];
    int64_t row_id = 0;
    if (Record* matched = candidates.find(item)) {
      if (std::optional<size_t> first = candidates.inserted_by_this_list(matched))
        return fail(candidates.same_code(matched, item)
                        ? two_new_rows_text(trim_unicode_space(item.code), *first + 1, position + 1)
                        : two_new_rows_named_text(trim_unicode_space(item.name), *first + 1, position + 1));
      Record merged = merge(item, *matched);
      merged.id = matched->id;
      KESTROVA_TRY(check_key_free(candidates, merged));
      KESTROVA_TRY(upsert(db, merged));
      row_id = merged.id;
      candidates.replace(matched, std::move(merged));
    } else {
      Record inserted = item;
      inserted.id = 0;  // whatever id it came with, it is a new row
      KESTROVA_TRY(check_key_free(candidates, inserted));
      Result<int64_t> id = upsert(db, inserted);
      if (!id.ok()) return std::move(id).take_error();
      inserted.id = row_id = *id;
      candidates.append(std::move(inserted), position);
    }
    if (written) KESTROVA_TRY(written(item.id, row_id));
  }
  return {};
}

// A subject sheet often carries only codes, names and a few columns; what
// the sheet leaves empty keeps the value the planner already set.
Subject keep_existing(const Subject& record, const Subject& matched);

template <class Record>
Record as_given(const Record& record, const Record&) {
  return record;
}

// Teachers matched by code against `known` (the file's teachers when the
// import began), then against those this list inserted, each as last
// written; a code given twice ends in one teacher, the later record
// winning.  A teacher without a code is new and gets "GV{n}".
Status write_teachers(db::Database& db, std::vector<Teacher> known, const std::vector<Teacher>& items,
                      const RowWritten& written = {});

// What a combined lesson inserted by an import does with the record's fixed
// cells: an Excel sheet has none to give, so they are left out; a file from
// another timetable program pins some lessons, and they are written.  An
// updated lesson keeps the cells it had either way.
enum class NewLessonCells { left_out, written };

// The lesson row (by id: below 1 is new) and its items, which replace those
// an updated lesson had.
Status write_combined(db::Database& db, const CombinedAssignment& lesson, NewLessonCells cells);

}  // namespace kestrova::import_writers
