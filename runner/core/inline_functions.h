#pragma once
// The functions written inline in any statement and replaced by their results while the
// statement is expanded. The statement loop calls the steps in this order, with
// ApplyDateTimeTokens (substitution.h) between the file-name and SUBSTR( steps:
//   ApplyCaseFunctions    LOWER(text)  UPPER(text)
//   ApplyDateFunctions    DATETOJULIAN(date) JULIANTODATE(n) MONTH( DAY( YEAR( DAYOFWEEK(date)
//   ApplyFileNameFunctions getfiledir( getfilename( getfileext( changefileext(name, ext)
//   ApplySubstr           SUBSTR(text, start, count)   - ends the statement
//   ApplyPosition         POSITION(needle, haystack)   - ends the statement
//   ApplyLength           LENGTH(text)                 - ends the statement
//   ApplyCharCodes        //n// with n from 0 to 255, one to three digits
// Names are found without regard to case. Positions and lengths count bytes. A bad number or
// date throws ERunnerError ("'x' is not a valid integer value", "... valid date").
// Tests: tests/runner/inline_functions_test.cpp
#include <string>

#include "runner/core/transcript_sink.h"

namespace runner {

// LOWER( and UPPER(: the text up to the first ")" changes case and the ")" goes. Without a
// ")" the text up to the last-but-one character changes case and the last character goes.
std::string ApplyCaseFunctions(const std::string& text);

// Dates are read and written in the short date format. When anything was replaced, the
// statement as it was is written as " (" + text + ")" with kind trExecution.
std::string ApplyDateFunctions(const std::string& text, const TWriteLine& write);

// Each applied once: the statement becomes the text before the name plus the quoted result;
// the text after the ")" is dropped. Names without "/" resolve against `currentLocalDir`.
std::string ApplyFileNameFunctions(const std::string& text, const std::string& currentLocalDir);

// The call and the rest of the statement become the result. SUBSTR( is repeated while the
// statement holds one.
std::string ApplySubstr(const std::string& text);
std::string ApplyPosition(const std::string& text);
std::string ApplyLength(const std::string& text);

// Read from left to right: "//" + one to three digits + "//" with a value up to 255 becomes
// that character, and reading goes on after it; so //13//10// is a carriage return and "10//".
std::string ApplyCharCodes(const std::string& text);

}  // namespace runner
