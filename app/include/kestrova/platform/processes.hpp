// processes.hpp - starting other programs: reading a helper's output, and
// handing a file, folder or link to the desktop's default handler.
//
// Programs are started with posix_spawnp and an argument vector, never
// through a shell, so no text of ours or of the user's is ever parsed as a
// command line: a path is always exactly one argument.
//
// The opener is replaceable: tests install a fake that records the argument
// vector, so no test starts a real program or opens a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kestrova/util/result.hpp"

namespace kestrova::platform {

// Runs `argv` (argv[0] looked up on PATH) and returns what it wrote to its
// standard output once it has ended; its standard input and error are
// /dev/null.  Fails when it cannot be started or ends with a non-zero status.
Result<std::string> read_program_output(const std::vector<std::string>& argv);

// Hands `argv` ({"xdg-open", target}) to the desktop and answers 0, or the
// code of a refusal.  The default one starts xdg-open without waiting for
// it (a reaper thread collects its exit) and answers the system's error
// number when the program cannot be started.
using ShellOpener = std::function<int(const std::vector<std::string>& argv)>;

// The opener in use; set_shell_opener installs another and returns the
// previous one (tests restore it).
ShellOpener set_shell_opener(ShellOpener opener);

// Opens `target` (an absolute file or folder path, or an https link) with
// the default handler.  Fails with "Không thể mở tệp/thư mục {target}
// (xdg-open mã {code})." when the opener refuses.
Status shell_open(const std::string& target);

}  // namespace kestrova::platform
