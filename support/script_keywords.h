#pragma once
// The script language's keywords: one typed table, in the order the runner tests them (the
// first test whose text starts the upper-cased statement decides), with the command family
// each belongs to and how the runner echoes it. The runner, the editor's colouring and its
// syntax check all read this table.
// Tests: tests/support/script_keywords_test.cpp
#include <cstddef>
#include <span>
#include <string_view>

namespace support {

// One value per keyword. Some test texts appear twice in the table (HOSTTZDIFF, ELSE); the
// second row can never decide.
enum class TKeyword {
  COMMENT,
  LABEL,
  HOST_SET,
  USER_SET,
  PASSWORD_SET,
  TIMEOUT_SET,
  PROXY_SET,
  PROXYPASSWORD_SET,
  PROXYUSER_SET,
  PROXYPORT_SET,
  PORT_SET,
  PROXYTYPE_SET,
  SERVERTYPE_SET,
  CONNECT,
  DISCONNECT,
  GET,
  GETTREE,
  GETIFNEWER,
  GETIFNEW,
  GETIFOLDER,
  SEND,
  SENDTREE,
  SENDIFNEWER,
  SENDIFOLDER,
  INCREMENTAL_GET,
  INCREMENTAL_SEND,
  HOSTTZDIFF,
  RESUME_GET,
  RESUME_SEND,
  APPEND_GET,
  APPEND_SEND,
  ALLPARAMS,
  INCLUDE,
  HIDEAPP,
  SHOWAPP,
  PINGON,
  PINGOFF,
  SKIPLOGGING,
  SENDEMAIL,
  ADDATTACHMENT,
  ADDRECIPIENT,
  ADDCCRECIPIENT,
  ADDBCCRECIPIENT,
  SILENT,
  RESTORE,
  REMOTE_LIST,
  LOCAL_LIST,
  EDITTEXT,
  EDITFILE,
  OUTPUTOPEN,
  INPUTOPEN,
  OUTPUTCLOSE,
  INPUTCLOSE,
  OUTPUTWRITE,
  INPUTREAD,
  OUTPUTAPPEND,
  SAVETOFILE,
  ADDTOFILE,
  GENERATELOCALNAME,
  GENERATEREMOTENAME,
  REMOTE_CD,
  REMOTE_MD,
  REMOTE_DELETE,
  REMOTE_RENAME,
  REMOTE_EXEC,
  IF,
  ELSE,
  WAITFORFILE,
  WAITSECONDS,
  GOTO,
  LOCAL_COPY,
  LOCAL_MD,
  LOCAL_CD,
  LOCAL_DELETE,
  LOCAL_RENAME,
  LOCAL_EXEC,
  LOCAL_EXECANDWAIT,
  DIALENTRY_SET,
  NODIALOGS,
  SHOWDIALOGS,
  DIALLOGINUSER_SET,
  DIALLOGINPASSWORD_SET,
  DIAL,
  HANGUP,
  CHMOD,
  ASCII,
  BINARY,
  REMOTE_EXISTS_TEST,
  LOCAL_EXISTS_TEST,
  DOCOMMAND,
  ENDIF,
  CHARVARIABLE,
  NUMVARIABLE,
  REALVARIABLE,
  LET,
  MESSAGE,
  SHOWINFO,
  HIDEINFO,
  CREATEWINDOW,
  SHOWWINDOW,
  HIDEWINDOW,
  ADDIMAGE,
  ADDLABEL,
  ADDBUTTON,
  PREPAREZIP,
  ZIPPASSWORD,
  ADDTOZIP,
  ZIP,
  UNZIP,
  TITLE,
  WINTOP,
  WINLEFT,
  CHANGEINFO,
  ENCRYPTFILE,
  DECRYPTFILE,
  ENCRYPTPASSWORD,
  TRANSTIMEOUT,
  INPUT,
  FORCELOWERON,
  FORCELOWEROFF,
  FORCEUPPERON,
  FORCEUPPEROFF,
  REGCLASSESROOTREAD,
  REGCURRENTUSERREAD,
  REGLOCALMACHINEREAD,
  REGUSERSREAD,
  REGCURRENTCONFIGREAD,
  REGDYNDATAREAD,
  REGCLASSESROOTWRITE,
  REGCURRENTUSERWRITE,
  REGLOCALMACHINEWRITE,
  REGUSERSWRITE,
  REGCURRENTCONFIGWRITE,
  REGDYNDATAWRITE,
  ENCRYPTSTRING,
  DECRYPTSTRING,
  MOVETOSERVER,
  MOVETOLOCAL,
  RECVHOST,
  RECVUSER,
  RECVPASSWORD,
  RECVPORT,
  RECVREMOTEPATH,
  SENDSERVERTOSERVER,
  EVENTLOGERROR,
  EVENTLOGWARNING,
  EVENTLOGINFORMATION,
  BEEP,
  SLEEP,
  GETTREENEW,
  SENDTREENEW,
  SHOWTRANSFERDIALOGS,
  NOTRANSFERDIALOGS,
  FOR,
  NEXT,
  OPENINIFILE,
  READINIFILE,
  WRITEINIFILE,
  CLOSEINIFILE,
  APPLICATIONCAPTION,
  WINDOWCAPTION,
  ZANDRELLABEL,
  CANCELBUTTON,
  REMOTE_TREELIST,
  LOCAL_TREELIST,
  SKIPCOMMANDLOG,
  SKIPEXECUTIONLOG,
  SKIPRESULTLOG,
  LOG,
  NORMALWINDOW,
  GRAPHICWINDOW,
  CLEARLOG,
  TOGGLEBUSY,
  BANDWIDTH,
  PASSIVEON,
  PASSIVEOFF,
  HTTPGETDATE,
  HTTPGETHEADER,
  HTTPGET,
  HTTPPARSEURLS,
  HTTPPARSEFILES,
  REMOTE_DELTREE,
  LOCAL_DELTREE,
  SENDIFNEW,
  TLS_SET,
  TLSFINGERPRINT_SET,
  SETREMOTETIMEON,
  SETREMOTETIMEOFF,
  HASHCHECKON,
  HASHCHECKOFF,
};

// One more than the last keyword: arrays indexed by keyword have this many slots.
inline constexpr std::size_t kKeywordCount = static_cast<std::size_t>(TKeyword::HASHCHECKOFF) + 1;

// Which module carries a keyword out.
enum class TKeywordFamily {
  Loader,
  Variables,
  Control,
  Transcript,
  Window,
  Connection,
  Transfer,
  Tree,
  FileOps,
  Http,
  Mail,
  Archive,
  Storage,
  System,
  Conditional,
  Listing,
};

inline constexpr std::size_t kKeywordFamilyCount =
    static_cast<std::size_t>(TKeywordFamily::Listing) + 1;

// The runner core carries out the loader, variable, control and transcript statements itself;
// the other families are command families (runner/commands).
constexpr bool RunByCore(TKeywordFamily family) {
  switch (family) {
    case TKeywordFamily::Loader:
    case TKeywordFamily::Variables:
    case TKeywordFamily::Control:
    case TKeywordFamily::Transcript:
      return true;
    case TKeywordFamily::Window:
    case TKeywordFamily::Connection:
    case TKeywordFamily::Transfer:
    case TKeywordFamily::Tree:
    case TKeywordFamily::FileOps:
    case TKeywordFamily::Http:
    case TKeywordFamily::Mail:
    case TKeywordFamily::Archive:
    case TKeywordFamily::Storage:
    case TKeywordFamily::System:
    case TKeywordFamily::Conditional:
    case TKeywordFamily::Listing:
      return false;
  }
  return false;
}

enum class TEcho {
  Statement,    // " " + the expanded statement
  None,         // nothing (comments, labels, IF, GOTO, SKIPCOMMANDLOG)
  Placeholder,  // a fixed text instead of the statement (passwords)
};

struct TKeywordRow {
  std::string_view text;  // upper case; a trailing blank is part of the test
  TKeyword keyword;
  TKeywordFamily family;
  TEcho echo;
  std::string_view placeholder;
};

// The whole table in test order.
std::span<const TKeywordRow> KeywordTable();
// The first row whose text starts `statement` (compared case-insensitively), or nullptr.
const TKeywordRow* RecognizeKeyword(std::string_view statement);
// The first row of `keyword` (every keyword has one).
const TKeywordRow& RowOf(TKeyword keyword);
// The keyword as messages name it: the row's text without its trailing blank, "=" or "("
// ("HOST=" is HOST, "REMOTE-EXISTS(" is REMOTE-EXISTS).
std::string_view KeywordName(const TKeywordRow& row);

}  // namespace support
