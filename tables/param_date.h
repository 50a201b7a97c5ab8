// Comparing a date text with the reference date of the parameter table "PARAM".
#pragma once

#include <string>

namespace platform {
struct Runtime;
}

namespace tables {

// Opens "PARAM.DBF" (current directory) exclusively in work area 9, closing what was open
// there; the table stays open there and area 9 stays current. DATA and the column PARAM of
// the row the table stands on after opening are dates written with their major part in
// characters 3-4 and their minor part in characters 1-2, compared as texts: false when DATA
// lies before PARAM, else true. DATA is the argument (a column DATA of "PARAM" does not
// take its place). A missing "PARAM" file, or one another process holds, is said with
// MENSAGEM at row 23, column 10 and gives false, as does Default in the error dialog for an
// invalid table or one without the column PARAM: a date that could not be checked is not
// taken as valid.
bool TESTAPARAM(platform::Runtime& rt, const std::string& DATA);

}  // namespace tables
