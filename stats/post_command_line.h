// The posting command line that kivo /POST hands to kivopost, built from the
// posting definition of kivo.cfg. The editor rebuilds it after every accepted
// change on its posting page and stores it in postCommandLine.
//
// Pieces, in this order, each ending with one blank, the whole cut after 255
// characters:
//   fileToPost
//   /F fromName        /T toName        /S subject     (no blank after the letter;
//                      every blank of the three written as an underscore)
//   /A + format letter + extendedInfo   (Hudson H, JAM J, Squish S, *.msg F, Easycom E)
//   /ZE, /ZN or /ZL    by messageType (Echomail, Netmail, Local)
//   /P, /G, /E         only when privateFlag, echoFlag, deleteFlag hold "YES"
//   /O origAddress     /D destAddress   (always present, also when empty)
// There is no quoting: kivo splits the line at blanks (and tabs) into words.
// A name or subject therefore goes out as one word, its blanks and tabs written
// as underscores, which kivopost turns back into blanks in the message; the
// stored fields keep what was typed. The file and the area are passed as they
// stand. An absolute fileToPost (/var/spool/ftn/kivo.txt) stays the first
// word; kivopost takes a word that starts with "/" for its file mask when the
// text before the word's last "/" is an existing directory.
#pragma once
#include <string>
#include <string_view>

#include "stats/config_record.h"

namespace stats {

struct PostingFields {
  std::string fileToPost;
  std::string fromName;
  std::string toName;
  std::string subject;
  std::string baseType;
  std::string extendedInfo;
  std::string messageType;
  std::string privateFlag;
  std::string echoFlag;
  std::string deleteFlag;
  std::string origAddress;
  std::string destAddress;
};

// The posting fields as the record holds them.
PostingFields PostingFieldsOf(const ConfigRecord& record);

// The area option's format letter for a baseType text ("Hudson" gives 'H');
// 0 for a text that is none of the five (compared exactly).
char AreaLetterOf(std::string_view base_type);

// text with every blank and tab written as an underscore, so that it stays one
// word of the command line.
std::string OneWord(std::string_view text);

// The command line, at most 255 characters. An unknown baseType still gives
// "/A" and extendedInfo (so the tool reports the area rather than taking the
// location for a file name); an unknown messageType gives no mail type piece.
std::string BuildPostCommandLine(const PostingFields& fields);

// Builds the line from the record's own fields and stores it in postCommandLine.
void UpdatePostCommandLine(ConfigRecord& record);

}  // namespace stats
