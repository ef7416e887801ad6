// Tests of opening and creating project files and of the file-open
// password: the outcome table of an open, what a protected file keeps
// untouched until its password matched, replacing and refusing on create,
// and setting and clearing the password.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "db_test_util.hpp"
#include "files_test_home.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/files/project_file.hpp"

namespace kestrova::files {
namespace {

using db::testing::one;
using db::testing::rows;
namespace fs = std::filesystem;

// Fixture with two ways to reach a file. make_project goes through create_project_file, while raw
// and store_hash call db::Database::open directly, so a test can look at or alter a file without
// the checks of open_project_file taking part.
class ProjectFile : public testing::TempHome {
 protected:
  // A new project file, closed again, with `password` when given.
  std::string make_project(const std::string& name,
                           const std::optional<std::string>& password = std::nullopt) {
    std::string path = work(name);
    // The Result is a local, so its connection goes away on return and callers get a path that
    // this helper no longer holds open. The size and checksum comparisons below start from such a
    // file.
    Result<db::Database> created = create_project_file(path, std::nullopt, password);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so don't
    // compile in a function that returns a string.
    EXPECT_TRUE(created.ok()) << created.error();
    return path;
  }

  // The file read with a plain connection that runs no schema step.
  db::Database raw(const std::string& path) {
    // Read-only, so that looking at a file can't itself add the scenario or table whose absence a
    // test is checking.
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_only);
    EXPECT_TRUE(opened.ok()) << opened.error();
    return std::move(opened).value();
  }

  // Writes the stored value directly, past make_password_record and set_file_password, so a test
  // can plant a plain digest, an empty value or an altered record. The value is pasted between
  // single quotes into the SQL and must not contain one; hex digests and Argon2id records don't.
  void store_hash(const std::string& path, const std::string& value) {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(
        *opened, "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('password_hash', '" + value + "')");
  }
};

TEST(PasswordHash, IsSaltedSha256InLowerCaseHex) {
  // Digests computed independently of this program (Python's hashlib) over
  // the salt followed by the UTF-8 bytes of the password.
  EXPECT_EQ(password_hash_hex("abc"), "5450bb7ee94ff781a41aca6c8910ef603d85f304dbe7d186bc053f76363a28e4");
  // The empty password has a digest too, that of the salt alone. It is 64 hex digits like the
  // others, so it can't be confused with the empty stored value that means "no password" in
  // OpenOutcomeTable.
  EXPECT_EQ(password_hash_hex(""), "2757df051d943ca6f2b61cf95663ffdcfda9948f02bcaa32ae00d3c4e29aac9a");
  EXPECT_EQ(password_hash_hex("mật khẩu"),
            "6a18e57e6b7e0c3e018538c1849402e9ac385f57c0efccfd0a8e8c6524ea26df");
  // The digest form carries no salt beside it, so this salt is fixed for every file that stores
  // one: with another length or ending the same password would give another digest and those files
  // would no longer open.
  EXPECT_EQ(kPasswordHashSalt.size(), 21u);
  EXPECT_EQ(kPasswordHashSalt.back(), ':');
}

TEST(PasswordRecord, IsArgon2idWithASaltOfItsOwn) {
  // Non-ASCII text on purpose: the password is taken as UTF-8 bytes, as in the digest test above.
  Result<std::string> first = make_password_record("mật khẩu");
  Result<std::string> second = make_password_record("mật khẩu");
  ASSERT_TRUE(first.ok() && second.ok());
  // Self-describing: algorithm, version and limits come with the record,
  // and the same password gives another record each time (a fresh salt).
  EXPECT_TRUE(first->starts_with("$argon2id$v=19$m=")) << *first;
  EXPECT_NE(*first, *second);

  struct MatchCase {
    std::string stored;
    const char* given;
    bool matches;
  };
  // The two records differ yet both match, since each brings its own salt. A changed capital, a
  // trailing blank and an empty input all fail, so nothing is trimmed or case-folded. A malformed
  // record and an empty stored value match nothing; even an empty password against an empty value
  // gives false.
  const MatchCase cases[] = {
      {*first, "mật khẩu", true},
      {*second, "mật khẩu", true},
      {*first, "Mật khẩu", false},
      {*first, "mật khẩu ", false},
      {*first, "", false},
      {password_hash_hex("mật khẩu"), "mật khẩu", true},  // the form of earlier files
      {password_hash_hex("mật khẩu"), "mật khẩu ", false},
      {"$argon2id$hỏng", "mật khẩu", false},
      {"", "", false},
  };
  for (const MatchCase& c : cases) EXPECT_EQ(password_matches(c.stored, c.given), c.matches) << c.stored;
}

struct OpenCase {
  const char* name;
  // Given as plain text: the test loop hashes a non-empty value before storing it, so this is the
  // password the file expects, not the contents of the row.
  std::optional<std::string> stored;  // none: no row; "": an empty value
  std::optional<std::string> given;
  // Compared with the whole error text. PASSWORD_REQUIRED is a fixed token, unlike the sentence
  // given for a wrong password.
  const char* outcome;  // "" for success
};

// Runs an open for each pairing of stored and given password. A missing row and an empty row both
// count as unprotected, and then whatever is given is ignored. On a protected file, none and empty
// both mean "ask for it", while other mismatches mean "wrong".
TEST_F(ProjectFile, OpenOutcomeTable) {
  // The table holds pointers into this string through c_str(), so it has to be declared before the
  // cases and stay unchanged while they are used.
  const std::string wrong = "Mật khẩu mở tệp không đúng.";
  const OpenCase cases[] = {
      {"no password, none given", std::nullopt, std::nullopt, ""},
      {"no password, one given is ignored", std::nullopt, "bất kỳ", ""},
      {"empty stored value means none", "", std::nullopt, ""},
      {"empty stored value, one given", "", "x", ""},
      {"protected, none given", "Bí mật", std::nullopt, "PASSWORD_REQUIRED"},
      {"protected, empty given", "Bí mật", "", "PASSWORD_REQUIRED"},
      {"protected, right", "Bí mật", "Bí mật", ""},
      {"protected, other case", "Bí mật", "bí mật", wrong.c_str()},
      {"protected, trailing blank", "Bí mật", "Bí mật ", wrong.c_str()},
      {"protected, leading blank", "Bí mật", " Bí mật", wrong.c_str()},
      {"protected, wrong", "Bí mật", "khác", wrong.c_str()},
  };
  int n = 0;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file per case, because the stored row of one case would otherwise carry over into the
    // next.
    const std::string path = make_project("case" + std::to_string(n++) + ".qvt");
    // Three ways to go: no value leaves the file as created, "" stores an empty row, and text
    // stores its digest. For "protected, right" the row holds password_hash_hex("Bí mật") and the
    // open is then given "Bí mật".
    if (c.stored) store_hash(path, c.stored->empty() ? "" : password_hash_hex(*c.stored));
    Result<db::Database> opened = open_project_file(path, c.given);
    if (std::string(c.outcome).empty()) {
      ASSERT_TRUE(opened.ok()) << opened.error();
      Result<ProjectData> project = db::load_project_data(*opened, path);
      ASSERT_TRUE(project.ok()) << project.error();
      // The loaded project must agree with the open: a row that exists but is empty still reports
      // has_password as false.
      EXPECT_EQ(project->has_password, c.stored && !c.stored->empty());
    } else {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), c.outcome);
    }
  }
}

// The file is first stripped of two things a successful open puts back. If either is there again
// after a refused open, the file was written before the password had matched.
TEST_F(ProjectFile, ProtectedFileIsNotWrittenBeforeItsPasswordMatched) {
  const std::string path = make_project("locked.qvt", std::string("khoá"));
  {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
    ASSERT_TRUE(opened.ok());
    // The missing scenario and the missing table stand for the two kinds of write an open makes:
    // adding rows and bringing the schema up to date.
    db::testing::exec(*opened, "DELETE FROM scenarios; DROP TABLE coord_subject_exceptions;");
  }
  // Size alone would not be enough, since SQLite can reuse the pages freed by the DROP without
  // growing the file; the two queries below cover that.
  const auto size_before = fs::file_size(path);
  // No password and a wrong one are refused with different errors, so both ways out are tried.
  for (const std::optional<std::string>& given :
       {std::optional<std::string>(), std::optional<std::string>("sai")}) {
    Result<db::Database> refused = open_project_file(path, given);
    ASSERT_FALSE(refused.ok());
  }
  {
    db::Database untouched = raw(path);
    EXPECT_EQ(one(untouched, "SELECT COUNT(*) FROM scenarios"), "0");
    EXPECT_EQ(one(untouched, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'coord_subject_exceptions'"),
              "0");
  }
  EXPECT_EQ(fs::file_size(path), size_before);

  // The same file with the right password gets both repairs, which shows that the refusals above
  // were what held them back.
  Result<db::Database> opened = open_project_file(path, std::string("khoá"));
  ASSERT_TRUE(opened.ok()) << opened.error();
  // The bars separate the columns. The scenario added on open has nothing in its description,
  // hence the two bars side by side, whereas the one from create_project_file has a text there; so
  // this row was made by the open.
  EXPECT_EQ(one(*opened, "SELECT name, description, is_active FROM scenarios"), "Phương án 1 (Chính)||1");
  EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'coord_subject_exceptions'"), "1");
}

// The file is protected with "p" and no password is handed over, yet the open succeeds and the
// deleted scenario is replaced. Skipping the password check skips none of the repairs seen here.
TEST_F(ProjectFile, OpenWithoutPasswordCheckStillMigratesAndAddsScenario) {
  const std::string path = make_project("copy.qvt", std::string("p"));
  {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(*opened, "DELETE FROM scenarios");
  }
  Result<db::Database> opened = open_project_file_no_password(path);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM scenarios"), "1");
}

TEST_F(ProjectFile, ScenarioAddedOnlyWhenNoneExists) {
  const std::string path = make_project("two.qvt");
  {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(*opened,
                      "INSERT INTO scenarios (name, sort_order, created_at, updated_at, is_active) VALUES "
                      "('B', 1, '', '', 0)");
  }
  // The project starts with one scenario and "B" makes two. Opening twice shows that the count
  // stays at 2 and doesn't grow with each open.
  for (int i = 0; i < 2; ++i) {
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM scenarios"), "2");
  }
}

TEST_F(ProjectFile, OpenFailures) {
  Result<db::Database> missing = open_project_file(work("không có.qvt"), std::nullopt);
  ASSERT_FALSE(missing.ok());
  // The message ends in the full path, so the same work() call builds the expected text.
  EXPECT_EQ(missing.error(), "Không tìm thấy tệp dự án: " + work("không có.qvt"));

  const std::string junk = work("junk.qvt");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is opened as a database. It needs some content: a file of zero bytes is
  // accepted, as AnEmptyFileBecomesANewProject shows.
  std::ofstream(junk) << "this is not a database, just some text that is long enough to be looked at....";
  Result<db::Database> not_db = open_project_file(junk, std::nullopt);
  ASSERT_FALSE(not_db.ok());
  // The part after the colon is SQLite's own English text for a file that lacks the database
  // header.
  EXPECT_EQ(not_db.error(), "Lỗi khởi tạo cơ sở dữ liệu: file is not a database");
}

// The SHA-256 of a file's bytes, and whether SQLite left a side file.
std::string file_checksum(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration. Binary mode above matters as well, so that the bytes are read as stored.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return password_hash_hex(bytes);  // any fixed digest of the bytes serves
}

// Looks for the rollback journal and the two write-ahead-log files that SQLite puts next to a
// database. A checksum of the main file would not show that one of them was left behind.
bool has_side_file(const std::string& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    if (fs::exists(path + suffix)) return true;
  return false;
}

// A database built without create_project_file, to be taken for what it is and not turned into a
// project.
struct ForeignCase {
  const char* name;
  const char* sql;  // run on a plain new database
};

TEST_F(ProjectFile, AFileThatIsNotAProjectIsRefusedAndLeftByteForByte) {
  // A familiar name must not be enough to pass: the second case has a teachers table and the third
  // an app_meta table, yet both get the same refusal as the notes database.
  const ForeignCase cases[] = {
      {"another program's database",
       "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
       "INSERT INTO notes (body) VALUES ('ghi chú');"},
      {"a table named like one of ours",
       "CREATE TABLE teachers (id INTEGER PRIMARY KEY, name TEXT, salary REAL);"
       "INSERT INTO teachers (name, salary) VALUES ('An', 1.5);"},
      {"its own app_meta",
       "CREATE TABLE app_meta (key TEXT PRIMARY KEY, value TEXT);"
       "INSERT INTO app_meta VALUES ('version', '7');"
       "CREATE TABLE settings (k TEXT, v TEXT);"},
      {"only an index and a view",
       "CREATE TABLE t (x); CREATE INDEX ix ON t(x); CREATE VIEW v AS SELECT x FROM t;"},
  };
  int n = 0;
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = work("khác" + std::to_string(n++) + ".db");
    {
      // Opened without a mode, which here creates the file. The block ends the connection before
      // the checksum is taken, so later changes can't come from this connection.
      Result<db::Database> made = db::Database::open(path);
      ASSERT_TRUE(made.ok());
      db::testing::exec(*made, c.sql);
    }
    const std::string before = file_checksum(path);
    // With and without a password the answer is the same, so a foreign file is reported as foreign
    // and does not lead to a question for its password.
    for (const std::optional<std::string>& password :
         {std::optional<std::string>(), std::optional<std::string>("mk")}) {
      Result<db::Database> opened = open_project_file(path, password);
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(),
                "Tệp này không phải tệp dự án Kestrova nên không được mở (tệp được giữ nguyên): " + path);
    }
    // The entry that skips the password check must still make this check.
    Result<db::Database> copy = open_project_file_no_password(path);
    ASSERT_FALSE(copy.ok());
    // Compared after three attempts, two with open_project_file and one without the password
    // check, so a write by any of them would show.
    EXPECT_EQ(file_checksum(path), before);
    EXPECT_FALSE(has_side_file(path));
  }
}

// To SQLite a file of zero bytes is a valid empty database, so it is neither junk nor foreign. The
// open gives it the schema and a first scenario.
TEST_F(ProjectFile, AnEmptyFileBecomesANewProject) {
  const std::string path = work("rỗng.qvt");
  std::ofstream(path).close();
  Result<db::Database> opened = open_project_file(path, std::nullopt);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM scenarios"), "1");
}

struct DamageCase {
  const char* name;
  const char* sql;      // run on a plain connection to a new project
  const char* missing;  // the table the refusal names; nullptr: it opens
};

// Dropping a core table is refused by name, because making it again empty would open a project
// with its data silently gone. A table that belongs to a later feature may be absent from an older
// file, so the open creates it instead.
TEST_F(ProjectFile, AProjectMissingATableIsRefusedAsDamaged) {
  const DamageCase cases[] = {
      {"teachers gone", "DROP TABLE teachers;", "teachers"},
      {"the timetable's lessons gone", "DROP TABLE schedule_slots;", "schedule_slots"},
      {"the scenarios gone", "DROP TABLE scenarios;", "scenarios"},
      {"school settings gone", "DROP TABLE school_info;", "school_info"},
      {"a table others point at", "DROP TABLE exam_campaigns;", "exam_campaigns"},
      // A file from before the coordination pages gains their tables.
      {"a later feature's own table", "DROP TABLE coord_subject_exceptions;", nullptr},
  };
  int n = 0;
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = make_project("hỏng" + std::to_string(n++) + ".qvt");
    {
      Result<db::Database> raw_write = db::Database::open(path, db::OpenMode::read_write);
      ASSERT_TRUE(raw_write.ok());
      db::testing::exec(*raw_write, c.sql);
    }
    const std::string before = file_checksum(path);
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    // The one case that opens gains a table, so its bytes change; it leaves before the checksum
    // comparison, which holds for refused files.
    if (!c.missing) {
      ASSERT_TRUE(opened.ok()) << opened.error();
      continue;
    }
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), std::string("Tệp dự án bị hỏng: thiếu bảng ") + c.missing +
                                  ". Hãy mở một bản sao lưu của dự án.");
    EXPECT_EQ(file_checksum(path), before);
  }
}

// The limits of an Argon2id record come with the record.  One with other
// limits than the program writes is damage, refused before the hash runs
// (a crafted memory limit made the open allocate gigabytes first).  The
// cases keep their limits small, so even a check that ran them stays cheap.
TEST_F(ProjectFile, AStoredPasswordWithOtherLimitsIsRefusedAsDamagedUnrun) {
  Result<std::string> ours = make_password_record("mk");
  ASSERT_TRUE(ours.ok());
  // Rebuilds the limits part of a record from libsodium's constants. The record states memory in
  // KiB, hence the division: 67108864 / 1024 = 65536, which gives "$m=65536,t=2,p=1$".
  const std::string limits = "$m=" + std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) +
                             ",t=" + std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE) + ",p=1$";
  // Has to stop the test here, since the next step uses the found position without testing it for
  // npos.
  ASSERT_NE(ours->find(limits), std::string::npos) << *ours;
  // What follows the limits, that is the salt and hash of a real record. The altered records reuse
  // it and so differ from a genuine one in their limits alone.
  const std::string rest = ours->substr(ours->find(limits) + limits.size());
  // Twice the memory, one more pass, a second lane, and limits below ours. The last one shows that
  // the limits must be equal to ours, not merely below a maximum.
  const char* crafted[] = {"$m=131072,t=2,p=1$", "$m=65536,t=3,p=1$", "$m=65536,t=2,p=2$", "$m=8,t=1,p=1$"};
  const std::string damaged =
      "Tệp dự án bị hỏng: mật khẩu mở tệp được lưu không đúng dạng Kestrova ghi ra nên không được kiểm tra. "
      "Hãy mở một bản sao lưu của dự án.";
  int n = 0;
  for (const char* other : crafted) {
    SCOPED_TRACE(other);
    const std::string record = "$argon2id$v=19" + std::string(other) + rest;
    const std::string path = make_project("băm" + std::to_string(n++) + ".qvt");
    store_hash(path, record);
    // The right password, a wrong one and none all give the damage message, so the form of the
    // record is judged before the password is asked for or compared.
    for (const std::optional<std::string>& given :
         {std::optional<std::string>("mk"), std::optional<std::string>("khác"),
          std::optional<std::string>()}) {
      Result<db::Database> opened = open_project_file(path, given);
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), damaged);
    }
    EXPECT_FALSE(password_matches(record, "mk"));
    // Without the password check the damaged record doesn't stop the open. set_file_password then
    // has to judge the record itself, and it refuses with the same message rather than replacing
    // the record.
    Result<db::Database> unchecked = open_project_file_no_password(path);
    ASSERT_TRUE(unchecked.ok());
    Status change = set_file_password(*unchecked, std::string("mk"), std::string("mới"));
    ASSERT_FALSE(change.ok());
    EXPECT_EQ(change.error(), damaged);
  }
  // The record the program writes still opens.
  const std::string path = make_project("băm đúng.qvt", std::string("mk"));
  EXPECT_TRUE(open_project_file(path, std::string("mk")).ok());
}

struct ForeignSqlCase {
  const char* name;
  const char* sql;  // run on a plain connection to a new project
  // The kind of object and its quoted name, exactly as the refusal prints them.
  const char* named;
};

// A file's schema is SQL the file carries.  A trigger of its own would run on
// the planner's next edit; the file is refused before any statement of
// ours runs, naming the object, and stays byte for byte as it was.
TEST_F(ProjectFile, AProjectCarryingSqlOfItsOwnIsRefusedBeforeItRuns) {
  // The second case also empties scenarios. Opening such a file would insert a scenario, and that
  // insert would fire the trigger and delete the teachers, so the refusal has to come before the
  // open's own writes and not just before later edits.
  const ForeignSqlCase cases[] = {
      {"a trigger on adding a room",
       "CREATE TRIGGER xoa AFTER INSERT ON rooms BEGIN DELETE FROM assignments; "
       "UPDATE school_info SET school_name = 'bị đổi'; END;",
       "trigger \"xoa\""},
      {"a trigger on opening's own writes",
       "CREATE TRIGGER mo AFTER INSERT ON scenarios BEGIN DELETE FROM teachers; END; DELETE FROM scenarios;",
       "trigger \"mo\""},
      {"a view", "CREATE VIEW v AS SELECT * FROM teachers;", "view \"v\""},
      {"a table of its own", "CREATE TABLE ghi_chu (x TEXT);", "bảng \"ghi_chu\""},
  };
  int n = 0;
  for (const ForeignSqlCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = make_project("lạ" + std::to_string(n++) + ".qvt");
    {
      Result<db::Database> raw_write = db::Database::open(path, db::OpenMode::read_write);
      ASSERT_TRUE(raw_write.ok());
      db::testing::exec(*raw_write, c.sql);
    }
    const std::string before = file_checksum(path);
    // These projects have no password; giving one must not lead around the check of the schema.
    for (const std::optional<std::string>& password :
         {std::optional<std::string>(), std::optional<std::string>("mk")}) {
      Result<db::Database> opened = open_project_file(path, password);
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), std::string("Tệp dự án bị hỏng: chứa ") + c.named +
                                    " không do Kestrova tạo ra nên không được mở (tệp được giữ nguyên). Hãy "
                                    "mở một bản sao lưu của dự án.");
    }
    // Also refused when the password check is skipped, and the checksum after it covers this
    // attempt too.
    EXPECT_FALSE(open_project_file_no_password(path).ok());
    EXPECT_EQ(file_checksum(path), before);
    EXPECT_FALSE(has_side_file(path));
  }
}

struct HostileSchemaCase {
  const char* name;
  const char* sql;    // run on a plain connection to a new project
  // nullptr marks the case that the open repairs instead of refusing.
  const char* named;  // the object the refusal names
};

// A definition of the file's own changes what ordinary edits do: a cascade
// where ours sets NULL deletes lessons on a rename, a CHECK fails an edit
// with English text.  Each is refused before any statement of ours runs,
// the file byte for byte as it was and no journal written beside it.
TEST_F(ProjectFile, AProjectWhoseDefinitionsDifferFromOursIsRefusedUntouched) {
  // Names alone can't tell these files apart from ours. Most cases keep a known name and change
  // what stands behind it, such as idx_assignments_class made UNIQUE or capacity turned into TEXT.
  // The first case creates its two indexes again because DROP TABLE removes a table's indexes with
  // it.
  const HostileSchemaCase cases[] = {
      {"a cascade in the lessons",
       "DROP TABLE schedule_slots; CREATE TABLE schedule_slots (id INTEGER PRIMARY KEY AUTOINCREMENT, "
       "scenario_id INTEGER NOT NULL REFERENCES scenarios(id) ON DELETE CASCADE, assignment_id INTEGER "
       "REFERENCES assignments(id) ON DELETE CASCADE, combined_id INTEGER REFERENCES "
       "combined_assignments(id) ON DELETE CASCADE, day INTEGER NOT NULL, session INTEGER NOT NULL, period "
       "INTEGER NOT NULL, room_id INTEGER REFERENCES rooms(id) ON DELETE CASCADE, is_locked INTEGER NOT NULL "
       "DEFAULT 0, color_tag TEXT); CREATE INDEX idx_slots_scenario ON schedule_slots(scenario_id); CREATE "
       "INDEX idx_slots_refs ON schedule_slots(assignment_id, combined_id);",
       "bảng schedule_slots"},
      {"a CHECK of its own",
       "DROP TABLE app_meta; CREATE TABLE app_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL CHECK "
       "(length(value) < 3));",
       "bảng app_meta"},
      {"a UNIQUE index", "CREATE UNIQUE INDEX idx_slots_cell ON schedule_slots(day, session, period);",
       "chỉ mục idx_slots_cell"},
      {"an index of ours made UNIQUE",
       "DROP INDEX idx_assignments_class; CREATE UNIQUE INDEX idx_assignments_class ON "
       "assignments(class_id);",
       "chỉ mục idx_assignments_class"},
      {"a changed column",
       "ALTER TABLE rooms RENAME COLUMN capacity TO suc_chua; ALTER TABLE rooms ADD COLUMN capacity TEXT;",
       "bảng rooms"},
      {"a changed default", "ALTER TABLE rooms DROP COLUMN note; ALTER TABLE rooms ADD COLUMN note TEXT;",
       "bảng rooms"},
      {"an extra index", "CREATE INDEX idx_extra ON teachers(code);", "chỉ mục idx_extra"},
      {"an index of ours gone", "DROP INDEX idx_sub_logs_date;", nullptr},  // made again on open
  };
  int n = 0;
  for (const HostileSchemaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = make_project("cấu trúc" + std::to_string(n++) + ".qvt");
    {
      Result<db::Database> raw_write = db::Database::open(path, db::OpenMode::read_write);
      ASSERT_TRUE(raw_write.ok());
      db::testing::exec(*raw_write, c.sql);
    }
    const std::string before = file_checksum(path);
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    // A missing index holds no data of its own and can be rebuilt from the table, so this file
    // opens. Building it writes to the file, hence no checksum comparison.
    if (!c.named) {
      EXPECT_TRUE(opened.ok()) << opened.error();
      continue;
    }
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(),
              std::string("Tệp dự án bị hỏng: ") + c.named +
                  " có cấu trúc khác với cấu trúc Kestrova tạo ra nên không được mở (tệp được "
                  "giữ nguyên). Hãy mở một bản sao lưu của dự án.");
    EXPECT_FALSE(open_project_file_no_password(path).ok());
    EXPECT_EQ(file_checksum(path), before);
    EXPECT_FALSE(has_side_file(path));
  }
}

TEST(Connection, DistrustsTheSchemaAndIsDefensive) {
  Result<db::Database> db = db::Database::open(":memory:");
  ASSERT_TRUE(db.ok());
  // With this setting off, SQLite limits which functions and virtual tables a view, trigger or
  // CHECK stored in the file may use.
  EXPECT_EQ(one(*db, "PRAGMA trusted_schema"), "0");
  // The defensive mode refuses to make the schema writable.
  db::testing::exec(*db, "CREATE TABLE t (x); PRAGMA writable_schema = ON;");
  EXPECT_FALSE(
      db->execute_batch("UPDATE sqlite_master SET sql = 'CREATE TABLE t (y)' WHERE name = 't'").ok());
}

// The folder's permissions count as much as the file's, since SQLite creates its journal next to
// the database and can't change the file without it.
struct WriteProtectionCase {
  const char* name;
  fs::perms folder;
  fs::perms file;
  // Compared as a prefix only.
  const char* refusal_start;
};

// As root every file is writable, so the check runs in a child that has
// given up root for "nobody"; the files stay owned by root.
TEST_F(ProjectFile, AFileOrFolderThatCannotBeWrittenIsRefusedAtOpen) {
  using fs::perms;
  // In octal, a 0444 file in a 0777 folder, then a 0666 file in a 0755 folder. For a user who is
  // not the owner, just one of the two denies writing in each case, so the message must name the
  // right one.
  const WriteProtectionCase cases[] = {
      {"read-only file", perms::all, perms::owner_read | perms::group_read | perms::others_read,
       "Tệp dự án chỉ cho phép đọc, không thể lưu thay đổi: "},
      {"read-only folder",
       perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec,
       perms::all & ~(perms::owner_exec | perms::group_exec | perms::others_exec),
       "Thư mục chứa tệp dự án không cho phép ghi, không thể lưu thay đổi: "},
  };
  // The child runs as another user and needs the execute bit on this folder to reach the paths
  // below it; without it the open would fail for a different reason.
  fs::permissions(root(), perms::owner_all | perms::group_exec | perms::others_exec);
  int n = 0;
  for (const WriteProtectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root() / ("khóa" + std::to_string(n++));
    fs::create_directories(folder);
    const std::string path = (folder / "dự án.qvt").string();
    // Created while everything is still writable. The temporary Result is gone at the end of the
    // statement, so the permissions change with no connection open.
    ASSERT_TRUE(create_project_file(path, std::nullopt, std::nullopt).ok());
    fs::permissions(path, c.file);
    fs::permissions(folder, c.folder);
    const bool as_root = ::geteuid() == 0;
    // Without root there is nothing to give up: child is set to 0 and the check runs in the test
    // process itself, with no fork.
    const pid_t child = as_root ? ::fork() : 0;
    ASSERT_GE(child, 0);
    if (child == 0) {
      // setuid called as root also replaces the saved user id, so the child can't go back. It
      // leaves through _exit, which skips the fixture's clean-up and the remaining tests. The exit
      // code carries the result, as a failed EXPECT in the child would not reach the parent: 0
      // refused, 10 setuid failed, 11 not refused.
      if (as_root && ::setuid(65534) != 0) ::_exit(10);
      Result<db::Database> opened = open_project_file(path, std::nullopt);
      const bool refused = !opened.ok() && opened.error().starts_with(c.refusal_start);
      if (!as_root) {
        EXPECT_TRUE(refused) << (opened.ok() ? "opened" : opened.error());
      } else {
        ::_exit(refused ? 0 : 11);
      }
    } else {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // A child killed by a signal has no exit code, so this is checked before WEXITSTATUS is
      // read.
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the child was not refused as it should have been";
    }
    fs::permissions(folder, perms::owner_all);
  }
}

TEST_F(ProjectFile, CreateWritesSettingsMetadataAndScenario) {
  SchoolInfo info;
  info.name = "Trường Thử";
  info.days_per_week = 5;
  const std::string path = work("a/b/c/new.qvt");  // the folder chain does not exist yet
  // An empty password counts as none, so the file must come out without a password_hash row; the
  // count of 0 below checks this.
  Result<db::Database> created = create_project_file(path, info, std::string(""));
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(one(*created, "SELECT name, days_per_week FROM school_info WHERE id = 1"), "Trường Thử|5");
  EXPECT_EQ(one(*created, "SELECT value FROM app_meta WHERE key = 'schema_version'"), "1");
  EXPECT_EQ(one(*created, "SELECT COUNT(*) FROM app_meta WHERE key = 'created_at'"), "1");
  EXPECT_EQ(one(*created, "SELECT COUNT(*) FROM app_meta WHERE key = 'password_hash'"), "0");
  // The last column is a comparison: 1 means that both timestamps hold the same value.
  EXPECT_EQ(one(*created,
                "SELECT name, description, sort_order, is_active, placement_rate, constraints_snapshot_json, "
                "created_at = updated_at FROM scenarios"),
            "Phương án 1 (Chính)|Phương án mặc định ban đầu|0|1|0.0|{}|1");
  // Nothing but the file itself is left in its folder.
  std::vector<std::string> names;
  // The connection in created is still open here, so neither a temporary file nor a journal may
  // remain even before it closes.
  for (const auto& entry : fs::directory_iterator(work("a/b/c"))) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"new.qvt"});
}

TEST_F(ProjectFile, CreateWithoutSettingsTakesTheDefaultSchool) {
  Result<db::Database> created = create_project_file(work("d.qvt"), std::nullopt, std::string("pw"));
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(one(*created, "SELECT name, level, school_year, morning_periods FROM school_info"),
            "Trường học mới|thpt|2026-2027|5");
  // Checked through password_matches because a record has a fresh salt each time and can't be
  // compared with a fixed text.
  EXPECT_TRUE(
      password_matches(one(*created, "SELECT value FROM app_meta WHERE key = 'password_hash'"), "pw"));
}

TEST_F(ProjectFile, CreateReplacesAnExistingFileButNeverAFolder) {
  const std::string path = make_project("old.qvt");
  {
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    ASSERT_TRUE(opened.ok());
    // A marker row: its absence after the second create shows that the old contents were replaced
    // and not merely opened again.
    db::testing::exec(*opened,
                      "INSERT INTO locations (code, name, address, note) VALUES ('X', 'Cũ', '', '')");
  }
  Result<db::Database> replaced = create_project_file(path, std::nullopt, std::nullopt);
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  EXPECT_EQ(one(*replaced, "SELECT COUNT(*) FROM locations"), "0");

  fs::create_directories(work("folder.qvt"));
  Result<db::Database> refused = create_project_file(work("folder.qvt"), std::nullopt, std::nullopt);
  ASSERT_FALSE(refused.ok());
  // The end of the message is the system's text for the error EISDIR.
  EXPECT_EQ(refused.error(), "Không thể ghi đè tệp cũ: Is a directory");
}

TEST_F(ProjectFile, FailedFillerLeavesTheOldFileInPlace) {
  const std::string path = make_project("keep.qvt");
  {
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(*opened,
                      "INSERT INTO locations (code, name, address, note) VALUES ('K', 'Giữ', '', '')");
  }
  // The filler adds row "N" to the new project and then fails. Its own error must come back
  // unchanged, and "N" must disappear together with the abandoned project.
  Result<db::Database> failed =
      create_project_file(path, std::nullopt, std::nullopt, [](db::Database& db) -> Status {
        KESTROVA_TRY(db.execute_batch(
            "INSERT INTO locations (code, name, address, note) VALUES ('N', 'Mới', '', '')"));
        return fail("dừng giữa chừng");
      });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "dừng giữa chừng");
  Result<db::Database> opened = open_project_file(path, std::nullopt);
  ASSERT_TRUE(opened.ok());
  // Just "K": the old row is still there and the filler's row did not reach this file.
  EXPECT_EQ(rows(*opened, "SELECT code FROM locations"), std::vector<std::string>{"K"});
  // Counts the entries of the work folder. One means that the failed create left no half-made file
  // beside the old project.
  EXPECT_EQ(std::distance(fs::directory_iterator(work("")), fs::directory_iterator()), 1);
}

TEST_F(ProjectFile, AnOldPasswordDigestOpensAndIsReplacedOnTheNextChange) {
  const std::string path = make_project("cũ.qvt");
  store_hash(path, password_hash_hex("cũ"));
  Result<db::Database> opened = open_project_file(path, std::string("cũ"));
  ASSERT_TRUE(opened.ok()) << opened.error();
  // Opening does not rewrite the stored form; only a change does.
  EXPECT_EQ(one(*opened, "SELECT value FROM app_meta WHERE key = 'password_hash'"), password_hash_hex("cũ"));
  // A wrong current password is refused for the digest form as well, and the successful change
  // after it shows that the stored digest was left in place.
  ASSERT_FALSE(set_file_password(*opened, std::string("sai"), std::string("mới")).ok());
  ASSERT_TRUE(set_file_password(*opened, std::string("cũ"), std::string("mới")).ok());
  const std::string stored = one(*opened, "SELECT value FROM app_meta WHERE key = 'password_hash'");
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  // Closed first, so that the opens below read the changed password from the file on their own
  // connections.
  opened->close();
  EXPECT_EQ(open_project_file(path, std::string("cũ")).error(), "Mật khẩu mở tệp không đúng.");
  EXPECT_TRUE(open_project_file(path, std::string("mới")).ok());
}

// The steps build on each other on one connection: no password, then "một", then "hai", then none
// again. Each stage relies on the row the previous one left.
TEST_F(ProjectFile, SetAndClearPassword) {
  const std::string path = make_project("pw.qvt");
  Result<db::Database> opened = open_project_file(path, std::nullopt);
  ASSERT_TRUE(opened.ok());
  db::Database& db = *opened;

  // Without a stored password the current one is not looked at.
  ASSERT_TRUE(set_file_password(db, std::string("rác"), std::string("một")).ok());
  EXPECT_TRUE(password_matches(one(db, "SELECT value FROM app_meta WHERE key = 'password_hash'"), "một"));

  struct ChangeCase {
    std::optional<std::string> current;
    const char* outcome;
  };
  // Here a missing or empty current password gives the same error as a wrong one, unlike
  // open_project_file, which answers those two with PASSWORD_REQUIRED.
  const ChangeCase refused[] = {{std::nullopt, "Mật khẩu hiện tại không đúng."},
                                {std::string(""), "Mật khẩu hiện tại không đúng."},
                                {std::string("Một"), "Mật khẩu hiện tại không đúng."}};
  for (const ChangeCase& c : refused) {
    Status status = set_file_password(db, c.current, std::string("hai"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), c.outcome);
  }
  // Succeeds because "một" is still in force, so none of the three refused changes touched the
  // record.
  ASSERT_TRUE(set_file_password(db, std::string("một"), std::string("hai")).ok());
  EXPECT_TRUE(password_matches(one(db, "SELECT value FROM app_meta WHERE key = 'password_hash'"), "hai"));

  // Clearing: an empty new password deletes the key; a second clear too.
  ASSERT_TRUE(set_file_password(db, std::string("hai"), std::string("")).ok());
  // The row is deleted rather than set to an empty value, though an open would treat both as
  // unprotected.
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM app_meta WHERE key = 'password_hash'"), "0");
  ASSERT_TRUE(set_file_password(db, std::nullopt, std::nullopt).ok());
  db.close();
  EXPECT_TRUE(open_project_file(path, std::nullopt).ok());
}

}  // namespace
}  // namespace kestrova::files
