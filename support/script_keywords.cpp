/*
 * Holds the script language's keyword table and the lookups over it. Each row pairs the text a
 * statement must start with and the keyword, family, echo mode and placeholder that apply.
 * RecognizeKeyword returns the first row in table order whose text begins the statement, so row
 * order decides between texts that share a start. An index by first byte, built on the first
 * recognition, narrows each search to the rows sharing the statement's first byte. RowOf maps a
 * keyword back to its first row, and KeywordName gives a row's text without the trailing space,
 * '=' or '(' that only serve matching.
 */
#include "support/script_keywords.h"

#include <array>
#include <vector>

#include "support/text.h"

namespace support {

namespace {

// A row's text is matched as a prefix of the statement, so its last character sets what must
// follow. A trailing space demands a space there, so "GET " never claims "GETTREE x"; a trailing
// '=' or '(' must likewise come right after the word, as in "HOST=" or "REMOTE-EXISTS(". A text
// without such an ending matches any statement it begins, so a longer text sharing its start must
// sit earlier. That is why "HTTPGETDATE" and "HTTPGETHEADER" precede "HTTPGET", "DIALENTRY=" and
// the two DIALLOGIN rows precede "DIAL", and "ZIPPASSWORD " precedes "ZIP".
constexpr TKeywordRow kRows[] = {
    {.text = ";", .keyword = TKeyword::COMMENT, .family = TKeywordFamily::Loader, .echo = TEcho::None, .placeholder = ""},
    {.text = ":", .keyword = TKeyword::LABEL, .family = TKeywordFamily::Loader, .echo = TEcho::None, .placeholder = ""},
    {.text = "HOST=", .keyword = TKeyword::HOST_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "USER=", .keyword = TKeyword::USER_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PASSWORD=", .keyword = TKeyword::PASSWORD_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Placeholder, .placeholder = " Password <hidden>"},
    {.text = "TIMEOUT=", .keyword = TKeyword::TIMEOUT_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PROXY=", .keyword = TKeyword::PROXY_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PROXYPASSWORD=", .keyword = TKeyword::PROXYPASSWORD_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Placeholder, .placeholder = " ProxyPassword <hidden>"},
    {.text = "PROXYUSER=", .keyword = TKeyword::PROXYUSER_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PROXYPORT=", .keyword = TKeyword::PROXYPORT_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PORT=", .keyword = TKeyword::PORT_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PROXYTYPE=", .keyword = TKeyword::PROXYTYPE_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SERVERTYPE=", .keyword = TKeyword::SERVERTYPE_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "CONNECT", .keyword = TKeyword::CONNECT, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "DISCONNECT", .keyword = TKeyword::DISCONNECT, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GET ", .keyword = TKeyword::GET, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GETTREE ", .keyword = TKeyword::GETTREE, .family = TKeywordFamily::Tree, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GETIFNEWER ", .keyword = TKeyword::GETIFNEWER, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GETIFNEW ", .keyword = TKeyword::GETIFNEW, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GETIFOLDER ", .keyword = TKeyword::GETIFOLDER, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SEND ", .keyword = TKeyword::SEND, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SENDTREE ", .keyword = TKeyword::SENDTREE, .family = TKeywordFamily::Tree, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SENDIFNEWER ", .keyword = TKeyword::SENDIFNEWER, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SENDIFOLDER ", .keyword = TKeyword::SENDIFOLDER, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "INCREMENTAL-GET ", .keyword = TKeyword::INCREMENTAL_GET, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "INCREMENTAL-SEND ", .keyword = TKeyword::INCREMENTAL_SEND, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HOSTTZDIFF ", .keyword = TKeyword::HOSTTZDIFF, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "RESUME-GET ", .keyword = TKeyword::RESUME_GET, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "RESUME-SEND ", .keyword = TKeyword::RESUME_SEND, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "APPEND-GET ", .keyword = TKeyword::APPEND_GET, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "APPEND-SEND ", .keyword = TKeyword::APPEND_SEND, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ALLPARAMS ", .keyword = TKeyword::ALLPARAMS, .family = TKeywordFamily::Variables, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "#INCLUDE ", .keyword = TKeyword::INCLUDE, .family = TKeywordFamily::Loader, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HIDEAPP", .keyword = TKeyword::HIDEAPP, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SHOWAPP", .keyword = TKeyword::SHOWAPP, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PINGON", .keyword = TKeyword::PINGON, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PINGOFF", .keyword = TKeyword::PINGOFF, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SKIPLOGGING", .keyword = TKeyword::SKIPLOGGING, .family = TKeywordFamily::Transcript, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SENDEMAIL", .keyword = TKeyword::SENDEMAIL, .family = TKeywordFamily::Mail, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ADDATTACHMENT", .keyword = TKeyword::ADDATTACHMENT, .family = TKeywordFamily::Mail, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ADDRECIPIENT", .keyword = TKeyword::ADDRECIPIENT, .family = TKeywordFamily::Mail, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ADDCCRECIPIENT", .keyword = TKeyword::ADDCCRECIPIENT, .family = TKeywordFamily::Mail, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ADDBCCRECIPIENT", .keyword = TKeyword::ADDBCCRECIPIENT, .family = TKeywordFamily::Mail, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SILENT", .keyword = TKeyword::SILENT, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "RESTORE", .keyword = TKeyword::RESTORE, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-LIST", .keyword = TKeyword::REMOTE_LIST, .family = TKeywordFamily::Listing, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-LIST", .keyword = TKeyword::LOCAL_LIST, .family = TKeywordFamily::Listing, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "EDITTEXT", .keyword = TKeyword::EDITTEXT, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "EDITFILE", .keyword = TKeyword::EDITFILE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "OUTPUTOPEN ", .keyword = TKeyword::OUTPUTOPEN, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "INPUTOPEN ", .keyword = TKeyword::INPUTOPEN, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "OUTPUTCLOSE ", .keyword = TKeyword::OUTPUTCLOSE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "INPUTCLOSE ", .keyword = TKeyword::INPUTCLOSE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "OUTPUTWRITE ", .keyword = TKeyword::OUTPUTWRITE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "INPUTREAD ", .keyword = TKeyword::INPUTREAD, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "OUTPUTAPPEND ", .keyword = TKeyword::OUTPUTAPPEND, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SAVETOFILE ", .keyword = TKeyword::SAVETOFILE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ADDTOFILE ", .keyword = TKeyword::ADDTOFILE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GENERATELOCALNAME ", .keyword = TKeyword::GENERATELOCALNAME, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GENERATEREMOTENAME ", .keyword = TKeyword::GENERATEREMOTENAME, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-CD", .keyword = TKeyword::REMOTE_CD, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-MD", .keyword = TKeyword::REMOTE_MD, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-DELETE", .keyword = TKeyword::REMOTE_DELETE, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-RENAME", .keyword = TKeyword::REMOTE_RENAME, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-EXEC ", .keyword = TKeyword::REMOTE_EXEC, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HOSTTZDIFF ", .keyword = TKeyword::HOSTTZDIFF, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "IF ", .keyword = TKeyword::IF, .family = TKeywordFamily::Control, .echo = TEcho::None, .placeholder = ""},
    {.text = "ELSE", .keyword = TKeyword::ELSE, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "WAITFORFILE ", .keyword = TKeyword::WAITFORFILE, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "WAITSECONDS ", .keyword = TKeyword::WAITSECONDS, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GOTO ", .keyword = TKeyword::GOTO, .family = TKeywordFamily::Control, .echo = TEcho::None, .placeholder = ""},
    {.text = "LOCAL-COPY ", .keyword = TKeyword::LOCAL_COPY, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-MD ", .keyword = TKeyword::LOCAL_MD, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-CD", .keyword = TKeyword::LOCAL_CD, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-DELETE", .keyword = TKeyword::LOCAL_DELETE, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-RENAME", .keyword = TKeyword::LOCAL_RENAME, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-EXEC ", .keyword = TKeyword::LOCAL_EXEC, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-EXECANDWAIT ", .keyword = TKeyword::LOCAL_EXECANDWAIT, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "DIALENTRY=", .keyword = TKeyword::DIALENTRY_SET, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "NODIALOGS", .keyword = TKeyword::NODIALOGS, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SHOWDIALOGS", .keyword = TKeyword::SHOWDIALOGS, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "DIALLOGINUSER=", .keyword = TKeyword::DIALLOGINUSER_SET, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "DIALLOGINPASSWORD=", .keyword = TKeyword::DIALLOGINPASSWORD_SET, .family = TKeywordFamily::System, .echo = TEcho::Placeholder, .placeholder = " DialLoginPassword <hidden>"},
    {.text = "DIAL", .keyword = TKeyword::DIAL, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HANGUP", .keyword = TKeyword::HANGUP, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "CHMOD ", .keyword = TKeyword::CHMOD, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ASCII", .keyword = TKeyword::ASCII, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "BINARY", .keyword = TKeyword::BINARY, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-EXISTS(", .keyword = TKeyword::REMOTE_EXISTS_TEST, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-EXISTS(", .keyword = TKeyword::LOCAL_EXISTS_TEST, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "DOCOMMAND", .keyword = TKeyword::DOCOMMAND, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ENDIF", .keyword = TKeyword::ENDIF, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ELSE", .keyword = TKeyword::ELSE, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "CHARVARIABLE", .keyword = TKeyword::CHARVARIABLE, .family = TKeywordFamily::Variables, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "NUMVARIABLE", .keyword = TKeyword::NUMVARIABLE, .family = TKeywordFamily::Variables, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REALVARIABLE", .keyword = TKeyword::REALVARIABLE, .family = TKeywordFamily::Variables, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LET ", .keyword = TKeyword::LET, .family = TKeywordFamily::Variables, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "MESSAGE ", .keyword = TKeyword::MESSAGE, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SHOWINFO ", .keyword = TKeyword::SHOWINFO, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HIDEINFO ", .keyword = TKeyword::HIDEINFO, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "CREATEWINDOW ", .keyword = TKeyword::CREATEWINDOW, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SHOWWINDOW ", .keyword = TKeyword::SHOWWINDOW, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HIDEWINDOW ", .keyword = TKeyword::HIDEWINDOW, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ADDIMAGE ", .keyword = TKeyword::ADDIMAGE, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ADDLABEL ", .keyword = TKeyword::ADDLABEL, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ADDBUTTON ", .keyword = TKeyword::ADDBUTTON, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PREPAREZIP ", .keyword = TKeyword::PREPAREZIP, .family = TKeywordFamily::Archive, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ZIPPASSWORD ", .keyword = TKeyword::ZIPPASSWORD, .family = TKeywordFamily::Archive, .echo = TEcho::Placeholder, .placeholder = " ZipPassword <hidden>"},
    {.text = "ADDTOZIP ", .keyword = TKeyword::ADDTOZIP, .family = TKeywordFamily::Archive, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ZIP", .keyword = TKeyword::ZIP, .family = TKeywordFamily::Archive, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "UNZIP", .keyword = TKeyword::UNZIP, .family = TKeywordFamily::Archive, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "TITLE", .keyword = TKeyword::TITLE, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "WINTOP", .keyword = TKeyword::WINTOP, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "WINLEFT", .keyword = TKeyword::WINLEFT, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "CHANGEINFO", .keyword = TKeyword::CHANGEINFO, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ENCRYPTFILE", .keyword = TKeyword::ENCRYPTFILE, .family = TKeywordFamily::Archive, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "DECRYPTFILE", .keyword = TKeyword::DECRYPTFILE, .family = TKeywordFamily::Archive, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ENCRYPTPASSWORD", .keyword = TKeyword::ENCRYPTPASSWORD, .family = TKeywordFamily::Archive, .echo = TEcho::Placeholder, .placeholder = " EncryptPassword <hidden>"},
    {.text = "TRANSTIMEOUT", .keyword = TKeyword::TRANSTIMEOUT, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "INPUT ", .keyword = TKeyword::INPUT, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "FORCELOWERON", .keyword = TKeyword::FORCELOWERON, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "FORCELOWEROFF", .keyword = TKeyword::FORCELOWEROFF, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "FORCEUPPERON", .keyword = TKeyword::FORCEUPPERON, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "FORCEUPPEROFF", .keyword = TKeyword::FORCEUPPEROFF, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGCLASSESROOTREAD", .keyword = TKeyword::REGCLASSESROOTREAD, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGCURRENTUSERREAD", .keyword = TKeyword::REGCURRENTUSERREAD, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGLOCALMACHINEREAD", .keyword = TKeyword::REGLOCALMACHINEREAD, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGUSERSREAD", .keyword = TKeyword::REGUSERSREAD, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGCURRENTCONFIGREAD", .keyword = TKeyword::REGCURRENTCONFIGREAD, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGDYNDATAREAD", .keyword = TKeyword::REGDYNDATAREAD, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGCLASSESROOTWRITE", .keyword = TKeyword::REGCLASSESROOTWRITE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGCURRENTUSERWRITE", .keyword = TKeyword::REGCURRENTUSERWRITE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGLOCALMACHINEWRITE", .keyword = TKeyword::REGLOCALMACHINEWRITE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGUSERSWRITE", .keyword = TKeyword::REGUSERSWRITE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGCURRENTCONFIGWRITE", .keyword = TKeyword::REGCURRENTCONFIGWRITE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REGDYNDATAWRITE", .keyword = TKeyword::REGDYNDATAWRITE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ENCRYPTSTRING", .keyword = TKeyword::ENCRYPTSTRING, .family = TKeywordFamily::Archive, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "DECRYPTSTRING", .keyword = TKeyword::DECRYPTSTRING, .family = TKeywordFamily::Archive, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "MOVETOSERVER", .keyword = TKeyword::MOVETOSERVER, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "MOVETOLOCAL", .keyword = TKeyword::MOVETOLOCAL, .family = TKeywordFamily::Transfer, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "RECVHOST", .keyword = TKeyword::RECVHOST, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "RECVUSER", .keyword = TKeyword::RECVUSER, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "RECVPASSWORD", .keyword = TKeyword::RECVPASSWORD, .family = TKeywordFamily::System, .echo = TEcho::Placeholder, .placeholder = " RecvPassword <hidden>"},
    {.text = "RECVPORT", .keyword = TKeyword::RECVPORT, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "RECVREMOTEPATH", .keyword = TKeyword::RECVREMOTEPATH, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SENDSERVERTOSERVER", .keyword = TKeyword::SENDSERVERTOSERVER, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "EVENTLOGERROR", .keyword = TKeyword::EVENTLOGERROR, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "EVENTLOGWARNING", .keyword = TKeyword::EVENTLOGWARNING, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "EVENTLOGINFORMATION", .keyword = TKeyword::EVENTLOGINFORMATION, .family = TKeywordFamily::System, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "BEEP", .keyword = TKeyword::BEEP, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SLEEP", .keyword = TKeyword::SLEEP, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GETTREENEW", .keyword = TKeyword::GETTREENEW, .family = TKeywordFamily::Tree, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SENDTREENEW", .keyword = TKeyword::SENDTREENEW, .family = TKeywordFamily::Tree, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SHOWTRANSFERDIALOGS", .keyword = TKeyword::SHOWTRANSFERDIALOGS, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "NOTRANSFERDIALOGS", .keyword = TKeyword::NOTRANSFERDIALOGS, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "FOR ", .keyword = TKeyword::FOR, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "NEXT ", .keyword = TKeyword::NEXT, .family = TKeywordFamily::Control, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "OPENINIFILE ", .keyword = TKeyword::OPENINIFILE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "READINIFILE ", .keyword = TKeyword::READINIFILE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "WRITEINIFILE ", .keyword = TKeyword::WRITEINIFILE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "CLOSEINIFILE", .keyword = TKeyword::CLOSEINIFILE, .family = TKeywordFamily::Storage, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "APPLICATIONCAPTION", .keyword = TKeyword::APPLICATIONCAPTION, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "WINDOWCAPTION", .keyword = TKeyword::WINDOWCAPTION, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "ZANDRELLABEL", .keyword = TKeyword::ZANDRELLABEL, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "CANCELBUTTON", .keyword = TKeyword::CANCELBUTTON, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-TREELIST", .keyword = TKeyword::REMOTE_TREELIST, .family = TKeywordFamily::Listing, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-TREELIST", .keyword = TKeyword::LOCAL_TREELIST, .family = TKeywordFamily::Listing, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SKIPCOMMANDLOG", .keyword = TKeyword::SKIPCOMMANDLOG, .family = TKeywordFamily::Transcript, .echo = TEcho::None, .placeholder = ""},
    {.text = "SKIPEXECUTIONLOG", .keyword = TKeyword::SKIPEXECUTIONLOG, .family = TKeywordFamily::Transcript, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SKIPRESULTLOG", .keyword = TKeyword::SKIPRESULTLOG, .family = TKeywordFamily::Transcript, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOG ", .keyword = TKeyword::LOG, .family = TKeywordFamily::Transcript, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "NORMALWINDOW", .keyword = TKeyword::NORMALWINDOW, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "GRAPHICWINDOW", .keyword = TKeyword::GRAPHICWINDOW, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "CLEARLOG", .keyword = TKeyword::CLEARLOG, .family = TKeywordFamily::Transcript, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "TOGGLEBUSY", .keyword = TKeyword::TOGGLEBUSY, .family = TKeywordFamily::Window, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "BANDWIDTH", .keyword = TKeyword::BANDWIDTH, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PASSIVEON", .keyword = TKeyword::PASSIVEON, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "PASSIVEOFF", .keyword = TKeyword::PASSIVEOFF, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HTTPGETDATE", .keyword = TKeyword::HTTPGETDATE, .family = TKeywordFamily::Http, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HTTPGETHEADER", .keyword = TKeyword::HTTPGETHEADER, .family = TKeywordFamily::Http, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HTTPGET", .keyword = TKeyword::HTTPGET, .family = TKeywordFamily::Http, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HTTPPARSEURLS", .keyword = TKeyword::HTTPPARSEURLS, .family = TKeywordFamily::Http, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HTTPPARSEFILES", .keyword = TKeyword::HTTPPARSEFILES, .family = TKeywordFamily::Http, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "REMOTE-DELTREE", .keyword = TKeyword::REMOTE_DELTREE, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "LOCAL-DELTREE", .keyword = TKeyword::LOCAL_DELTREE, .family = TKeywordFamily::FileOps, .echo = TEcho::Statement, .placeholder = ""},
    // Added after the others: a row earlier in the table would change which row decides
    // for statements that already ran ("SENDIFNEWER " still comes first).
    {.text = "SENDIFNEW ", .keyword = TKeyword::SENDIFNEW, .family = TKeywordFamily::Conditional, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "TLS=", .keyword = TKeyword::TLS_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "TLSFINGERPRINT=", .keyword = TKeyword::TLSFINGERPRINT_SET, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SETREMOTETIMEON", .keyword = TKeyword::SETREMOTETIMEON, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "SETREMOTETIMEOFF", .keyword = TKeyword::SETREMOTETIMEOFF, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HASHCHECKON", .keyword = TKeyword::HASHCHECKON, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
    {.text = "HASHCHECKOFF", .keyword = TKeyword::HASHCHECKOFF, .family = TKeywordFamily::Connection, .echo = TEcho::Statement, .placeholder = ""},
};

// Rows by the upper-cased first byte of their text, each list in table order: recognition
// compares against a handful of rows instead of all of them, with the same first match.
struct TByFirstByte {
  // One bucket per byte value, keyed by a row's first byte as written. Only letters and a few
  // punctuation bytes start a row, so most buckets stay empty. The pointers refer into kRows,
  // which has static storage, so they stay valid for the whole run.
  std::array<std::vector<const TKeywordRow*>, 256> rows;
  // Every row's text is non-empty and begins with an upper-case letter or with ';', ':' or '#'.
  // Its raw first byte is therefore already the upper-cased key that RecognizeKeyword looks up.
  TByFirstByte() {
    // Walks kRows once from the top, so each bucket lists its rows in table order. For example,
    // the 'G' bucket begins "GET ", "GETTREE ", "GETIFNEWER ", keeping the order on which
    // first-match depends.
    for (const TKeywordRow& row : kRows)
      rows[static_cast<unsigned char>(row.text[0])].push_back(&row);
  }
};

}  // namespace

// A view of every row in table order over static storage, so it never dangles. Rows whose echo is
// Placeholder are the only ones with non-empty placeholder text, and each such text starts with a
// space; all other rows leave it empty.
std::span<const TKeywordRow> KeywordTable() { return kRows; }

// A linear scan in table order that returns the first row carrying the keyword. It cannot use the
// index, which is keyed by text rather than by keyword.
const TKeywordRow& RowOf(TKeyword keyword) {
  for (const TKeywordRow& row : kRows)
    if (row.keyword == keyword) return row;
  // The fallback is the table's first row, the ';' comment row.
  return kRows[0];  // unreachable: every keyword has a row (tests/support/script_keywords_test)
}

// Examples: "PASSWORD=" gives "PASSWORD", "REMOTE-EXISTS(" gives "REMOTE-EXISTS", "GET " gives
// "GET", and ";" stays ";". The result is a view into the row's own text, in the table's upper
// case, and lives as long as the table.
std::string_view KeywordName(const TKeywordRow& row) {
  std::string_view name = row.text;
  // Strips repeatedly, so a text ending in several of these characters loses them all. Characters
  // inside the name, such as the '-' in "LOCAL-MD ", stay.
  while (!name.empty() && (name.back() == ' ' || name.back() == '=' || name.back() == '('))
    name.remove_suffix(1);
  return name;
}

// The statement must begin at its first significant byte: no row text starts with a space, so a
// statement with leading blanks finds no row. The returned pointer refers into the static table
// and is never owned by the caller.
const TKeywordRow* RecognizeKeyword(std::string_view statement) {
  // Built on the first call. A function-local static is initialized once even when first calls
  // race, and later calls reuse it.
  static const TByFirstByte index;
  // An empty statement has no first byte to index by.
  if (statement.empty()) return nullptr;
  // Upper-casing the first byte sends "get a.txt" to the same 'G' bucket as "GET a.txt";
  // StartsText then decides within the bucket. Example: "GETIFNEW x" fails "GET " (byte 3 is 'I',
  // not a space) and "GETTREE ". It also fails "GETIFNEWER " (byte 8 is a space, not 'E'), then
  // matches "GETIFNEW ".
  for (const TKeywordRow* row : index.rows[static_cast<unsigned char>(UpperChar(statement[0]))])
    if (StartsText(row->text, statement)) return row;
  // Also reached when no row starts with the statement's first byte, as for a statement beginning
  // with a digit.
  return nullptr;
}

}  // namespace support
