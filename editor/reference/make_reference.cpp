// oltavo-reference DESCRIPTIONS FOLDER: checks that the description file covers every
// statement of the keyword table and writes the HTML reference into FOLDER. Any fault fails
// the build, so the shipped reference never misses a statement.
#include <iostream>

#include "editor/reference/reference_html.h"
#include "editor/reference/statement_descriptions.h"
#include "support/whole_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: oltavo-reference DESCRIPTIONS FOLDER\n";
    return 2;
  }
  const auto text = support::ReadWholeFile(argv[1]);
  if (!text) {
    std::cerr << argv[1] << ": " << text.Error().Message << "\n";
    return 1;
  }
  const auto descriptions = editor_reference::ParseStatementDescriptions(text.Value());
  if (!descriptions) {
    std::cerr << argv[1] << ": " << descriptions.Error().Message << "\n";
    return 1;
  }
  const std::vector<std::string> problems = editor_reference::CheckCoverage(descriptions.Value());
  for (const std::string& p : problems) std::cerr << argv[1] << ": " << p << "\n";
  if (!problems.empty()) return 1;
  if (auto written = editor_reference::WriteReference(descriptions.Value(), argv[2]); !written) {
    std::cerr << written.Error().Message << "\n";
    return 1;
  }
  return 0;
}
