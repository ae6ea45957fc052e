// The stack builder run as the build runs it: descriptions made into files,
// files listed back, and listings made into the same files again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend/png_image.h"

namespace {

struct BuilderRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::filesystem::path WorkFolder() {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("qrvstack_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::filesystem::path WriteText(const std::string& name, const std::string& text) {
    std::filesystem::path path = WorkFolder() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

BuilderRun Qrvstack(const std::string& arguments) {
    std::filesystem::path out = WorkFolder() / "stdout.txt", err = WorkFolder() / "stderr.txt";
    std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack " + arguments + " >" + out.string() +
                          " 2>" + err.string();
    BuilderRun run;
    int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// Builds the description into name; answers the file's bytes.
std::string Build(const std::string& description, const std::string& name) {
    std::filesystem::path source = WriteText(name + ".txt", description);
    std::filesystem::path stack = WorkFolder() / name;
    BuilderRun run = Qrvstack("build " + source.string() + " " + stack.string());
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFile(stack);
}

std::string List(const std::string& name) {
    BuilderRun run = Qrvstack("list " + (WorkFolder() / name).string());
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Everything the format has: settings, names, scripts and user properties
// of every part, objects of a class the builder lacks with their own INFO,
// stream and chunks, shared and per-card contents, Japanese text.
const char kFullDescription[] = R"(# a stack of every kind of part
stack
  set userlevel 4
  set cantdelete true
  script <<END
on openstack
  put "日本語" into it
end openstack
END
  prop "author" "星"

background 1001
  name "Main"
  set width 400
  set height 300
  set style 1
  set dontprint true
  prop "kind" "main"
  object +TXT 1
    rect 10 10 40 200
    name "Title"
    set shared false
  end
  object +TXT 2
    rect 50 10 80 200
    name "Shared"
    text "共有のテキスト"
  end

background 1002
  name "Other"
  set showpict false

card 2001 background 1001
  name "First"
  set cantmodify true
  object +BUT 1
    rect 100 100 130 200
    name "Go"
    set visible false
    info hex:00010203
    stream hex:CAFE
    chunk XTRA 0x01000000 hex:0102030405
    script <<END
on mouseup
  go next
end mouseup
END
  end
  bkgddata 1 text "カード一"

card 2002 background 1002
  name "Second"
  set showpict false
  set dontprint true

card 2003 background 1001
  bkgddata 1 text "second line\nof the third card"
  chunk ZZZZ 0x01000002 hex:0102
)";

TEST(Qrvstack, ADescriptionListsBackAsOneThatBuildsTheSameBytes) {
    std::string first = Build(kFullDescription, "FULL.STA");
    ASSERT_GT(first.size(), 512u);
    std::string listing = List("FULL.STA");
    EXPECT_NE(listing.find("星"), std::string::npos) << listing;
    EXPECT_NE(listing.find("bkgddata 1 text \"カード一\""), std::string::npos) << listing;
    EXPECT_NE(listing.find("bkgddata 1 text \"second line\\nof the third card\""), std::string::npos) << listing;
    EXPECT_NE(listing.find("object +BUT 1"), std::string::npos) << "the class it was stored with";
    EXPECT_NE(listing.find("info hex:00010203"), std::string::npos) << listing;
    EXPECT_NE(listing.find("stream hex:CAFE"), std::string::npos) << listing;
    EXPECT_NE(listing.find("chunk XTRA 0x01000000 hex:0102030405"), std::string::npos) << listing;
    EXPECT_NE(listing.find("chunk ZZZZ 0x01000002 hex:0102"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("共有のテキスト"), listing.rfind("共有のテキスト")) << "shared text is listed once";

    std::string second = Build(listing, "AGAIN.STA");
    EXPECT_TRUE(first == second) << "the listing builds the same file";
    EXPECT_EQ(List("AGAIN.STA"), listing);
}

// The chart's class code is a number, not four characters: it is given
// and listed in hex.
TEST(Qrvstack, AClassCodeOfNoCharactersIsGivenInHex) {
    const std::string description =
        "stack\nbackground 1001\ncard 2001 background 1001\n  object 0x1269 1\n    rect 1 2 30 40\n"
        "    text hex:31093209330D34\n    info hex:00000001\n  end\n";
    const std::string first = Build(description, "CODE.STA");
    const std::string listing = List("CODE.STA");
    EXPECT_NE(listing.find("object 0x00001269 1"), std::string::npos) << listing;
    EXPECT_NE(listing.find("info hex:00000001"), std::string::npos) << listing;
    EXPECT_TRUE(Build(listing, "CODE2.STA") == first) << "the listing builds the same file";
    // The code is stored as the number.
    EXPECT_NE(first.find(std::string("\x00\x00\x12\x69", 4)), std::string::npos);
}

TEST(Qrvstack, TextsAreShiftJisInTheFile) {
    std::string file = Build(kFullDescription, "TEXTS.STA");
    EXPECT_NE(file.find("\x83\x4A\x81\x5B\x83\x68\x88\xEA"), std::string::npos) << "カード一 in Shift-JIS";
    EXPECT_EQ(file.find("カード一"), std::string::npos);
    EXPECT_NE(file.find("second line\rof the third card"), std::string::npos) << "line breaks are CR";
}

TEST(Qrvstack, PatchesChangeOnlyTheirBytes) {
    std::string plain = Build(kFullDescription, "PLAIN.STA");
    std::string patched = Build(std::string(kFullDescription) + "patch 100 hex:DEADBEEF\n", "PATCHED.STA");
    ASSERT_EQ(plain.size(), patched.size());
    EXPECT_EQ(patched.substr(100, 4), "\xDE\xAD\xBE\xEF");
    patched.replace(100, 4, plain.substr(100, 4));
    EXPECT_TRUE(plain == patched);
}

TEST(Qrvstack, BadDescriptionsAreRefusedWithTheirLine) {
    struct Row {
        const char* what;
        std::string text;
        std::string message;
    };
    const Row rows[] = {
        {"unknown word", "stack\n  colour red\n", "line 2: unknown word colour"},
        {"text not closed", "stack\nbackground 1\n  name \"Main\n", "line 3: a text without its closing quote"},
        {"script not ended", "stack\n  script <<END\non x\n", "no line END ends the text"},
        {"card of no background", "stack\nbackground 1\ncard 2 background 9\n", "card 2 names no background"},
        {"no such background object", "stack\nbackground 1\ncard 2 background 1\n  bkgddata 4 text \"x\"\n",
         "no background object 4"},
        {"a class code of three characters", "stack\nbackground 1\n  object BUT 1\n  end\n", "four characters"},
        {"a class code that is no hex number", "stack\nbackground 1\n  object 0x12G9 1\n  end\n",
         "not a class code: 0x12G9"},
        {"a setting a card lacks", "stack\nbackground 1\ncard 2 background 1\n  set style 1\n", "a card has no setting style"},
        {"an ID given twice", "stack\nbackground 1\ncard 1 background 1\n", "ID 1 is given twice"},
        {"a picture that is no PNG", "stack\nbackground 1\n  picture \"bad.txt\"\ncard 2 background 1\n", "bad.txt"},
        {"a picture of an object", "stack\nbackground 1\n  object +TXT 1\n    picture \"p.png\"\n  end\n",
         "line 4: unknown word picture"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::path source = WriteText("bad.txt", row.text);
        BuilderRun run = Qrvstack("build " + source.string() + " " + (WorkFolder() / "BAD.STA").string());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    }
}

// A PNG given as a background's or a card's picture is stored as the paint
// layer stores pixels (millions of colours, no mask) and listed back as
// that stored form, which builds the same file again.
TEST(Qrvstack, APngBecomesThePictureItsPartStores) {
    backend::RgbImage image;
    image.width = 6;
    image.height = 4;
    image.rgb.assign(6 * 4 * 3, 255);
    auto paint = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* at = image.rgb.data() + (y * 6 + x) * 3;
        at[0] = r, at[1] = g, at[2] = b;
    };
    paint(1, 1, 255, 0, 0);
    paint(4, 2, 0, 0, 255);
    std::string error;
    ASSERT_TRUE(backend::WritePng((WorkFolder() / "p.png").string(), image, error)) << error;
    const std::string description =
        "stack\nbackground 1001\n  picture \"p.png\"\ncard 2001 background 1001\ncard 2002 background 1001\n"
        "  picture \"" + (WorkFolder() / "p.png").string() + "\"\n";
    const std::string first = Build(description, "PICTURE.STA");
    const std::string listing = List("PICTURE.STA");
    // No mask, then a block of depth code 5 whose content is the rectangle
    // of the pixels that are not white: top 1, left 1, bottom 3, and right 8,
    // where the unit of 4 pixels holding the last of them ends.
    const std::string header = "picturedata hex:01000500000100010003000800";
    const size_t background = listing.find("background 1001");
    const size_t firstCard = listing.find("card 2001");
    const size_t secondCard = listing.find("card 2002");
    ASSERT_NE(secondCard, std::string::npos) << listing;
    const size_t picture = listing.find(header);
    EXPECT_TRUE(picture > background && picture < firstCard) << listing;
    EXPECT_NE(listing.find(header, secondCard), std::string::npos) << listing;
    EXPECT_EQ(listing.find("picturedata", firstCard), listing.find("picturedata", secondCard)) << "card 2001 has none";
    EXPECT_TRUE(Build(listing, "PICTURE2.STA") == first) << "the listing builds the same file";
}

TEST(Qrvstack, TheBuildMakesTheDemoAndSystemStacks) {
    const std::string demo = std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta";
    ASSERT_TRUE(std::filesystem::exists(demo));
    ASSERT_TRUE(std::filesystem::exists(std::string(QRV_BINARY_DIR) + "/bin/System.sta"));
    BuilderRun run = Qrvstack("list " + demo);
    ASSERT_EQ(run.status, 0) << run.err;
    // The first two cards stand on backgrounds of different sizes and styles.
    EXPECT_NE(run.out.find("card 2001 background 1001"), std::string::npos);
    EXPECT_NE(run.out.find("card 2002 background 1002"), std::string::npos);
    EXPECT_NE(run.out.find("background 1001\n  name \"Large plain\""), std::string::npos);
    EXPECT_NE(run.out.find("set style 1\n  set width 400"), std::string::npos) << run.out;
}

}  // namespace

namespace {

const char kButtonInWords[] = R"(stack
background 1001
card 2001 background 1001
  object +BUT 1
    rect 100 150 130 250
    name "Press"
    property style "checkBox"
    property icon "3"
  end
)";

std::string ButtonLibrary() { return std::string(QRV_BINARY_DIR) + "/bin/objects/QRVBTN_P.KBX"; }

}  // namespace

// With the button library installed the builder makes the object through
// its class, which sets the named properties and writes its own bytes: a
// listing without the library shows them as the object's INFO.
TEST(Qrvstack, AnObjectOfAnInstalledPlugInClassTakesItsPropertiesByName) {
    std::filesystem::path source = WriteText("words.txt", kButtonInWords);
    BuilderRun run = Qrvstack("--plugin " + ButtonLibrary() + " build " + source.string() + " " +
                              (WorkFolder() / "WORDS.STA").string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string listing = List("WORDS.STA");
    // A new button's bytes with style 5 and icon 3.
    EXPECT_NE(listing.find("info hex:FF0001000100000305010000000C00000010"), std::string::npos) << listing;
}

TEST(Qrvstack, APropertyTheClassRefusesOrAClassNotInstalledFailsTheBuild) {
    const struct {
        const char* what;
        std::string options;
        std::string description;
        const char* error;
    } rows[] = {
        {"a style the class refuses", "--plugin " + ButtonLibrary() + " ",
         std::string(kButtonInWords).replace(std::string(kButtonInWords).find("checkBox"), 8, "3"),
         "the property style refuses 3 (script error 18)"},
        {"no such property", "--plugin " + ButtonLibrary() + " ",
         std::string(kButtonInWords).replace(std::string(kButtonInWords).find("style"), 5, "bogus"),
         "the object has no property bogus"},
        {"the class kept by '+DEF'", "", kButtonInWords, "only an object of an installed plug-in class takes properties"},
        {"a missing library", "--plugin /nonexistent/NONE.KBX ", kButtonInWords, "no plug-in library"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::path source = WriteText("refused.txt", row.description);
        BuilderRun run =
            Qrvstack(row.options + "build " + source.string() + " " + (WorkFolder() / "REFUSED.STA").string());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
    }
}

TEST(Qrvstack, ATabInAQuotedTextIsStoredAndListedAsATab) {
    const std::string description =
        "stack\nbackground 1001\ncard 2001 background 1001\n  object +TXT 1\n    rect 1 2 30 40\n"
        "    text \"one\\ttwo\\nthree\"\n  end\n";
    const std::string first = Build(description, "TABS.STA");
    EXPECT_NE(first.find("one\ttwo\rthree"), std::string::npos);
    const std::string listing = List("TABS.STA");
    EXPECT_NE(listing.find("text \"one\\ttwo\\nthree\""), std::string::npos) << listing;
    EXPECT_TRUE(Build(listing, "TABS2.STA") == first) << "the listing builds the same file";
}
