#pragma once
// Remote path helpers shared by the FTP engine and the runner's commands, and the two ways a
// directory is read out of a server's reply (the quoted form of a 257 reply, and the drive
// form some Windows servers give).
// Tests: tests/engine/ftp_paths_test.cpp
#include <string>
#include <string_view>

namespace engine {

// Path without one trailing "/", then "/" appended when `add`; an empty result becomes "/".
std::string AddSlash(std::string_view path, bool add);
// Path without one trailing "\", then "\" appended when `add`.
std::string AddBackslash(std::string_view path, bool add);
// Without all trailing "/", then all leading "/", then all trailing and leading "\".
std::string StripSlashes(std::string_view path);
std::string ToSlashes(std::string_view path);
std::string ToBackslashes(std::string_view path);
// The directory part of a remote path without its trailing "/" (the root stays "/"); empty
// for a bare name.
std::string RemotePathOf(std::string_view path);
// The part after the last "/" or "\".
std::string RemoteNameOf(std::string_view path);

// The text between the first and the second double quote, "\" turned into "/"; empty when the
// reply holds fewer than two. (A doubled quote inside the name, RFC 959's escape, is not
// undone: servers that quote names that way are rare and the result only fills CurrentDir.)
std::string QuotedDirectory(std::string_view reply);
// «/C:/pub» and «C:\pub» both become «/pub» (NetTerm and Serv-U report their drive).
std::string FromDriveForm(std::string_view directory);

// True when `text` holds CR, LF or NUL: such a command argument is never sent, since it would
// smuggle a second command onto the control connection.
bool HasLineBreak(std::string_view text);

}  // namespace engine
