#pragma once
// Server families the engine tells apart: they pick the listing rule (listing_parser.h) and
// a few session quirks. The values keep their fixed order (0 to 24); the name table serves
// every tool that shows or reads a family by name.
// Tests: tests/engine/server_type_test.cpp
#include <optional>
#include <string_view>

namespace engine {

enum class TMFtpServerType {
  ftpstAutoDetect,
  ftpstDefault,
  ftpstUNIX,
  ftpstULTRIX,
  ftpstClix,
  ftpstChameleon,
  ftpstNCSA,
  ftpstQVT,
  ftpstBSD,
  ftpstSunOS,
  ftpstVmsMultinet,
  ftpstVmsUcx,
  ftpstMVS,
  ftpstVM,
  ftpstVMVPS,
  ftpstMSFTP,
  ftpstNetTerm,
  ftpstServU,
  ftpstWFTPD,
  ftpstWarFTPD,
  ftpstNetware,
  ftpstNetPresenz,
  ftpstOS2,
  ftpstHP3000,
  ftpstAS400,
};

struct TServerTypeRow {
  TMFtpServerType Type;
  std::string_view Name;  // without the "ftpst" prefix
};

// One row per value, in value order.
extern const TServerTypeRow kServerTypes[25];

std::string_view ServerTypeName(TMFtpServerType type);
// Looks a name up ignoring case; the "ftpst" prefix may be given or left out.
std::optional<TMFtpServerType> ServerTypeFromName(std::string_view name);

}  // namespace engine
