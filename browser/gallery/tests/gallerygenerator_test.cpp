// The gallery on disk: pages read by Python's HTML parser, thumbnails
// measured by ImageMagick, copies compared with cmp; and galleryprobe from
// outside with pictures of every format the browser reads under awkward names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/gallery/gallerygenerator.h"
#include "formats/registration.h"
#include "imaging/views/raster.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/application.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;

namespace fs = std::filesystem;

// The shell opens the file and identify reads standard input, so special characters in the name
// never reach identify. The format has no line break, so the answer compares directly with text
// such as "JPEG 100x50".
std::string Identify(const std::string& Path) {
  std::string out;
  EXPECT_EQ(testsupport::Run("/usr/bin/identify -format '%m %wx%h' - < " + Quote(Path), &out), 0) << Path;
  return out;
}

// The same for many files in one run of identify, one answer a file. The
// files are reached through links of plain names: identify would take '?'
// and '[' in a name for patterns.
std::vector<std::string> IdentifyAll(const std::vector<std::string>& Paths) {
  // Removed with its links when the function returns; the pictures themselves stay where they are.
  TempDir links;
  std::string command = "cd " + Quote(links.Path()) + " && /usr/bin/identify -format '%m %wx%h\\n'";
  for (size_t i = 0; i < Paths.size(); ++i) {
    // Numbered in the order of Paths, which is also the order of the answers.
    const std::string link = "f" + std::to_string(i);
    fs::create_symlink(Paths[i], links.File(link));
    command += " " + link;
  }
  std::string out;
  EXPECT_EQ(testsupport::Run(command, &out), 0) << out;
  std::vector<std::string> answers;
  // Each answer ends at a line break; text after the last break would be dropped, which is why the
  // format above ends in one.
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    answers.push_back(out.substr(start, end - start));
  return answers;
}

// What the parser makes of the pages, one fact a line.
std::string Parsed(const std::vector<std::string>& Pages) {
  // The pages are passed in one command, so their facts come back in the order of Pages and a test
  // can compare the whole text at once.
  std::string command = "/usr/bin/python3 " + Quote(testsupport::SourceDir() + "/browser/gallery/tests/galleryhtml.py");
  for (const std::string& page : Pages) command += " " + Quote(page);
  std::string out;
  EXPECT_EQ(testsupport::Run(command, &out), 0) << out;
  return out;
}

// Sorted because a directory iterator gives no particular order, and tests compare the list with a
// fixed one.
std::vector<std::string> FilesIn(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

// Gives each test its own source folder, output folder, settings and event hooks. A test makes
// pictures, changes the settings it is about and calls Generate; the rest keeps the defaults of
// TGallerySettings.
class GalleryTest : public ::testing::Test {
protected:
  GalleryTest() {
    // A static initialiser runs once in the process, so the formats are not registered again for
    // each test's fixture.
    static const bool registered = (RegisterImageFormats(), true);
    (void)registered;
    // The gallery refuses a folder that does not exist, so it has to be there before Generate.
    fs::create_directory(out);
  }

  // The extension in Name picks the format convert writes. Name is quoted for the shell, while
  // Arguments goes in as it is and may hold several words.
  std::string Picture(const std::string& Name, const std::string& Arguments) {
    const std::string path = pictures.File(Name);
    MustRun("/usr/bin/convert " + Arguments + " " + Quote(path));
    return path;
  }
  // Twelve 200x100 pictures p01.png .. p12.png of different colours, made in one run.
  std::vector<std::string> Twelve() {
    std::vector<std::string> files;
    // Each parenthesised picture is written by its own -write; the closing "null:" discards the
    // list that is left, so no further file appears.
    std::string command = "/usr/bin/convert -size 200x100";
    for (int i = 1; i <= 12; ++i) {
      files.push_back(pictures.File(Format("p%02d.png", i)));
      // The red value runs from 20 to 240, within a byte for all twelve.
      command += Format(" \\( xc:'rgb(%d,100,50)' -write ", i * 20) + Quote(files.back()) + " \\)";
    }
    MustRun(command + " null:");
    return files;
  }
  // Sets OutputFolder on each call, so a test that wants another folder calls GenerateGallery
  // itself.
  TGalleryOutput Generate(const std::vector<std::string>& Files) {
    settings.OutputFolder = out;
    return GenerateGallery(raster, Files, settings, events);
  }

  // Declared ahead of the raster, so it is constructed before it and destroyed after it.
  TApplication app;
  TRaster raster{nullptr};
  TempDir pictures, work;
  // Initialised from work, which therefore has to be declared above it. The blank in the name puts
  // paths with spaces to the test throughout.
  const std::string out = work.File("Out Dir");
  TGallerySettings settings;
  TGalleryEvents events;
};

// Five by two holds 10 pictures, so 12 need two pages: the second has one row with 2 pictures and
// 3 fillers.
TEST_F(GalleryTest, TwelvePicturesFiveByTwoMakeTwoPagesWithThumbnailsAndCopies) {
  const std::vector<std::string> files = Twelve();
  settings.Columns = 5;
  settings.Rows = 2;
  settings.JpegQuality = 75;
  int maximum = -1, steps = 0;
  std::vector<std::string> status;
  events.OnStart = [&](int Max) { maximum = Max; };
  events.OnStep = [&] { ++steps; };
  events.OnStatus = [&](const std::string& Text) { status.push_back(Text); };
  // Given out of order: the gallery sorts them.
  const TGalleryOutput written = Generate({files.rbegin(), files.rend()});

  EXPECT_EQ(written.FirstPage, out + "/page1.html");
  // A thumbnail and a copy for each picture, and the two pages.
  EXPECT_EQ(written.Written.size(), 12u * 2 + 2);
  // The maximum is one less than the number of pictures, but the steps count cells: 10 on the
  // first page and 5 on the second, fillers included.
  EXPECT_EQ(maximum, 11);
  EXPECT_EQ(steps, 15);
  ASSERT_EQ(status.size(), 12u);
  // The files were handed over in reverse, so p01.png coming first shows the sorting.
  EXPECT_EQ(status[0], "Processing: " + files[0]);
  EXPECT_EQ(Parsed({out + "/page1.html", out + "/page2.html"}),
            "page1.html rows 5 5\npage1.html fillers 0\n"
            "page1.html nav [ First Page ],[ Next Page ],[ Last Page ]\npage1.html index yes\npage1.html crlf yes\n"
            "page2.html rows 5\npage2.html fillers 3\n"
            "page2.html nav [ First Page ],[ Previous Page ],[ Last Page ]\npage2.html index yes\npage2.html crlf yes\n");
  std::vector<std::string> thumbnails;
  for (int i = 1; i <= 12; ++i) {
    const std::string name = Format("p%02d", i);
    thumbnails.push_back(out + "/tn_" + name + ".jpg");
    // The copy has to match its source byte for byte; only the thumbnail is encoded anew.
    MustRun("/usr/bin/cmp " + Quote(pictures.File(name + ".png")) + " " + Quote(out + "/" + name + ".png"));
  }
  // 200x100 in the default 100x100 box shrinks to half.
  EXPECT_EQ(IdentifyAll(thumbnails), std::vector<std::string>(12, "JPEG 100x50"));
  EXPECT_EQ(FilesIn(out).size(), 26u) << "pages, thumbnails and copies only";
}

// With OnePage the two rows asked for do not limit the page: 12 pictures in 5 columns take 3 rows,
// 15 cells with 3 fillers. A single page also has no number in its name.
TEST_F(GalleryTest, OnePageHoldsAllRowsWithoutIndexOrNavigation) {
  settings.OnePage = true;
  settings.Rows = 2;
  Generate(Twelve());
  EXPECT_FALSE(fs::exists(out + "/page1.html"));
  EXPECT_EQ(Parsed({out + "/page.html"}),
            "page.html rows 5 5 5\npage.html fillers 3\npage.html nav \npage.html index no\npage.html crlf yes\n");
}

TEST_F(GalleryTest, ThumbnailsFitTheBoxButAreNeverEnlarged) {
  struct Case {
    const char* size;
    bool gif;
    const char* expected;
  };
  // 40x30 would have to grow and stays as it is; 1000x500 shrinks to 10 percent; 100x100 fills the
  // box already; 30x400 shrinks to 25 percent, where the width of 7.5 is cut to 7.
  for (const Case& c : {Case{"40x30", false, "JPEG 40x30"}, Case{"1000x500", false, "JPEG 100x50"},
                        Case{"100x100", true, "GIF 100x100"}, Case{"30x400", true, "GIF 7x100"}}) {
    settings.FormatGIF = c.gif;
    const std::string source = Picture(std::string("Shot ") + c.size + ".BMP", std::string("-size ") + c.size +
                                                                                   " gradient:red-blue");
    Generate({source});
    // The source is "Shot ....BMP": the thumbnail's name is lower-cased by default and takes the
    // extension of its own format.
    EXPECT_EQ(Identify(out + "/tn_shot " + c.size + (c.gif ? ".gif" : ".jpg")), c.expected) << c.size;
  }
}

TEST_F(GalleryTest, NamesKeepTheirCaseUnlessLowerCasingIsAsked) {
  const std::string source = Picture("Photo 1.JPG", "-size 20x20 xc:red");
  settings.ShowFileName = settings.ShowFileExtension = true;
  settings.LowercaseNames = false;
  Generate({source});
  // The stem keeps its capital, while the extension is the thumbnail format's ".jpg" and not the
  // source's ".JPG".
  EXPECT_TRUE(fs::exists(out + "/tn_Photo 1.jpg"));
  const std::string page = testsupport::ReadFile(out + "/page.html");
  // The blank is encoded in both addresses; the target and the zero border come from the default
  // settings.
  EXPECT_NE(page.find("<a href=\"Photo%201.JPG\" target=\"_blank\"><img src=\"tn_Photo%201.jpg\" border=\"0\"></a>"),
            std::string::npos)
      << page;
  // In the visible text the blank stays, and with size and dimensions off the name is the last
  // thing in the cell.
  EXPECT_NE(page.find("<br>Photo 1.JPG</font>"), std::string::npos) << page;
}

// The output folder is the pictures' own: x.jpg's thumbnail would land on
// the picture tn_x.jpg, and X.JPG's lower-cased one on x.jpg's.
TEST_F(GalleryTest, AThumbnailNeverReplacesAPictureOfTheGallery) {
  // The different shapes let the thumbnails' sizes below tell which picture each was made from.
  // The names x.jpg and X.JPG need a file system that distinguishes case.
  const std::vector<std::string> files{Picture("tn_x.jpg", "-size 300x300 xc:blue"),
                                       Picture("x.jpg", "-size 300x150 xc:red"),
                                       Picture("X.JPG", "-size 150x300 xc:green")};
  // Kept outside the gallery's folder and taken before the run, to compare the picture with
  // afterwards.
  MustRun("/bin/cp " + Quote(files[0]) + " " + Quote(work.File("original")));
  settings.OutputFolder = pictures.Path();
  // Called directly, since Generate would set the output folder back to out.
  const TGalleryOutput written = GenerateGallery(raster, files, settings, events);

  MustRun("/usr/bin/cmp " + Quote(files[0]) + " " + Quote(work.File("original")));
  EXPECT_EQ(Identify(pictures.File("tn_tn_x.jpg")), "JPEG 99x99") << "a whole percentage: 33";
  // 33 percent of 300x150 is 99x49, so this is x.jpg, moved off the picture tn_x.jpg; X.JPG then
  // finds "_2" taken as well and gets "_3".
  EXPECT_EQ(Identify(pictures.File("tn_x_2.jpg")), "JPEG 99x49");
  EXPECT_EQ(Identify(pictures.File("tn_x_3.jpg")), "JPEG 49x99");
  // Three thumbnails and one page.
  EXPECT_EQ(written.Written.size(), 4u) << "no copy over the pictures themselves";
  EXPECT_EQ(Parsed({pictures.File("page.html")}),
            "page.html rows 3\npage.html fillers 0\npage.html nav \npage.html index no\npage.html crlf yes\n");
}

TEST_F(GalleryTest, AnExistingFileIsNotReplacedByTheCopy) {
  const std::string source = Picture("a.png", "-size 20x20 xc:red");
  // Content that is no picture, under the very name the copy would take.
  testsupport::WriteFile(out + "/a.png", "mine");
  Generate({source});
  EXPECT_EQ(testsupport::ReadFile(out + "/a.png"), "mine");
}

TEST_F(GalleryTest, AnUnreadablePictureStopsTheGalleryKeepingThePagesWritten) {
  // One picture a page, so the page of a.png is complete before the broken picture is reached.
  settings.Columns = settings.Rows = 1;
  for (const char* broken : {"b.jpg", "b.txt"}) {
    // Emptied for each round, or the second would find the files of the first and prove nothing.
    fs::remove_all(out);
    fs::create_directory(out);
    const std::vector<std::string> files{Picture("a.png", "-size 20x20 xc:red"), pictures.File(broken),
                                         Picture("c.png", "-size 20x20 xc:blue")};
    testsupport::WriteFile(files[1], "not a picture at all");
    EXPECT_THROW(Generate(files), EInvalidGraphic) << broken;
    // Only the first picture's files are there: the broken one leaves neither copy nor thumbnail,
    // and c.png is not reached.
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"a.png", "page1.html", "tn_a.jpg"})) << broken;
  }
}

TEST_F(GalleryTest, NoPicturesWriteNoPageAndAMissingFolderNothing) {
  // One page is asked for, yet an empty list still gives a layout of zero pages.
  settings.OnePage = true;
  const TGalleryOutput written = Generate({});
  EXPECT_TRUE(written.Written.empty());
  EXPECT_TRUE(written.FirstPage.empty());
  EXPECT_TRUE(FilesIn(out).empty());

  settings.OutputFolder = work.File("missing");
  EXPECT_THROW(GenerateGallery(raster, {Picture("a.png", "-size 20x20 xc:red")}, settings, events), EFCreateError);
  // The failed run must not have created the folder on the way.
  EXPECT_FALSE(fs::exists(work.File("missing")));
}

// From outside: fifty pictures in every format the browser reads, under
// names with blanks, quotes, '&', '<', '%', '#', '?' and non-ASCII letters.
TEST(GalleryProbe, FiftyPicturesOfEveryFormatUnderAwkwardNamesAllResolve) {
  TempDir pictures, work;
  const std::string out = work.File("Web Out");
  fs::create_directory(out);
  const std::vector<std::string> formats{"gif", "jpg", "jpeg", "bmp", "png", "ico", "pcx", "tif", "tiff", "JPG"};
  const std::vector<std::string> stems{"Photo 1", "say \"cheese\"", "a&b", "<tag>", "café", "日本 夜",
                                       "100% sure", "#hash", "why?", "it's"};
  std::string command = "cd " + Quote(pictures.Path()) + " && /usr/bin/convert -size 160x120";
  std::vector<std::string> plain, named;
  // Both lists have ten entries and are indexed alike, so each stem always meets the same format,
  // five times over; the number keeps the names apart.
  for (int i = 0; i < 50; ++i) {
    const std::string& ext = formats[static_cast<size_t>(i) % formats.size()];
    // The pictures are made under plain names and renamed afterwards, because ImageMagick gives
    // characters such as '%' and '?' in file names a meaning of their own.
    plain.push_back(Format("f%02d.", i) + ext);
    named.push_back(stems[static_cast<size_t>(i) % stems.size()] + Format(" %02d.", i) + ext);
    // Red runs from 0 to 245 and green from 250 down to 5, so each picture has its own colour.
    command += Format(" \\( xc:'rgb(%d,%d,200)' -write ", i * 5, 250 - i * 5) + plain.back() + " \\)";
  }
  MustRun(command + " null:");
  std::string args;
  for (int i = 0; i < 50; ++i) {
    fs::rename(pictures.File(plain[static_cast<size_t>(i)]), pictures.File(named[static_cast<size_t>(i)]));
    args += " " + Quote(pictures.File(named[static_cast<size_t>(i)]));
  }

  std::string listing;
  ASSERT_EQ(testsupport::Run(testsupport::BinDir() + "/galleryprobe " + Quote(out) + args +
                                 " --columns 7 --thumb 64 2>&1",
                             &listing),
            0)
      << listing;
  EXPECT_NE(listing.find(out + "/page2.html\n"), std::string::npos) << listing;
  // 50 copies, 50 thumbnails and 2 pages; two thumbnails sharing a name would make it fewer.
  EXPECT_EQ(FilesIn(out).size(), 102u);
  const std::string parsed = Parsed({out + "/page1.html", out + "/page2.html"});
  // Five rows of 7 take 35 pictures; the other 15 need three rows, 21 cells, which leaves 6
  // fillers.
  EXPECT_NE(parsed.find("page1.html rows 7 7 7 7 7\n"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("page2.html rows 7 7 7\npage2.html fillers 6\n"), std::string::npos) << parsed;
  EXPECT_EQ(parsed.find("missing"), std::string::npos) << parsed;
  std::vector<std::string> thumbnails;
  for (const std::string& name : FilesIn(out))
    if (name.starts_with("tn_")) thumbnails.push_back(out + "/" + name);
  ASSERT_EQ(thumbnails.size(), 50u);
  // 160x120 in a box of 64 shrinks to 40 percent, 64x48, whatever the source format.
  EXPECT_EQ(IdentifyAll(thumbnails), std::vector<std::string>(50, "JPEG 64x48")) << testing::PrintToString(thumbnails);
}

TEST(GalleryProbe, ErrorsAreClearAndTheExitStatusTellsThem) {
  TempDir work;
  const std::string probe = testsupport::BinDir() + "/galleryprobe ";
  MustRun("/usr/bin/convert -size 10x10 xc:red " + Quote(work.File("a.png")));
  testsupport::WriteFile(work.File("broken.png"), "not a picture");
  struct Case {
    std::string args, message;
    int status;
  };
  // Status 1 stands for a gallery that failed while running and 2 for arguments the probe refuses.
  // The broken picture is recognised by its status line, which comes before the load and so names
  // the picture that failed.
  for (const Case& c : std::vector<Case>{
           {Quote(work.File("none")) + " " + Quote(work.File("a.png")), "The output folder does not exist", 1},
           {Quote(work.Path()) + " " + Quote(work.File("broken.png")), "Processing: " + work.File("broken.png"), 1},
           {Quote(work.Path()) + " " + Quote(work.File("a.png")) + " --thumb 5", "--thumb needs a number", 2},
           {Quote(work.Path()), "usage: galleryprobe", 2},
       }) {
    std::string output;
    // Standard error is merged into the output, so a message is found on whichever stream it was
    // written to.
    const int status = testsupport::Run(probe + c.args + " 2>&1", &output);
    EXPECT_EQ(status, c.status) << c.args << "\n" << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

}  // namespace
