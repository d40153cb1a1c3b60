#pragma once
// The freedesktop text formats the file association writes and reads back: the Exec key of a
// desktop entry (arguments quoted by freedesktop's Exec rules, then escaped as a key
// file string), the entry and the MIME package for script files, and the [Default
// Applications] group of mimeapps.list, edited line by line so that everything else in the
// file (other programs' defaults, comments) stays as it was.
// Tests: tests/editor/desktop_entry_test.cpp
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

inline constexpr std::string_view kScriptMimeType = "text/x-oltavo-script";
inline constexpr std::string_view kRunnerDesktopId = "oltavo-corvane.desktop";
inline constexpr std::string_view kMimePackageFile = "oltavo-script.xml";

// One argument of an Exec value: in double quotes with ", `, $ and \ escaped, % doubled, then
// escaped as a key file string (\ doubled, line ends and tabs as \n, \r, \t). Nullopt for text
// a desktop entry cannot hold (not UTF-8, or a NUL byte).
std::optional<std::string> QuoteExecArgument(std::string_view arg);
// The arguments of an Exec value as a launcher sees them (field codes left as written).
std::vector<std::string> SplitExecValue(std::string_view value);

// The desktop entry that runs `runner` with the opened file; nullopt when the path cannot be
// written into one.
std::optional<std::string> RunnerDesktopEntry(const std::string& runner);
// The MIME type of *.ftp files. Its glob weighs more than the default 50, so the user's
// choice wins over another type that also claims the extension; that type stays as it is.
std::string ScriptMimePackage();
// The value of `key` in the [Desktop Entry] group, key file escapes undone; nullopt when absent.
std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view key);

// The desktop ids listed as the default for `mime` in mimeapps.list text, in order.
std::vector<std::string> DefaultApplications(std::string_view text, std::string_view mime);
// `id` becomes the first default for `mime`; other ids listed there stay after it.
std::string WithDefaultApplication(std::string_view text, std::string_view mime, std::string_view id);
// `id` leaves the defaults of `mime`; the key goes when nothing is left.
std::string WithoutDefaultApplication(std::string_view text, std::string_view mime, std::string_view id);

}  // namespace editor
