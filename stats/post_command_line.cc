/*
 * Collects the posting fields from the configuration record, joins them into one option line and
 * stores that line back in the same record. Record access stays in the first and last function;
 * the building between them works on plain strings.
 */
#include "stats/post_command_line.h"

namespace stats {

PostingFields PostingFieldsOf(const ConfigRecord& r) {
  PostingFields f;
  f.fileToPost = r.Text(kFileToPost);
  f.fromName = r.Text(kFromName);
  f.toName = r.Text(kToName);
  f.subject = r.Text(kSubject);
  f.baseType = r.Text(kBaseType);
  f.extendedInfo = r.Text(kExtendedInfo);
  f.messageType = r.Text(kMessageType);
  f.privateFlag = r.Text(kPrivateFlag);
  f.echoFlag = r.Text(kEchoFlag);
  f.deleteFlag = r.Text(kDeleteFlag);
  f.origAddress = r.Text(kOrigAddress);
  f.destAddress = r.Text(kDestAddress);
  return f;
}

char AreaLetterOf(std::string_view base_type) {
  if (base_type == "Hudson") return 'H';
  if (base_type == "JAM") return 'J';
  if (base_type == "Squish") return 'S';
  if (base_type == "*.msg") return 'F';
  if (base_type == "Easycom") return 'E';
  return 0;
}

std::string OneWord(std::string_view text) {
  std::string word(text);
  for (char& c : word) {
    if (c == ' ' || c == '\t') c = '_';
  }
  return word;
}

std::string BuildPostCommandLine(const PostingFields& f) {
  std::string line;
  line += f.fileToPost + " ";
  line += "/F" + OneWord(f.fromName) + " ";
  line += "/T" + OneWord(f.toName) + " ";
  line += "/S" + OneWord(f.subject) + " ";
  line += "/A";
  // The letter 0 counts as false and adds nothing: "Hudson" with extendedInfo "5" gives "/AH5 ",
  // an unknown type gives "/A5 ".
  if (char letter = AreaLetterOf(f.baseType)) line += letter;
  line += f.extendedInfo + " ";
  if (f.messageType == "Echomail") line += "/ZE ";
  else if (f.messageType == "Netmail") line += "/ZN ";
  else if (f.messageType == "Local") line += "/ZL ";
  if (f.privateFlag == "YES") line += "/P ";
  if (f.echoFlag == "YES") line += "/G ";
  if (f.deleteFlag == "YES") line += "/E ";
  line += "/O" + f.origAddress + " ";
  line += "/D" + f.destAddress + " ";
  // The cut takes from the end, so the address pieces are the first to be shortened.
  if (line.size() > 255) line.resize(255);
  return line;
}

// The stored line is a snapshot: RunPost takes its arguments from it and not from the single
// fields, so a changed field has no effect on them until this has run again.
void UpdatePostCommandLine(ConfigRecord& record) {
  record.SetText(kPostCommandLine, BuildPostCommandLine(PostingFieldsOf(record)));
}

}  // namespace stats
