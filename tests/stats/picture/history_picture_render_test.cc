// The picture of the history as browsers and tools see it: kivo --svg and
// --html run as a child in a directory holding kivo.cfg and sixty days of
// history; the SVG is checked as XML (xmllint) and rendered by rsvg-convert
// and by headless Chromium into PNG files, which the PNG reader here decodes
// to check their size and that they are not blank. Each check skips with a
// message when its program is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "stats/config_record.h"
#include "tests/stats/picture/png_image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using picture_test::PngImage;

// The full path of a program on PATH, or empty.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

struct Colour {
  int r, g, b;
};
constexpr Colour kCallsIn{0x1f, 0x5f, 0xa8};
constexpr Colour kBadConnects{0xc8, 0x20, 0x2a};
constexpr Colour kKilobytesIn{0x9c, 0xc3, 0xe6};
constexpr Colour kKilobytesOut{0xf5, 0xc9, 0x9b};

bool Near(const uint8_t* p, Colour c, int tolerance = 10) {
  return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

class HistoryPictureRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stats::ConfigRecord r = stats::ConfigRecord::Defaults();
    r.SetText(stats::kSystemName, "R\x94" "d & <Bl\x86> BBS");
    std::vector<uint8_t> cfg(r.bytes(), r.bytes() + stats::kConfigRecordSize);
    kivo_test::WriteBytes(dir_.Sub("kivo.cfg"), cfg);
    // Sixty days from 2026-10-25 to 2026-12-23, with a weekly rhythm and one
    // day (2026-11-20) without a line.
    std::string text = "date,inbound,outbound,humans,files_in,files_out,good,bad,requests,kb_in,kb_out\n";
    const char* const kNovember[] = {"10-25", "10-26", "10-27", "10-28", "10-29", "10-30", "10-31"};
    int day = 0;
    auto add = [&](const std::string& date) {
      const int w = day % 7, in = 20 + 3 * w + day / 4, out = 10 + (day * 7) % 9;
      text += "2026-" + date + "," + std::to_string(in) + "," + std::to_string(out) + ",3,40,20," +
              std::to_string(in + out - 2) + ",2,1," + std::to_string(4000 + 300 * w) + "," +
              std::to_string(2500 + 90 * day) + "\n";
      ++day;
    };
    for (const char* d : kNovember) add(d);
    for (int d = 1; d <= 30; ++d) {
      if (d != 20) add("11-" + std::string(d < 10 ? "0" : "") + std::to_string(d));
    }
    for (int d = 1; d <= 23; ++d) add("12-" + std::string(d < 10 ? "0" : "") + std::to_string(d));
    kivo_test::WriteString(dir_.Sub("kivo-history.csv"), text);

    kivo_test::RunOptions in_dir;
    in_dir.cwd = dir_.path();
    for (const char* form : {"--svg", "--html"}) {
      const std::string file = std::string("history.") + (form[2] == 's' ? "svg" : "html");
      kivo_test::RunResult run = kivo_test::Run(kivo_test::BinPath("kivo"), {form, file}, in_dir);
      ASSERT_EQ(run.exit_code, 0) << run.err;
      ASSERT_EQ(run.err, "");
    }
  }

  std::string Sub(const std::string& name) const { return dir_.Sub(name); }

  // Runs a renderer for at most two minutes.
  kivo_test::RunResult Render(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), {"120", program});
    kivo_test::RunOptions o;
    o.cwd = dir_.path();
    o.env = {"HOME=" + dir_.path()};
    return kivo_test::Run(OnPath("timeout"), args, o);
  }

  // Decodes the PNG and checks its size and that the chart is on it: the
  // background of most of it, the lines and bars in their colours.
  void ExpectPicture(const std::string& png, uint32_t width, uint32_t height) {
    PngImage image;
    std::string error;
    ASSERT_TRUE(picture_test::DecodePng(kivo_test::ReadBytes(png), &image, &error)) << png << ": " << error;
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    size_t not_background = 0, calls_in = 0, bad = 0, kb_in = 0, kb_out = 0;
    std::set<uint32_t> colours;
    const uint8_t* corner = image.At(0, 0);
    const Colour background{corner[0], corner[1], corner[2]};
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        const uint8_t* p = image.At(x, y);
        colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        if (!Near(p, background, 0)) ++not_background;
        calls_in += Near(p, kCallsIn);
        bad += Near(p, kBadConnects);
        kb_in += Near(p, kKilobytesIn, 4);
        kb_out += Near(p, kKilobytesOut, 4);
      }
    }
    const size_t all = size_t{image.width} * image.height;
    EXPECT_GT(not_background, all / 20) << png << " is nearly blank";
    EXPECT_LT(not_background, all / 2) << png;
    EXPECT_GT(colours.size(), 16u) << png;
    // Lines are thin; bars are wide blocks of one colour.
    EXPECT_GT(calls_in, 300u) << png;
    EXPECT_GT(bad, 300u) << png;
    EXPECT_GT(kb_in, 5000u) << png;
    EXPECT_GT(kb_out, 5000u) << png;
  }

 private:
  kivo_test::TempDir dir_;
};

TEST_F(HistoryPictureRenderTest, TheSvgIsWellFormedXmlWithNothingExternal) {
  const std::string xmllint = OnPath("xmllint");
  if (xmllint.empty()) GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
  kivo_test::RunResult r = kivo_test::Run(xmllint, {"--noout", Sub("history.svg")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // What the document holds, as an XML parser reads it.
  const struct {
    const char* xpath;
    const char* value;
  } kQueries[] = {
      {"string(/*[local-name()='svg']/*[local-name()='title'])", "R\xC3\xB6" "d & <Bl\xC3\xA5> BBS"},
      {"count(//*[local-name()='script' or local-name()='image' or local-name()='foreignObject' or "
       "local-name()='style' or local-name()='use'])",
       "0"},
      {"count(//@*[local-name()='href' or starts-with(name(), 'on')])", "0"},
      {"count(//*[local-name()='polyline'])", "8"},  // four lines, each broken by the missing day
      {"string(/*[local-name()='svg']/@width)", "960"},
  };
  for (const auto& q : kQueries) {
    SCOPED_TRACE(q.xpath);
    r = kivo_test::Run(xmllint, {"--xpath", q.xpath, Sub("history.svg")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(q.value) + "\n");
  }
}

TEST_F(HistoryPictureRenderTest, RsvgConvertDrawsTheChart) {
  const std::string rsvg = OnPath("rsvg-convert");
  if (rsvg.empty()) GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
  kivo_test::RunResult r = Render(rsvg, {"-o", Sub("rsvg.png"), Sub("history.svg")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ExpectPicture(Sub("rsvg.png"), 960, 480);
}

TEST_F(HistoryPictureRenderTest, HeadlessChromiumDrawsTheSvgAndThePage) {
  const std::string chromium = OnPath("chromium");
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  const struct {
    const char* document;
    int width, height;
  } kDocuments[] = {{"history.svg", 960, 480}, {"history.html", 1000, 900}};
  for (const auto& d : kDocuments) {
    SCOPED_TRACE(d.document);
    const std::string png = Sub(std::string(d.document) + ".png");
    // As root Chromium runs only without its sandbox.
    kivo_test::RunResult r = Render(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                               "--user-data-dir=" + Sub("chromium-profile"),
                                               "--window-size=" + std::to_string(d.width) + "," +
                                                   std::to_string(d.height),
                                               "--screenshot=" + png, "file://" + Sub(d.document)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ExpectPicture(png, static_cast<uint32_t>(d.width), static_cast<uint32_t>(d.height));
  }
}

}  // namespace
