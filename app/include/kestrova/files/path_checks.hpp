// path_checks.hpp - the tests a path from the interface passes before any
// file is touched.
//
// Paths travel as text and reach the system as C strings, which end at the
// first NUL byte: "/x/evil.desktop\0.html" would pass the extension test on
// the whole text and then write "/x/evil.desktop".  So a NUL anywhere in a
// path is refused by every command that takes one, before anything else.
//
// A path at which the program makes a new file or folder (a new project, an
// export, the export folder) must also say exactly where: not blank, no
// white space at either end (a name of one space is almost never meant), and
// absolute, so that nothing lands in whatever folder the program happened
// to start in.
#pragma once

#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::files {

// Refuses a text holding a NUL byte: "{what} chứa ký tự NUL nên không hợp
// lệ.".  `what` names the path in the sentence ("Đường dẫn tệp xuất").
Status check_no_nul(std::string_view path, std::string_view what = "Đường dẫn");

// Refuses a path at which something other than a regular file or a folder
// exists, following links: a FIFO, a device node or a socket.  Opening a
// FIFO waits for a writer that never comes, and a project "created" at a
// device node would replace the node.  Absent paths and dangling links pass
// (they are made anew); folders are left to each command's own answer.
// "{what} \"{path}\" là {kind}, không phải tệp thông thường, nên không được
// dùng."
Status check_not_special(std::string_view path, std::string_view what);

// check_not_special of the files SQLite keeps beside a database
// ("-journal", "-wal", "-shm"): it reads a journal on every open, so one that
// is a FIFO would hang the open as the file itself would.
Status check_side_files_not_special(std::string_view database_path);

// check_no_nul, then refuses a blank text, a text with white space at
// either end and a relative path, each with a sentence naming `what`.
Status check_target_path(std::string_view path, std::string_view what);

}  // namespace kestrova::files
