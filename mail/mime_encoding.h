#pragma once
// The encodings a mail message is written in: base64 in lines of 76 characters,
// quoted-printable (RFC 2045), encoded words for header texts (RFC 2047), and the cleaning
// that keeps a header field on its one line.
// Tests: tests/mail/mime_encoding_test.cpp
#include <string>
#include <string_view>

namespace mail {

// Base64 of `bytes`, each line of at most 76 characters ended by CR LF.
std::string Base64Lines(std::string_view bytes);
// Quoted-printable of a text whose lines end with CR LF, LF or CR; the result's lines end with
// CR LF and hold at most 76 characters. A "." stays as it is: the SMTP client stuffs dots.
std::string QuotedPrintable(std::string_view text);
// True when `text` is well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view text);
// The charset a text is declared in: "utf-8" when it is valid UTF-8, else "iso-8859-1".
const char* CharsetOf(std::string_view text);
// The text without CR, LF and NUL, so that it cannot end its header line or start another.
std::string HeaderSafe(std::string_view text);
// An address as it stands between angle brackets, in a header or an SMTP command: without CR,
// LF, NUL and the brackets, so it can close neither the brackets nor the line.
std::string AddressSafe(std::string_view address);
// The text as it may stand in a header: unchanged when printable ASCII, else one or more
// encoded words (=?charset?B?...?=) separated by a folding CR LF SP. CR, LF and NUL are removed.
std::string EncodedText(std::string_view text);

}  // namespace mail
