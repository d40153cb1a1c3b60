/*
 * Builds a standalone executable by filling named areas in a copy of a stub file. Each area starts
 * with a NUL-padded marker, then a 32-bit little-endian capacity and the value's length, and its
 * data from kHeaderSize on. FindArea locates an area and WriteArea stores a value's length, bytes
 * and zero padding there. PatchStub checks the stub's version area before writing the script,
 * runner and hidden-flag areas. BuildExecutable reads the stub, patches it in memory and writes
 * the result with mode 0755, then returns notes about the script.
 */
#include "editor/core/exe_builder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <tuple>
#include <vector>

#include "editor/core/stub_format.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace editor {

namespace {

std::string MarkerBytes(std::string_view marker) {
  std::string bytes(marker);
  // Searching for the padded marker keeps a marker from matching a longer marker that merely
  // starts the same way.
  bytes.resize(stub::kMarkerSize, '\0');
  return bytes;
}

// The offset of the area whose marker is `marker`; an error when it is missing, found twice,
// or its header does not fit in the file.
support::Result<std::size_t> FindArea(std::string_view bytes, std::string_view marker) {
  const std::string pattern = MarkerBytes(marker);
  // The name shown in errors is the text after the first ':'. Without one, find gives npos, npos +
  // 1 wraps to 0, and the whole marker is used.
  const std::string name(marker.substr(marker.find(':') + 1));
  const std::size_t at = bytes.find(pattern);
  if (at == std::string_view::npos)
    return support::TError{0, "The stub has no " + name + " area: it is not an oltavo stub"};
  // Searching again from at + 1 finds a second copy, which would make the patched area ambiguous.
  if (bytes.find(pattern, at + 1) != std::string_view::npos)
    return support::TError{0, "The stub holds its " + name + " area twice"};
  // The header must fit before the capacity and length are read from it.
  if (bytes.size() - at < stub::kHeaderSize)
    return support::TError{0, "The stub's " + name + " area is cut off"};
  return at;
}

std::uint32_t AreaCapacity(std::string_view bytes, std::size_t at) {
  return stub::ReadLittleEndian(
      reinterpret_cast<const unsigned char*>(bytes.data() + at + stub::kMarkerSize));
}

support::Status WriteArea(std::string& bytes, std::string_view marker, std::string_view value,
                          std::string_view what) {
  auto at = FindArea(bytes, marker);
  if (!at) return at.Error();
  const std::uint32_t capacity = AreaCapacity(bytes, at.Value());
  const std::size_t data = at.Value() + stub::kHeaderSize;
  // The whole capacity must lie inside the file before anything is written, so a truncated stub is
  // rejected untouched.
  if (bytes.size() - data < capacity)
    return support::TError{0, "The stub's area for " + std::string(what) + " is cut off"};
  if (value.size() > capacity)
    return support::TError{0, "The " + std::string(what) + " is too long for the executable (" +
                                  std::to_string(value.size()) + " bytes; at most " +
                                  std::to_string(capacity) + ")"};
  // The length is stored least significant byte first, four bytes after the marker: 300 is written
  // as 0x2C, 0x01, 0, 0.
  for (int i = 0; i < 4; ++i)
    bytes[at.Value() + stub::kMarkerSize + 4 + i] = static_cast<char>(value.size() >> (8 * i));
  // Replacing as many bytes as are inserted keeps the file size and every later offset unchanged.
  bytes.replace(data, value.size(), value);
  // The rest of the capacity is zeroed so no bytes of the stub's earlier content remain after a
  // shorter value.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(data + value.size()),
            bytes.begin() + static_cast<std::ptrdiff_t>(data + capacity), '\0');
  return {};
}

// "1.2" gives {"1", "2"}, "1." gives {"1", ""} and "" gives {""}, so empty parts reach
// CompareVersions and are rejected there.
std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // A path that does not exist makes equivalent fail, so a new output path never counts as the
  // same file.
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

// Missing parts count as 0, so "1.2" equals "1.2.0" and "1.10" is newer than "1.9". An empty part,
// a sign, a non-digit or an overflowing number gives nullopt.
std::optional<int> CompareVersions(std::string_view a, std::string_view b) {
  const auto pa = SplitDots(a), pb = SplitDots(b);
  for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    unsigned long long va = 0, vb = 0;
    for (auto [part, value] : {std::pair{i < pa.size() ? pa[i] : "0", &va},
                               std::pair{i < pb.size() ? pb[i] : "0", &vb}}) {
      const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), *value);
      if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    }
    if (va != vb) return va < vb ? -1 : 1;
  }
  return 0;
}

support::Result<std::string> StubVersion(std::string_view stubBytes) {
  auto at = FindArea(stubBytes, stub::kVersionMarker);
  if (!at) return at.Error();
  const std::uint32_t length = stub::ReadLittleEndian(
      reinterpret_cast<const unsigned char*>(stubBytes.data() + at.Value() + stub::kMarkerSize + 4));
  const std::size_t data = at.Value() + stub::kHeaderSize;
  // The stored length must fit both the version capacity and the bytes actually present.
  if (length > stub::kVersionCapacity || stubBytes.size() - data < length)
    return support::TError{0, "The stub's version area is damaged"};
  return std::string(stubBytes.substr(data, length));
}

// The stub is taken by value and patched in place; on error only the error is returned and the
// partly written copy is dropped.
support::Result<std::string> PatchStub(std::string stubBytes, const TStubValues& values) {
  auto version = StubVersion(stubBytes);
  if (!version) return version.Error();
  const auto order = CompareVersions(version.Value(), stub::kStubVersion);
  // An unreadable version counts the same as an older one: the stub is refused before any area is
  // touched.
  if (!order || *order < 0)
    return support::TError{0, "The installed stub has version " + version.Value() +
                                  ", which this editor cannot fill (it needs " +
                                  std::string(stub::kStubVersion) +
                                  " or newer). Please install the stub of this editor's version."};
  // Every area is checked and written before the bytes are handed back.
  for (auto [marker, value, what] :
       {std::tuple{stub::kScriptMarker, std::string_view(values.Script), "script"},
        std::tuple{stub::kRunnerMarker, std::string_view(values.Runner), "runner path"},
        std::tuple{stub::kHiddenMarker, std::string_view(values.Hidden ? "1" : ""), "hidden flag"}}) {
    // The hidden flag is written as "1" when set and as an empty value otherwise.
    if (auto written = WriteArea(stubBytes, marker, value, what); !written) return written.Error();
  }
  return stubBytes;
}

TBuildNotes ScanScript(const TScriptFile& script) {
  TBuildNotes notes;
  // Only a trimmed line that starts with "#INCLUDE" followed by a blank sets the note.
  for (const auto& line : script.Lines)
    if (support::StartsText("#INCLUDE ", support::Trim(line))) notes.UsesInclude = true;
  return notes;
}

std::string BuildNoteText(const TBuildNotes& notes) {
  // An empty text means there is nothing to tell the user.
  if (!notes.UsesInclude) return "";
  return "Please note:\n\n!! Please be aware that you script contains a #INCLUDE statement\n"
         "which points to a file or files that also need to be ditributed \n"
         "along with the .EXE file!";
}

support::Result<TBuildNotes> BuildExecutable(const std::string& stubPath, const std::string& scriptPath,
                                             const TScriptFile& script, const std::string& runner,
                                             bool hidden, const std::string& output) {
  if (output.empty()) return support::TError{0, "No name was given for the executable"};
  // Guards against the output overwriting its own inputs, the script or the stub.
  if (SameFile(output, scriptPath) || SameFile(output, stubPath))
    return support::TError{0, "The executable cannot replace " + output};
  auto stubBytes = support::ReadWholeFile(stubPath);
  if (!stubBytes)
    return support::TError{stubBytes.Error().Code,
                           "The executable stub cannot be read: " + stubBytes.Error().Message};
  // The script area receives the bytes ScriptFileBytes produces from the script.
  auto built = PatchStub(std::move(stubBytes.Value()), {ScriptFileBytes(script), runner, hidden});
  if (!built) return built.Error();
  // The output is replaced atomically with mode 0755 so it can be run directly.
  if (auto written = support::ReplaceFileAtomicallyWithMode(output, built.Value(), 0755); !written)
    return written.Error();
  // Notes are produced only after the executable has been written.
  return ScanScript(script);
}

}  // namespace editor
