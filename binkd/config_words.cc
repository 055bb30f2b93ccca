/*
 * Splits a configuration line into words in two passes: variables are replaced in the whole line
 * first, then one scan handles quotes, escapes and comments. A variable's value is therefore
 * parsed like typed text: if A is "x y", an unquoted %A% gives two words.
 */
#include "binkd/config_words.h"

#include "binkd/hex_digit.h"

namespace binkd {

namespace {

std::string ExpandVariables(std::string_view line, const EnvironmentLookup& env) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      out += line[i];
      continue;
    }
    size_t close = line.find('%', i + 1);
    if (close == std::string_view::npos) break;  // an unclosed "%" drops the rest
    if (close == i + 1) {
      out += '%';
    } else {
      std::string value;
      if (env(line.substr(i + 1, close - i - 1), &value)) out += value;
    }
    // Going on behind the closing "%" means a value is not expanded again, even if it holds "%"
    // itself.
    i = close;
  }
  return out;
}

}  // namespace

std::vector<std::string> ConfigWords(std::string_view raw, const EnvironmentLookup& env) {
  const std::string line = ExpandVariables(raw, env);
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      // Testing inWord and not the text lets "" count as an empty word.
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    // Inside a word "#" is ordinary: a#b stays one word.
    if (!quoted && !inWord && c == '#') break;
    inWord = true;
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c != '\\') {
      word += c;
      continue;
    }
    // A backslash at the very end of the line is dropped.
    if (i + 1 >= line.size()) break;
    const char e = line[++i];
    if (e == 'n') {
      word += '\n';
    } else if (e == 'r') {
      word += '\r';
    } else if (e == 't') {
      word += '\t';
    } else if (e == 'x' && i + 1 < line.size() && HexDigitValue(line[i + 1]) >= 0) {
      int v = HexDigitValue(line[++i]);
      if (i + 1 < line.size() && HexDigitValue(line[i + 1]) >= 0) v = v * 16 + HexDigitValue(line[++i]);
      word += static_cast<char>(v);
    } else if (e >= '0' && e <= '7') {
      int v = e - '0';
      // Up to two more octal digits follow the first: \101 goes 1, 8, 65, which is "A".
      for (int k = 0; k < 2 && i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '7'; ++k) {
        v = v * 8 + (line[++i] - '0');
      }
      word += static_cast<char>(v);
    } else {
      word += e;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace binkd
