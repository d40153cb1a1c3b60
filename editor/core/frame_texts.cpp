/*
 * Holds the frame's fixed texts in constexpr arrays of string_view and builds the settings
 * template and three formatted messages. Each array's size is part of its type. More initializers
 * than that size fail to compile, and fewer leave empty trailing items, so each size has to be
 * kept in step with its list. The span accessors return views over static storage that stay valid
 * for the whole program.
 */
#include "editor/core/frame_texts.h"

#include <array>

namespace editor {

namespace {

// Exact texts, including the doubled blanks between some arguments and the trailing blanks.
constexpr std::array<std::string_view, 66> kCommandItems = {
    "HOST=\"<ftp server name>\"",
    "USER=\"<your username>\"",
    "PASSWORD=\"<your password>\"",
    "TIMEOUT=\"60\"",
    "PROXY=\"<proxy IP or name>\"",
    "PROXYPORT=\"<your proxy's port>\"",
    "PORT=\"21\"",
    "SERVERTYPE=\"\"",
    "CONNECT",
    "DISCONNECT",
    "GET \"<remote>\"  \"<local>\"",
    "SEND \"<local>\" \"<remote>\"",
    "GETTREE \"<remote source>\" \"<local destination folder>\"",
    "SENDTREE \"<local folder and wildcards>\" \"<remote destination folder>\" ",
    "GETIFNEWER \"<remote>\"  \"<local>\"",
    "GETIFNEW \"<remote>\"  \"<local>\"",
    "GETIFOLDER \"<remote>\"  \"<local>\"",
    "SENDIFNEWER \"<local>\" \"<remote>\" ",
    "SENDIFOLDER \"<local>\" \"<remote>\" ",
    "INCREMENTAL-GET \"<remote>\"  \"<local>\"",
    "INCREMENTAL-SEND \"<local>\" \"<remote>\" ",
    "RESUME-GET \"<remote>\"  \"<local>\"",
    "RESUME-SEND \"<local>\" \"<remote>\" ",
    "APPEND-GET \"<remote>\"  \"<local>\"",
    "APPEND-SEND \"<local>\" \"<remote>\" ",
    "ALLPARAMS <any commands to do for all parameters>",
    "#INCLUDE \"<filename>\" ",
    "REMOTE-CD \"<remote directory>\"  ",
    "REMOTE-MD \"<remote directory>\" ",
    "REMOTE-DELETE \"<remote>\"  ",
    "REMOTE-RENAME \"<old filename>\"  \"<new filename>\"",
    "REMOTE-EXEC \"<remote>\"",
    "HOSTTZDIFF \"<timedifference. Remember: '-' if the server is ahead of you >\" ",
    "GENERATELOCALNAME \"<local>\"",
    "GENERATEREMOTENAME \"<remote>\"",
    "IF \"<condition>\" THEN",
    "WAITFORFILE \"<local>\"",
    "WAITSECONDS \"<seconds>\" ",
    "GOTO \"<label>\"",
    "LOCAL-COPY \"<source>\" \"<target>\"",
    "LOCAL-MD \"<local folder>\"",
    "LOCAL-CD \"<local folder>\"",
    "LOCAL-DELETE \"<local>\"",
    "LOCAL-RENAME \"<old filename>\"  \"<new filename>\"",
    "LOCAL-EXEC \"<local executable>\"",
    "LOCAL-EXECANDWAIT \"<local executable>\"",
    "DIALENTRY=\"<name of your dial entry>\"",
    "DIALLOGINUSER=\"<your username>\"",
    "DIALLOGINPASSWORD=\"<your password>\"",
    "DIAL",
    "HANGUP",
    "CHMOD \"<remote>\"  \"<attribute>\"",
    "ASCII",
    "BINARY",
    "IF REMOTE-EXISTS(\"<remote>\") THEN",
    "IF LOCAL-EXISTS(\"<local>\") THEN",
    "DOCOMMAND \"<valid remote FTP quote>\"",
    "ENDIF",
    "CHARVARIABLE \"<variable name>\"",
    "LET <variable>=\"<value/function>\"",
    "MESSAGE \"<Text>\"",
    "INPUT <variable> \"<Text>\"",
    "FORCELOWERON",
    "FORCELOWEROFF",
    "FORCEUPPERON",
    "FORCEUPPEROFF",
};

// These follow the drop-down order. The pop-up menu below has the same count, but its separator at
// index 1 and its last item differ from this list, so the two lists do not match index for index.
constexpr std::array<std::string_view, 14> kServerTypeItems = {
    "Automatic detect", "UNIX", "NT/Dos", "OS2",   "VMSMultinet", "VMSUCX", "MVS",
    "Mac",              "QVT",  "NCSA",   "VM",    "VMVPS",       "HP3000", "Netware",
};

// "-" is the separator item, and "&" marks the keyboard mnemonic of the first item.
constexpr std::array<std::string_view, 14> kServersMenuItems = {
    "&Automatix detect", "-",   "Unix compatible", "NT/Dos", "OS2",   "VMS Multinet", "VMS UCX",
    "IBM MVS",           "MAC Ftpd", "QVT",        "NCSA",   "VM",    "VMVPS",        "HP3000",
};

}  // namespace

// The e-mail address is inserted verbatim between the quotes as the anonymous user's password, on
// the ninth line. The closing empty string adds an empty last line.
std::vector<std::string> DefaultSettingsTemplate(std::string_view emailAddress) {
  // Runs of blanks inside the lines are part of the template.
  return {
      "; ******* First provide the Login information...",
      "",
      "DialEntry=\"\"",
      "DialLoginUser=\"\"",
      "DialLoginPassword=\"\"",
      "Host=\"\"",
      "Port=21",
      "User=\"anonymous\"",
      "Password=\"" + std::string(emailAddress) + "\"",
      "; Proxy=\"\"",
      "; ProxyPort=21",
      "",
      "; ******* Timeout in seconds...",
      "Timeout=60",
      "",
      "; ******* ...Dial up if not already connected to the Internet...",
      "Dial",
      "",
      "; *******  ...and then connect to FTP host...",
      "connect",
      "",
      "; *******  Command sequence...",
      "; *******  REMEMBER: USE BINARY AND/OR ASCII depending on filetypes...",
      "; An example sequence:",
      ";    remote-cd  \"/ftp/pub\"",
      ";    ascii",
      ";    send \"c:\\program files\\xxx.dat\"  \"xxxnew.dat\"",
      ";    binary",
      ";    get \"xxx.dat\" \"c:\\program files\\xxx.dat\"",
      ";    chmod 755  \"xxxnew.dat\"",
      ";    remote-delete \"xxx.dat\"",
      ";    remote-rename \"xxxnew.dat\" \"xxx.dat\"",
      ";    if local-exists(\"c:\\program files\\myfile.doc\") then",
      ";       local-delete \"c:\\program files\\myfile.doc\"",
      ";    endif",
      ";    if remote-exists(\"/ftp/pub/myfile.doc\") then",
      ";       get \"/ftp/pub/myfile.doc\" \"c:\\program files\\myfile.doc\"",
      ";       remote-delete \"/ftp/pub/myfile.doc\"",
      ";    endif",
      "",
      "; *******  Afterwards, disconnect from host!",
      "disconnect",
      "",
      "; *******  At last, Hangup Internet connection!",
      "Hangup",
      "",
  };
}

// Each span covers the whole array, so its size is the declared count.
std::span<const std::string_view> CommandItems() { return kCommandItems; }
std::span<const std::string_view> ServerTypeItems() { return kServerTypeItems; }
std::span<const std::string_view> ServersMenuItems() { return kServersMenuItems; }

// Only the file name is expected here; Remove strips the folder before calling.
std::string DeleteScriptQuestion(std::string_view fileName) {
  return "Delete script: \"" + std::string(fileName) + "\"?";
}

// The path is quoted as given, with no escaping of quotes inside it.
std::string ReplaceFileQuestion(std::string_view path) {
  return "\"" + std::string(path) + "\" already exists.\n\nDo you want to replace it?";
}

// The text names the path as written, so it should be the adjusted save name.
std::string SavedAsUtf8Notice(std::string_view path) {
  return "\"" + std::string(path) +
         "\" now holds characters that Latin-1 cannot store; it was saved as UTF-8.";
}

}  // namespace editor
