// Filling the executable stub: areas found by their markers, values checked against each
// area's capacity, stub versions compared number by number.
#include "editor/core/exe_builder.h"

#include <gtest/gtest.h>

#include <memory>

#include "editor/core/stub_format.h"

namespace {

namespace stub = editor::stub;

template <std::uint32_t C>
std::string AreaBytes(std::string_view marker, std::string_view data = "") {
  // Builds the area on the heap and copies out its object bytes, which is how the area sits inside
  // a stub.
  auto area = std::make_unique<stub::TArea<C>>(stub::MakeArea<C>(marker, data));
  return std::string(reinterpret_cast<const char*>(area.get()), sizeof(stub::TArea<C>));
}

// A stub's bytes as the build lays them out, with code around the areas.
std::string FakeStub(std::string_view version = stub::kStubVersion, bool withRunner = true) {
  // Code bytes surround the areas so the patcher has to locate them by marker. withRunner=false
  // leaves out the runner area for the refusal case.
  return "\x7F" "ELF code..." + AreaBytes<stub::kScriptCapacity>(stub::kScriptMarker) + "more code" +
         (withRunner ? AreaBytes<stub::kRunnerCapacity>(stub::kRunnerMarker) : "") +
         AreaBytes<stub::kHiddenCapacity>(stub::kHiddenMarker) +
         AreaBytes<stub::kVersionCapacity>(stub::kVersionMarker, version) + "tail";
}

// Finds the marker padded with NUL bytes to kMarkerSize. It reads the little-endian length stored
// kMarkerSize + 4 bytes into the area and returns that many bytes after the header, or "<missing>"
// when the marker is absent.
std::string AreaValue(const std::string& bytes, std::string_view marker) {
  std::string pattern(marker);
  pattern.resize(stub::kMarkerSize, '\0');
  const auto at = bytes.find(pattern);
  if (at == std::string::npos) return "<missing>";
  const auto length =
      stub::ReadLittleEndian(reinterpret_cast<const unsigned char*>(bytes.data() + at + stub::kMarkerSize + 4));
  return bytes.substr(at + stub::kHeaderSize, length);
}

TEST(StubPatch, ValuesUpToTheCapacityFitAndOneByteMoreIsRefused) {
  struct Case {
    const char* name;
    std::size_t scriptSize, runnerSize;
    bool fits;
  } cases[] = {
      {"small", 10, 10, true},
      {"script at capacity", stub::kScriptCapacity, 1, true},
      {"script one over", stub::kScriptCapacity + 1, 1, false},
      {"runner at capacity", 1, stub::kRunnerCapacity, true},
      {"runner one over", 1, stub::kRunnerCapacity + 1, false},
  };
  const std::string original = FakeStub();
  for (const auto& c : cases) {
    // A value exactly at capacity must fit and one byte more must be refused with "too long". A
    // fitting patch never changes the stub's size.
    const editor::TStubValues values{std::string(c.scriptSize, 's'), std::string(c.runnerSize, 'r'), true};
    auto patched = editor::PatchStub(original, values);
    ASSERT_EQ(patched.Ok(), c.fits) << c.name;
    if (!c.fits) {
      EXPECT_NE(patched.Error().Message.find("too long"), std::string::npos) << c.name;
      continue;
    }
    EXPECT_EQ(patched.Value().size(), original.size()) << c.name;
    EXPECT_EQ(AreaValue(patched.Value(), stub::kScriptMarker), values.Script) << c.name;
    EXPECT_EQ(AreaValue(patched.Value(), stub::kRunnerMarker), values.Runner) << c.name;
    // The hidden flag true reads back as "1"; false reads back as empty, as the next test shows.
    EXPECT_EQ(AreaValue(patched.Value(), stub::kHiddenMarker), "1") << c.name;
    EXPECT_EQ(AreaValue(patched.Value(), stub::kVersionMarker), stub::kStubVersion) << c.name;
  }
}

TEST(StubPatch, RefillingAShorterValueLeavesNothingOfTheLongerOne) {
  auto first = editor::PatchStub(FakeStub(), {"LONG SCRIPT TEXT", "/a/long/runner/path", true});
  ASSERT_TRUE(first);
  auto second = editor::PatchStub(first.Value(), {"short", "/r", false});
  ASSERT_TRUE(second);
  // Patching over a longer earlier value must equal patching a fresh stub, so no byte of the old
  // value remains past the new length.
  EXPECT_EQ(second.Value(), editor::PatchStub(FakeStub(), {"short", "/r", false}).Value());
  EXPECT_EQ(AreaValue(second.Value(), stub::kHiddenMarker), "");
}

TEST(StubPatch, AStubWithoutItsAreasOrTooOldIsRefused) {
  struct Case {
    const char* name;
    std::string stub;
    const char* message;
  } cases[] = {
      {"not a stub", "\x7F" "ELF just some program", "no version area"},
      {"runner area missing", FakeStub(stub::kStubVersion, false), "no runner area"},
      {"area twice", FakeStub() + AreaBytes<stub::kHiddenCapacity>(stub::kHiddenMarker), "hidden area twice"},
      {"cut off", FakeStub().substr(0, 100), "no version area"},
      {"older", FakeStub("0.9.9"), "version 0.9.9"},
      {"unreadable version", FakeStub("1.x"), "version 1.x"},
  };
  for (const auto& c : cases) {
    auto patched = editor::PatchStub(c.stub, {"LOG x", "/r", false});
    ASSERT_FALSE(patched) << c.name;
    EXPECT_NE(patched.Error().Message.find(c.message), std::string::npos) << c.name << ": " << patched.Error().Message;
  }
  EXPECT_TRUE(editor::PatchStub(FakeStub("1.0.0.1"), {"LOG x", "/r", false})) << "newer stub";
  // Versions compare numerically: 1.10 is newer than 1.9 although it sorts before it as text.
  EXPECT_TRUE(editor::PatchStub(FakeStub("1.10"), {"LOG x", "/r", false})) << "1.10 after 1.9";
}

TEST(StubVersions, CompareNumberByNumber) {
  struct Case {
    const char *a, *b;
    std::optional<int> order;
  } cases[] = {
      {"3.0.0.1", "3.0.0.1", 0},  {"3.0.0.10", "3.0.0.9", 1}, {"2.9.0.0", "3.0.0.1", -1},
      {"10.0", "9.9.9", 1},       {"3", "3.0.0.0", 0},        {"3.0.0.1", "3", 1},
      {"3.a", "3.0", std::nullopt}, {"", "1", std::nullopt}, {"1..2", "1.0.2", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(editor::CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(BuildNotes, AnIncludeLineAsksToShipTheIncludedFiles) {
  editor::TScriptFile script;
  script.Lines = {"  #include common.ftp", "UNZIP a.zip"};
  // An indented #include line still triggers the note.
  const std::string note = editor::BuildNoteText(editor::ScanScript(script));
  EXPECT_EQ(note.rfind("Please note:\n\n!! Please be aware that you script contains a #INCLUDE statement", 0), 0u);
  script.Lines = {"LOG #INCLUDE is only text here"};
  // "#INCLUDE" inside a LOG statement's text does not count, so no note is produced.
  EXPECT_EQ(editor::BuildNoteText(editor::ScanScript(script)), "");
}

}  // namespace
