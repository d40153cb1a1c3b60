/*
 * Builds the HTML command reference from the parsed statement descriptions: one page per statement
 * and an index grouped by keyword family. FamilyOf looks each description's name up in the keyword
 * table, and the family it finds decides both the index heading and the "See also" list of a page.
 * All description text passes through Escape before it enters the markup. Links and written files
 * both take their names from StatementPageName, so each link names a file that WriteReference
 * writes.
 */
#include "editor/reference/reference_html.h"

#include <filesystem>
#include <system_error>

#include "support/script_keywords.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace editor_reference {

namespace {

using support::TKeywordFamily;

// The empty string after the switch is returned only for a value that is none of the listed
// enumerators.
std::string_view FamilyTitle(TKeywordFamily family) {
  switch (family) {
    case TKeywordFamily::Loader: return "Script structure";
    case TKeywordFamily::Variables: return "Variables and parameters";
    case TKeywordFamily::Control: return "Flow control";
    case TKeywordFamily::Transcript: return "Transcript and history";
    case TKeywordFamily::Window: return "Windows and messages";
    case TKeywordFamily::Connection: return "Connection";
    case TKeywordFamily::Transfer: return "File transfers";
    case TKeywordFamily::Tree: return "Folder trees";
    case TKeywordFamily::FileOps: return "Remote and local files";
    case TKeywordFamily::Http: return "Web pages";
    case TKeywordFamily::Mail: return "Mail";
    case TKeywordFamily::Archive: return "Archives and encryption";
    case TKeywordFamily::Storage: return "Text files, INI files and the registry";
    case TKeywordFamily::System: return "Programs, dial-up and the event log";
    case TKeywordFamily::Conditional: return "Conditional and numbered transfers";
    case TKeywordFamily::Listing: return "Listings";
  }
  return "";
}

// A linear scan of the keyword table for each call. A name missing from the table falls into
// Loader; in the generator, CheckCoverage rejects such names before any page is written.
TKeywordFamily FamilyOf(const std::string& name) {
  for (const support::TKeywordRow& row : support::KeywordTable())
    if (support::KeywordName(row) == name) return row.family;
  return TKeywordFamily::Loader;
}

// Replaces the four characters special in element text and double-quoted attributes: "a<b" becomes
// "a&lt;b"; all other bytes are copied unchanged.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         Escape(title) +
         "</title>\n<style>\nbody { font-family: sans-serif; margin: 1em 2em; }\n"
         "pre { background: #f4f4f4; padding: 0.5em; }\ncode, pre { font-family: monospace; }\n"
         "h2 { margin-top: 1.2em; }\n</style>\n</head>\n<body>\n";
}

// Each line is escaped and ends with a newline, for use inside a pre block; an empty vector gives
// an empty block.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += Escape(line) + "\n";
  return out;
}

// The target comes from StatementPageName, the same name WriteReference writes the page under.
std::string Link(const TStatementDescription& d) {
  return "<a href=\"" + StatementPageName(d.Name) + "\">" + Escape(d.Name) + "</a>";
}

}  // namespace

// Lowercases and keeps only letters, digits and hyphens, so "#INCLUDE" gives "include.html". The
// two punctuation-only names are special-cased because stripping would leave just ".html".
std::string StatementPageName(const std::string& name) {
  if (name == ";") return "comment.html";
  if (name == ":") return "label.html";
  std::string out;
  for (const char c : name) {
    const char l = support::LowerChar(c);
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '-') out += l;
  }
  return out + ".html";
}

std::string IndexPage(const std::vector<TStatementDescription>& descriptions) {
  std::string page = Head("Oltavo command reference");
  page += "<h1>Oltavo command reference</h1>\n<p>Every statement the script runner corvane knows, "
          "by what it works on. A statement is recognised by its first word in any letter case; "
          "<code>%%name%%</code> reads a variable.</p>\n";
  // Families are visited by their numeric values from 0 up to kKeywordFamilyCount - 1. Within a
  // family, entries keep file order, each with its first syntax line when it has one.
  for (size_t f = 0; f < support::kKeywordFamilyCount; ++f) {
    const auto family = static_cast<TKeywordFamily>(f);
    std::string items;
    for (const TStatementDescription& d : descriptions)
      if (FamilyOf(d.Name) == family)
        items += "<li>" + Link(d) + (d.Syntax.empty() ? "" : " &mdash; <code>" + Escape(d.Syntax[0]) + "</code>") +
                 "</li>\n";
    // A family with no described statement gets no heading.
    if (!items.empty()) page += "<h2>" + std::string(FamilyTitle(family)) + "</h2>\n<ul>\n" + items + "</ul>\n";
  }
  return page + "</body>\n</html>\n";
}

std::string StatementPage(const TStatementDescription& d,
                          const std::vector<TStatementDescription>& descriptions) {
  const TKeywordFamily family = FamilyOf(d.Name);
  std::string page = Head(d.Name + " - Oltavo command reference");
  page += "<p><a href=\"index.html\">Index</a> &gt; " + std::string(FamilyTitle(family)) + "</p>\n";
  page += "<h1>" + Escape(d.Name) + "</h1>\n<h2>Syntax</h2>\n<pre>" + Lines(d.Syntax) + "</pre>\n";
  page += "<h2>Description</h2>\n";
  for (const std::string& paragraph : d.About)
    if (!paragraph.empty()) page += "<p>" + Escape(paragraph) + "</p>\n";
  page += "<h2>Example</h2>\n<pre>" + Lines(d.Example) + "</pre>\n";
  std::string related;
  // Every other description of the same family, in file order and joined by commas. A statement
  // alone in its family gets no "See also" section.
  for (const TStatementDescription& other : descriptions)
    if (other.Name != d.Name && FamilyOf(other.Name) == family) related += (related.empty() ? "" : ", ") + Link(other);
  if (!related.empty()) page += "<h2>See also</h2>\n<p>" + related + "</p>\n";
  return page + "</body>\n</html>\n";
}

support::Status WriteReference(const std::vector<TStatementDescription>& descriptions,
                               const std::string& folder) {
  // The error_code overload turns a failure into a Status rather than an exception.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return support::SystemError(ec.value(), "Cannot create " + folder);
  // Each page replaces its file whole. The first failure is returned, so pages written before it
  // stay and index.html is not rewritten.
  for (const TStatementDescription& d : descriptions)
    if (auto s = support::ReplaceFileAtomically(folder + "/" + StatementPageName(d.Name), StatementPage(d, descriptions));
        !s)
      return s;
  // The index is written last, after every statement page has been written.
  return support::ReplaceFileAtomically(folder + "/index.html", IndexPage(descriptions));
}

}  // namespace editor_reference
