/*
 * Maps each server family to its name and back, through one table with a row per enum value.
 */
#include "engine/server_type.h"

#include "support/text.h"

namespace engine {

using enum TMFtpServerType;

// Row i must hold value i, because ServerTypeName indexes this table by the value without
// searching. A row out of order would give another family's name.
const TServerTypeRow kServerTypes[25] = {
    {.Type = ftpstAutoDetect, .Name = "AutoDetect"},
    {.Type = ftpstDefault, .Name = "Default"},
    {.Type = ftpstUNIX, .Name = "UNIX"},
    {.Type = ftpstULTRIX, .Name = "ULTRIX"},
    {.Type = ftpstClix, .Name = "Clix"},
    {.Type = ftpstChameleon, .Name = "Chameleon"},
    {.Type = ftpstNCSA, .Name = "NCSA"},
    {.Type = ftpstQVT, .Name = "QVT"},
    {.Type = ftpstBSD, .Name = "BSD"},
    {.Type = ftpstSunOS, .Name = "SunOS"},
    {.Type = ftpstVmsMultinet, .Name = "VmsMultinet"},
    {.Type = ftpstVmsUcx, .Name = "VmsUcx"},
    {.Type = ftpstMVS, .Name = "MVS"},
    {.Type = ftpstVM, .Name = "VM"},
    {.Type = ftpstVMVPS, .Name = "VMVPS"},
    {.Type = ftpstMSFTP, .Name = "MSFTP"},
    {.Type = ftpstNetTerm, .Name = "NetTerm"},
    {.Type = ftpstServU, .Name = "ServU"},
    {.Type = ftpstWFTPD, .Name = "WFTPD"},
    {.Type = ftpstWarFTPD, .Name = "WarFTPD"},
    {.Type = ftpstNetware, .Name = "Netware"},
    {.Type = ftpstNetPresenz, .Name = "NetPresenz"},
    {.Type = ftpstOS2, .Name = "OS2"},
    {.Type = ftpstHP3000, .Name = "HP3000"},
    {.Type = ftpstAS400, .Name = "AS400"},
};

std::string_view ServerTypeName(TMFtpServerType type) {
  // There is no range check, so the value must be one of the 25 declared ones.
  return kServerTypes[static_cast<int>(type)].Name;
}

std::optional<TMFtpServerType> ServerTypeFromName(std::string_view name) {
  // With the prefix dropped, both "ftpstServU" and "servu" find ftpstServU, since SameText
  // compares the rest without regard to case.
  if (support::StartsText("ftpst", name)) name.remove_prefix(5);
  // The rows are scanned in order and the first match wins. A name that matches no row gives
  // std::nullopt.
  for (const auto& row : kServerTypes)
    if (support::SameText(row.Name, name)) return row.Type;
  return std::nullopt;
}

}  // namespace engine
