// student_code.hpp - the one comparison form of GDPT 2018 student codes.
//
// Codes are typed by hand and imported from spreadsheets, so "hs01 " and
// "HS01" and "đ01"/"Đ01" must count as the same student.  Both the save
// path and the open-time de-duplication use fold_student_code, built on the
// full Unicode upper-casing of util/unicode_text.hpp, so a code that one of
// them calls unique the other never calls a duplicate.
#pragma once

#include <string>
#include <string_view>

#include "kestrova/util/result.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova::db {

class Database;

// The key under which two student codes are the same: trimmed, then
// upper-cased with full Unicode rules.  "" for a code of white space only.
std::string fold_student_code(std::string_view code);

// Makes fold_student_code available to SQL on this connection as the
// deterministic function fold_student_code(text), so queries can compare
// codes the same way: WHERE fold_student_code(code) = fold_student_code(?1).
// The function lives on the connection only; nothing in the file uses it.
Status register_student_code_fold(Database& db);

}  // namespace kestrova::db
