/*
 * Reads a binkd configuration into a BinkdConfig. ReadWhole loads a file, ReadText takes it line
 * by line, and ReadInclude calls back into ReadText for a nested file, with depth counting the
 * nesting. Values are stored as they are met, so an included file takes effect at the place of its
 * include line and later lines override it.
 */
#include "binkd/binkd_config.h"

#include <cstdlib>

#include "msgbase/text_date.h"
#include "platform/block_reader.h"

namespace binkd {

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr size_t kMaxConfigSize = 16 << 20;

// Only a is folded, so b must already be in lower case.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (msgbase::LowerChar(a[i]) != b[i]) return false;
  }
  return true;
}

platform::IoStatus ReadWhole(std::string_view path, std::string* text) {
  platform::BlockReader reader;
  if (auto s = reader.Open(path); !s.ok()) return s;
  char buffer[65536];
  for (;;) {
    size_t got = 0;
    if (auto s = reader.Read(buffer, sizeof buffer, &got); !s.ok()) return s;
    if (got == 0) return platform::IoStatus::Ok();
    text->append(buffer, got);
    // The size is checked after each block, which stops an endless or huge file with DOS error 8,
    // not enough memory.
    if (text->size() > kMaxConfigSize) return platform::IoStatus::Dos(8);
  }
}

void ReadText(std::string_view text, const EnvironmentLookup& env, BinkdConfig* config, int depth);

void ReadInclude(const std::string& path, const EnvironmentLookup& env, BinkdConfig* config, int depth) {
  std::string text;
  // The main file has depth 0, so sixteen nested includes are read and the seventeenth is recorded
  // with DOS error 4 without being opened.
  platform::IoStatus s = depth >= kMaxIncludeDepth ? platform::IoStatus::Dos(4) : ReadWhole(path, &text);
  if (!s.ok()) {
    config->unreadableIncludes.emplace_back(path, s.code());
    return;
  }
  ReadText(text, env, config, depth + 1);
}

void ReadText(std::string_view text, const EnvironmentLookup& env, BinkdConfig* config, int depth) {
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    std::vector<std::string> w = ConfigWords(line, env);
    if (w.empty()) continue;
    const std::string& key = w[0];
    // This keyword is tested before the word count because it counts without a value.
    if (EqualNoCase(key, "syslog")) {
      config->syslog = true;
      continue;
    }
    if (w.size() < 2) continue;
    if (EqualNoCase(key, "include")) {
      ReadInclude(w[1], env, config, depth);
    } else if (EqualNoCase(key, "log")) {
      config->log = w[1];
    } else if (EqualNoCase(key, "loglevel")) {
      char* end = nullptr;
      long v = std::strtol(w[1].c_str(), &end, 10);
      // The whole word must be a number from 0 to 999; "4x" or "1000" is ignored and an earlier
      // level stays.
      if (end != w[1].c_str() && *end == '\0' && v >= 0 && v < 1000) config->loglevel = static_cast<int>(v);
    } else if (EqualNoCase(key, "sysname")) {
      config->sysname = w[1];
    } else if (EqualNoCase(key, "sysop")) {
      config->sysop = w[1];
    } else if (EqualNoCase(key, "location")) {
      config->location = w[1];
    }
  }
}

}  // namespace

// config is not cleared first, so values it already holds remain unless a line replaces them.
platform::IoStatus ReadBinkdConfig(std::string_view path, const EnvironmentLookup& env, BinkdConfig* config) {
  std::string text;
  if (auto s = ReadWhole(path, &text); !s.ok()) return s;
  ReadText(text, env, config, 0);
  return platform::IoStatus::Ok();
}

void ReadBinkdConfigText(std::string_view text, const EnvironmentLookup& env, BinkdConfig* config) {
  ReadText(text, env, config, 0);
}

}  // namespace binkd
