// exception_text.hpp - the text of a failure that ended work abnormally.
//
// Exceptions never cross a module boundary: whoever catches one at such a
// boundary (the dispatcher, the task runtime, start-up) turns it into this
// text and goes on with an error value.
#pragma once

#include <exception>
#include <string>

namespace kestrova {

// The exception's what() text, or "unknown failure" for anything else.
std::string describe_exception(std::exception_ptr failure);

}  // namespace kestrova
