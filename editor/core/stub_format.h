#pragma once
// The layout of the executable stub (editor/stub, the program oltavo-stub) that the builder
// (exe_builder.h) copies and fills. The stub's binary carries one initialised area per value:
//   marker (kMarkerSize bytes: the text, padded with NUL) | capacity (4 bytes, little-endian)
//   | length (4 bytes, little-endian) | data (capacity bytes)
// The builder finds each marker, which must occur exactly once in the file, checks that the
// value fits the capacity, and writes the length and the data (the rest zeroed). The stub reads
// its own areas at run time. Both sides include this header, so they cannot disagree.
// Tests: tests/editor/exe_builder_test.cpp
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace editor::stub {

inline constexpr std::size_t kMarkerSize = 32;
inline constexpr std::size_t kHeaderSize = kMarkerSize + 8;

// The markers start with a byte no text holds, so a script or a path embedded in an area can
// never contain a marker.
inline constexpr std::string_view kScriptMarker = "\x7FOLTAVO-STUB-AREA:script";
inline constexpr std::string_view kRunnerMarker = "\x7FOLTAVO-STUB-AREA:runner";
inline constexpr std::string_view kHiddenMarker = "\x7FOLTAVO-STUB-AREA:hidden";
inline constexpr std::string_view kVersionMarker = "\x7FOLTAVO-STUB-AREA:version";

inline constexpr std::uint32_t kScriptCapacity = 512 * 1024;
inline constexpr std::uint32_t kRunnerCapacity = 4096;  // PATH_MAX
inline constexpr std::uint32_t kHiddenCapacity = 1;     // "1" when the run is hidden
inline constexpr std::uint32_t kVersionCapacity = 32;

// The stub format this builder writes; a stub reporting an older version is refused.
inline constexpr std::string_view kStubVersion = "1.0.0";

template <std::uint32_t Capacity>
struct TArea {
  char Marker[kMarkerSize];
  unsigned char Capacity_[4];
  unsigned char Length[4];
  char Data[Capacity];
};

// An area as the stub's binary holds it: the marker, the capacity, and `data` (which must fit).
template <std::uint32_t Capacity>
constexpr TArea<Capacity> MakeArea(std::string_view marker, std::string_view data) {
  TArea<Capacity> area{};
  for (std::size_t i = 0; i < marker.size() && i < kMarkerSize; ++i) area.Marker[i] = marker[i];
  for (int i = 0; i < 4; ++i) {
    area.Capacity_[i] = static_cast<unsigned char>(Capacity >> (8 * i));
    area.Length[i] = static_cast<unsigned char>(data.size() >> (8 * i));
  }
  for (std::size_t i = 0; i < data.size() && i < Capacity; ++i) area.Data[i] = data[i];
  return area;
}

constexpr std::uint32_t ReadLittleEndian(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace editor::stub
