#pragma once
// Date readers of the listing parser. Every reader returns the date text in the regional
// date-and-time format (no time at exactly midnight) or, when the text cannot be read, the
// default date 1980-01-01. Two-digit years go through the year window. "now" is passed in,
// so that the year a listing leaves out is inferred the same way in tests.
// Tests: tests/engine/listing_dates_test.cpp
#include <string>
#include <string_view>

#include "support/date_time.h"

namespace engine {

// 1 January 1980, 00:00, as text.
const std::string& DefaultListingDate();
// Sets out to the date-and-time text of T with its year through the year window, or to the
// default date when T is not a valid date and time.
void SetListingDate(support::TDateTime t, std::string& out);
// The date-and-time text of T with its year through the year window, or the default date
// when T is not a valid date and time.
std::string FormatListingDate(support::TDateTime t);
// Whether T, with its year through the year window, is a valid date and time.
bool ListingDateValid(support::TDateTime t);
// Sets out to the text of T when T is valid; false, out untouched, when it is not.
bool TrySetListingDate(support::TDateTime t, std::string& out);
// The same with the date only.
std::string FormatListingDay(support::TDateTime t);

// Month of a text beginning with an English month abbreviation, by its leading letters as
// listings write them ("Jan" ... "Dec"); 0 when the first letter names no month.
int UnixMonth(std::string_view text);

// «Mon DD HH:MM» (the year is now's, or the one before when that would lie more than two
// days after now) and «Mon DD YYYY».
std::string ParseUnixDate(std::string_view text, const support::TDateTime& now);
// The same from the words of a listing: month, day, and the time or year.
void ParseUnixDate(std::string_view month, std::string_view day, std::string_view rest,
                   const support::TDateTime& now, std::string& out);
// The date of a recent file, whose listing gives month, day and time but no year: this year,
// or the one before when that would lie more than two days after now.
void SetRecentDate(int month, int day, int hour, int minute, const support::TDateTime& now,
                   std::string& out);
// «MM-DD-YY» or «MM-DD-YYYY» and «HH:MM» with an optional AM/PM suffix.
std::string ParseDosDate(std::string_view date, std::string_view time);
// EPLF: decimal seconds since 1970-01-01 00:00.
std::string EplfDate(std::string_view seconds);
// VMS: «DD-MMM-YYYY» and «HH:MM[:SS[.cc]]»; false when the text is not of that form.
bool ParseVmsDate(std::string_view date, std::string_view time, std::string& out);
// «YYYY-MM-DD», «YYYY/MM/DD» or «MM/DD/YY(YY)» and an optional «HH:MM[:SS]»; false when the
// text is not of that form.
bool ParseNumericDate(std::string_view date, std::string_view time, std::string& out);
// «H:MM» or «HH:MM» with optional «:SS»; false when not of that form or out of range.
bool ParseClockTime(std::string_view text, int& hour, int& minute, int& second);

}  // namespace engine
