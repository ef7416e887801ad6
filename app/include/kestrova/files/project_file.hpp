// project_file.hpp - opening and creating project files, and the
// file-open password.
//
// A project is one SQLite file (".qvt").  Every opener returns the open
// connection, with the current schema, foreign keys on and a default
// scenario present; the command handlers keep it in AppState and load the
// project from it.  None of these takes a lock: the handlers call them
// while they hold the connection lock.
//
// The password guards opening in this program only; the file itself is not
// encrypted and any SQLite tool reads it.  Its check runs before anything
// writes to a protected file: no migration, no repair and no default
// scenario until the password matched, so a file opened with a wrong
// password is left exactly as it was.
//
// A new file is built under a temporary name beside its target and renamed
// onto it when complete, so creating over an existing project never leaves
// a half-written file, and a failed creation leaves the old one in place.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kestrova/db/database.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::files {

// The answer of an open whose file has a password and was given none (or
// an empty one).  The default-project command adds "::" and the path.
inline constexpr std::string_view kPasswordRequiredText = "PASSWORD_REQUIRED";

// The stored password comes in two forms.  Files of earlier releases hold
// SHA-256 over a salt shared by every file (64 hexadecimal digits), which
// one guess tests against every file at once and fast.  New passwords are
// stored as libsodium's Argon2id string ("$argon2id$v=19$m=...,t=...,p=...$
// salt$hash"): a random salt of its own and a deliberately slow, memory-hard
// hash, and the text names its own parameters, so later limits still read
// old records.  Both forms are read; a change always writes the new one.

// The constant put before every password by the old form.  Digests in
// existing files were made with it, so it must never change.
inline constexpr std::string_view kPasswordHashSalt = "kestrova-qvt-pass-v1:";

// The old form: SHA-256 of the salt followed by the password's bytes, as 64
// lower-case hexadecimal digits.  No trimming and no case folding.
std::string password_hash_hex(std::string_view password);

// The new form for a password: Argon2id with libsodium's interactive limits
// and a fresh random salt.  Fails only when the memory cannot be had.
Result<std::string> make_password_record(std::string_view password);

// True when `password` is the one `stored` was made from, in either form
// (byte for byte: no trimming, no case folding).  An Argon2id record with
// other limits than make_password_record writes never matches and is never
// run (see check_stored_password_form).
bool password_matches(std::string_view stored, std::string_view password);

// Refuses a stored Argon2id record whose limits (time, memory, lanes) are
// not the ones this program writes, as damage of the file: the limits come
// with the record, so a crafted one would have the check spend gigabytes
// or minutes before any answer.  The earlier digest form and an empty value
// pass.
Status check_stored_password_form(std::string_view stored);

// Opens an existing project file (or an empty one, which becomes a new
// project).  Fails with "Không tìm thấy tệp dự án: {path}" when nothing is
// there; refuses a file or folder it cannot write, and a file that is not a
// project or lacks one of its tables (project_shape.hpp), before writing
// anything; "PASSWORD_REQUIRED" or "Mật khẩu mở tệp không đúng." for a
// protected file.
Result<db::Database> open_project_file(const std::string& path, const std::optional<std::string>& password);

// As open_project_file without the password check: only for a backup copy
// the program has just written from the open project.
Result<db::Database> open_project_file_no_password(const std::string& path);

// Extra rows a builder writes into a new file before it takes its name
// (the sample projects).  It runs on the temporary file; its failure
// removes that file and leaves whatever was at the target untouched.
using ProjectFiller = std::function<Status(db::Database&)>;

// Creates a project file at `path` (replacing a file there, never a
// folder), with the school settings (default ones when none are given),
// the metadata, the password digest when a non-empty password is given,
// and the default scenario.  Returns the connection to the file at `path`.
Result<db::Database> create_project_file(const std::string& path,
                                         const std::optional<SchoolInfo>& school_info,
                                         const std::optional<std::string>& password,
                                         const ProjectFiller& fill = nullptr);

// Sets (new password non-empty) or clears the password of the open file.
// With a password stored, the current one must match ("Mật khẩu hiện tại
// không đúng."); without one, the current password is not looked at.
Status set_file_password(db::Database& db, const std::optional<std::string>& current_password,
                         const std::optional<std::string>& new_password);

// The stored digest, "" when the file has none (no app_meta table, no row,
// or an empty value).  Reads only.
Result<std::string> stored_password_hash(db::Database& db);

}  // namespace kestrova::files
