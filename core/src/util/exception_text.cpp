// exception_text.cpp - the text of a failure that ended work abnormally.

#include "kestrova/util/exception_text.hpp"

namespace kestrova {

std::string describe_exception(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace kestrova
