// The stack builder run as the build runs it: descriptions made into files,
// files listed back, and listings made into the same files again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/png_image.h"

namespace {

// A status of -1 stands for a run that did not exit by itself, such as one ended by a signal. A
// test that expects a refusal looks for 1, so a crash of the builder does not pass as one.
struct BuilderRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The process ID keeps test programs running at the same time out of each other's files. Tests
// within one process share the folder, so a name used twice is overwritten by the later build.
// Making a folder that is already there does nothing, which lets every helper call this freely.
std::filesystem::path WorkFolder() {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("qrvstack_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A file that cannot be opened reads as an empty string, not as an error. Tests that compare two
// files therefore often check a size first, because two missing files would compare equal. Binary
// mode keeps CR and zero bytes as they are.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::filesystem::path WriteText(const std::string& name, const std::string& text) {
    std::filesystem::path path = WorkFolder() / name;
    // The unnamed stream is closed at the end of this statement, so the text is wholly on disk
    // before a builder run reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The arguments reach the shell unquoted, so paths within them must hold no spaces or shell
// characters. Options such as --no-plugins come before the command word, and the caller puts the
// spaces between them.
BuilderRun Qrvstack(const std::string& arguments) {
    std::filesystem::path out = WorkFolder() / "stdout.txt", err = WorkFolder() / "stderr.txt";
    std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack " + arguments + " >" + out.string() +
                          " 2>" + err.string();
    BuilderRun run;
    int status = std::system(command.c_str());
    // std::system answers a wait status, not an exit code: on Linux an exit with 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Both outputs are read before returning, because the next run writes over the same two files.
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// Builds the description into name; answers the file's bytes.
std::string Build(const std::string& description, const std::string& name) {
    // The description lies beside the stack it builds, as FULL.STA.txt for FULL.STA, so the two
    // never share a path.
    std::filesystem::path source = WriteText(name + ".txt", description);
    std::filesystem::path stack = WorkFolder() / name;
    BuilderRun run = Qrvstack("build " + source.string() + " " + stack.string());
    // EXPECT lets the test go on after a failed build. The bytes answered are then whatever lies
    // at that path, or none if nothing does.
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFile(stack);
}

// A full path may be given in place of a name: joining a folder with an absolute path gives the
// absolute path alone. The tests of the demo stack and of the player's copy use this.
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
    // This guards the comparison further down: without it, two builds that both left nothing would
    // count as the same bytes.
    ASSERT_GT(first.size(), 512u);
    std::string listing = List("FULL.STA");
    EXPECT_NE(listing.find("星"), std::string::npos) << listing;
    EXPECT_NE(listing.find("bkgddata 1 text \"カード一\""), std::string::npos) << listing;
    // The doubled backslash makes this look for a backslash and an n in the listing. A real line
    // break would end the line of the description and could not be read back as one quoted text.
    EXPECT_NE(listing.find("bkgddata 1 text \"second line\\nof the third card\""), std::string::npos) << listing;
    EXPECT_NE(listing.find("object +BUT 1"), std::string::npos) << "the class it was stored with";
    EXPECT_NE(listing.find("info hex:00010203"), std::string::npos) << listing;
    EXPECT_NE(listing.find("stream hex:CAFE"), std::string::npos) << listing;
    EXPECT_NE(listing.find("chunk XTRA 0x01000000 hex:0102030405"), std::string::npos) << listing;
    EXPECT_NE(listing.find("chunk ZZZZ 0x01000002 hex:0102"), std::string::npos) << listing;
    // The first and the last place found are the same only if the text does not occur twice.
    // Background object 2 is shared, so its text belongs to the background and must not be
    // repeated for cards 2001 and 2003.
    EXPECT_EQ(listing.find("共有のテキスト"), listing.rfind("共有のテキスト")) << "shared text is listed once";

    // The round trip is description, file, listing, file, listing. Equal files show that the
    // listing loses nothing the format stores, and equal listings show that it has settled into
    // one form. Comparing inside EXPECT_TRUE keeps a failure from printing two binary files into
    // the log.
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
    // The description gives 0x1269, and the listing pads it to eight digits. The lookup has the
    // padded form, so it also fixes how such a code is written.
    EXPECT_NE(listing.find("object 0x00001269 1"), std::string::npos) << listing;
    EXPECT_NE(listing.find("info hex:00000001"), std::string::npos) << listing;
    EXPECT_TRUE(Build(listing, "CODE2.STA") == first) << "the listing builds the same file";
    // The code is stored as the number.
    EXPECT_NE(first.find(std::string("\x00\x00\x12\x69", 4)), std::string::npos);
}

TEST(Qrvstack, TextsAreShiftJisInTheFile) {
    std::string file = Build(kFullDescription, "TEXTS.STA");
    // Each character takes two bytes here: 83 4A, 81 5B, 83 68 and 88 EA. The next check makes
    // sure that the UTF-8 form the description was written in, twelve bytes long, is not in the
    // file.
    EXPECT_NE(file.find("\x83\x4A\x81\x5B\x83\x68\x88\xEA"), std::string::npos) << "カード一 in Shift-JIS";
    EXPECT_EQ(file.find("カード一"), std::string::npos);
    EXPECT_NE(file.find("second line\rof the third card"), std::string::npos) << "line breaks are CR";
}

TEST(Qrvstack, PatchesChangeOnlyTheirBytes) {
    std::string plain = Build(kFullDescription, "PLAIN.STA");
    // The patch line can simply be appended because the description ends with a line break. The
    // offset is decimal and counts from the start of the finished file, so four bytes at 100 cover
    // 100 to 103.
    std::string patched = Build(std::string(kFullDescription) + "patch 100 hex:DEADBEEF\n", "PATCHED.STA");
    // Equal sizes show that a patch overwrites and does not insert. This has to hold before the
    // single bytes can be compared by position.
    ASSERT_EQ(plain.size(), patched.size());
    EXPECT_EQ(patched.substr(100, 4), "\xDE\xAD\xBE\xEF");
    // Putting the plain bytes back over the patched ones leaves two strings that must agree
    // everywhere else, so one comparison covers every byte outside the patch.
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
        // The name matters to one row: the picture "bad.txt" is this very description, a file that
        // is there but is no PNG. Renaming the file would turn that row into a test of a missing
        // picture.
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
    // The image starts all white, 6 * 4 * 3 = 72 bytes of 255, because white pixels are left out
    // of the stored rectangle.
    image.rgb.assign(6 * 4 * 3, 255);
    auto paint = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        // Rows follow each other without padding, three bytes to a pixel: the point 4, 2 starts at
        // byte (2 * 6 + 4) * 3 = 48.
        uint8_t* at = image.rgb.data() + (y * 6 + x) * 3;
        at[0] = r, at[1] = g, at[2] = b;
    };
    // The two coloured pixels are opposite corners of the rectangle to be stored. The second, at x
    // 4, falls in the unit of pixels 4 to 7, which is why the right edge is 8 although the image
    // is only 6 wide.
    paint(1, 1, 255, 0, 0);
    paint(4, 2, 0, 0, 255);
    std::string error;
    ASSERT_TRUE(backend::WritePng((WorkFolder() / "p.png").string(), image, error)) << error;
    // The background names its picture by file name alone and card 2002 by full path, so both ways
    // of finding the PNG are covered. Card 2001 has no picture, which lets the test see that none
    // is listed for it.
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
    // The searches below start from this place, so the test stops here if the card was not listed.
    ASSERT_NE(secondCard, std::string::npos) << listing;
    const size_t picture = listing.find(header);
    EXPECT_TRUE(picture > background && picture < firstCard) << listing;
    EXPECT_NE(listing.find(header, secondCard), std::string::npos) << listing;
    // Searching from the first card and from the second finds the same place only when no picture
    // data lies between them.
    EXPECT_EQ(listing.find("picturedata", firstCard), listing.find("picturedata", secondCard)) << "card 2001 has none";
    EXPECT_TRUE(Build(listing, "PICTURE2.STA") == first) << "the listing builds the same file";
}

TEST(Qrvstack, TheBuildMakesTheDemoAndSystemStacks) {
    // Nothing is built here: the test reads what the program's own build put into its folder, so
    // the demo and system stacks have to be made before it runs.
    const std::string demo = std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta";
    ASSERT_TRUE(std::filesystem::exists(demo));
    ASSERT_TRUE(std::filesystem::exists(std::string(QRV_BINARY_DIR) + "/bin/System.sta"));
    BuilderRun run = Qrvstack("list " + demo);
    ASSERT_EQ(run.status, 0) << run.err;
    // The first two cards stand on backgrounds of different sizes and styles.
    EXPECT_NE(run.out.find("card 2001 background 1001"), std::string::npos);
    EXPECT_NE(run.out.find("card 2002 background 1002"), std::string::npos);
    // Looking across the line break ties the name to this background, since it must be the very
    // next line. The check after it joins style and width in the same way.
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

// The tests use the library as the build made it, so it has to be built before they run.
std::string ButtonLibrary() { return std::string(QRV_BINARY_DIR) + "/bin/objects/QRVBTN_P.KBX"; }

}  // namespace

// With the button library installed the builder makes the object through
// its class, which sets the named properties and writes its own bytes: a
// listing without the library shows them as the object's INFO.
TEST(Qrvstack, AnObjectOfAnInstalledPlugInClassTakesItsPropertiesByName) {
    std::filesystem::path source = WriteText("words.txt", kButtonInWords);
    // The library is named before the command word, and the style and icon can then be given as
    // words the class understands.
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
        {"a class whose library is not loaded", "--no-plugins ", kButtonInWords,
         "line 7: object +BUT takes properties from its class, which QRVBTN_P.KBX adds; it is not loaded"},
        {"a library added to a bare start", "--no-plugins --plugin " + ButtonLibrary() + " ",
         std::string(kButtonInWords) + "  object +TXT 2\n    property textstyle \"bold\"\n  end\n",
         "line 11: object +TXT takes properties from its class, which QRVFLD_P.KBX adds; it is not loaded"},
        {"a missing library", "--plugin /nonexistent/NONE.KBX ", kButtonInWords, "no plug-in library"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::path source = WriteText("refused.txt", row.description);
        BuilderRun run =
            Qrvstack(row.options + "build " + source.string() + " " + (WorkFolder() / "REFUSED.STA").string());
        // The exit code must be exactly 1, so a builder that crashes on a row fails the test even
        // if it had printed the words first.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
    }
}

TEST(Qrvstack, ATabInAQuotedTextIsStoredAndListedAsATab) {
    const std::string description =
        "stack\nbackground 1001\ncard 2001 background 1001\n  object +TXT 1\n    rect 1 2 30 40\n"
        "    text \"one\\ttwo\\nthree\"\n  end\n";
    const std::string first = Build(description, "TABS.STA");
    // The description holds the escapes as two characters each. In the file they have become one
    // tab byte and one CR, and the listing must turn them back into escapes to keep the text on
    // one line.
    EXPECT_NE(first.find("one\ttwo\rthree"), std::string::npos);
    const std::string listing = List("TABS.STA");
    EXPECT_NE(listing.find("text \"one\\ttwo\\nthree\""), std::string::npos) << listing;
    EXPECT_TRUE(Build(listing, "TABS2.STA") == first) << "the listing builds the same file";
}

namespace {

// Every class the shipped libraries add, each made by its class from the
// settings a description gives it.
const char kEveryClass[] = R"(stack
background 1001
  object +TXT 1
    rect 10 10 40 200
    set shared false
    property textstyle "bold"
  end
card 2001 background 1001
  bkgddata 1 text "the first card's"
  object +BUT 1
    rect 50 10 80 100
    property style "checkBox"
  end
  object +TXT 2
    rect 90 10 120 200
    text "日本語のテキスト"
  end
  object +RGr 3
    rect 130 10 160 100
    property linesize 3
  end
  object +BiO 4
    rect 170 10 200 100
    property scaletofit true
  end
  object GRPO 5
    rect 210 10 240 100
    property showname true
  end
  object PALT 6
    rect 250 10 280 100
    name "Colours"
  end
  object >LST 7
    rect 10 210 100 400
    property multihilite true
    text "a\tb\nc\td"
  end
  object DSHT 8
    rect 110 210 200 400
    text "1\t2\n3\t4"
  end
  object 0x1269 9
    rect 210 210 300 400
    property rownames "a,b"
    text "1\t2"
  end
  object MOOV 10
    rect 310 10 340 100
    property showname true
  end
  object SOND 11
    rect 310 110 340 200
    property units "ticks"
  end
  object PATH 12
    rect 310 210 340 300
    property duration 60
  end
  object TMER 13
    rect 310 310 340 400
    property units "ticks"
  end
card 2002 background 1001
)";

// The files a build makes beside its output before putting it in place.
std::vector<std::string> BuildingFiles() {
    // The tests write their stacks into the work folder, so a file left beside any of them shows
    // up here. The ending is compared with its case, and a name in .tmp would not be found.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder())) {
        if (entry.path().extension() == ".TMP") found.push_back(entry.path().filename().string());
    }
    return found;
}

}  // namespace

// The listing of a stack, made with or without the libraries, builds the
// same bytes with or without them: the stack's font table, patterns and
// reserved fields, each layer's last object ID and every object's class
// data come back.
TEST(Qrvstack, AListingBuildsTheSameBytesWithOrWithoutTheLibraries) {
    // Only the file is wanted here, as the last row below reads it back by path. The build must
    // come before the loop.
    Build(kEveryClass, "EVERY.STA");
    const struct {
        const char* what;
        std::filesystem::path stack;
    } rows[] = {
        {"the demo", std::filesystem::path(QRV_BINARY_DIR) / "stacks/Demo.sta"},
        {"the system stack", std::filesystem::path(QRV_BINARY_DIR) / "bin/System.sta"},
        {"every shipped class", WorkFolder() / "EVERY.STA"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string original = ReadFile(row.stack);
        ASSERT_GT(original.size(), 512u);
        const BuilderRun listed = Qrvstack("list " + row.stack.string());
        const BuilderRun bare = Qrvstack("--no-plugins list " + row.stack.string());
        ASSERT_EQ(listed.status, 0) << listed.err;
        // The listing may not depend on which libraries are loaded, so a stack can be listed where
        // its classes are not installed.
        EXPECT_EQ(bare.out, listed.out);
        const std::filesystem::path source = WriteText("listed.txt", listed.out);
        // One listing is built twice over the same output, first with the program's libraries and
        // then with none.
        for (const char* options : {"", "--no-plugins "}) {
            SCOPED_TRACE(options);
            const std::filesystem::path again = WorkFolder() / "AGAIN.STA";
            const BuilderRun run = Qrvstack(std::string(options) + "build " + source.string() + " " + again.string());
            // This has to stop the test: a failed build leaves the earlier AGAIN.STA in place, and
            // the comparison below would then pass on the bytes of the build before it.
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(ReadFile(again) == original) << "the listing builds the same file";
        }
    }
    const std::string demo = List((std::filesystem::path(QRV_BINARY_DIR) / "stacks/Demo.sta").string());
    EXPECT_NE(demo.find("\n  fonts hex:0001"), std::string::npos) << demo;
    // The line break at the end keeps 2 from matching a longer number such as 20.
    EXPECT_NE(demo.find("\n  set lastobjectid 2\n"), std::string::npos) << demo;
}

TEST(Qrvstack, TheStacksPatternsReservedFieldsAndLastIdsAreListed) {
    // The patterns are given as 640 hex digits, which make 320 bytes.
    const std::string patterns(640, 'A');
    // The background and the card get different last object IDs, 40 and 9, so the listing cannot
    // pass by showing one of them for both. Neither layer has any objects, so the numbers can come
    // only from these settings.
    const std::string description = "stack\n  set reserveda 7\n  set reservedb -2\n  patterns hex:" + patterns +
                                    "\n  fonts -\nbackground 1001\n  set lastobjectid 40\ncard 2001 background 1001\n"
                                    "  set lastobjectid 9\n";
    const std::string first = Build(description, "FIELDS.STA");
    const std::string listing = List("FIELDS.STA");
    for (const std::string& line : std::vector<std::string>{"  set reserveda 7\n", "  set reservedb -2\n", "  patterns hex:" + patterns + "\n", "  fonts -\n",
          "  set lastobjectid 40\n", "  set lastobjectid 9\n"}) {
        EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
    }
    EXPECT_EQ(first.find("FONT"), std::string::npos) << "no font table";
    EXPECT_TRUE(Build(listing, "FIELDS2.STA") == first) << "the listing builds the same file";
}

// Built without naming a library, a stack of every shipped class has its
// objects made by their classes: listed, each shows its class's bytes.
TEST(Qrvstack, ABuildLoadsTheProgramsLibrariesUnlessToldNotTo) {
    Build(kEveryClass, "DEFAULT.STA");
    const std::string listing = List("DEFAULT.STA");
    EXPECT_NE(listing.find("info hex:"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("info -"), std::string::npos) << "every class wrote its own settings: " << listing;
    const std::filesystem::path source = WriteText("every.txt", kEveryClass);
    const BuilderRun bare = Qrvstack("--no-plugins build " + source.string() + " " + (WorkFolder() / "BARE.STA").string());
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("line 6: object +TXT takes properties from its class, which QRVFLD_P.KBX adds"),
              std::string::npos)
        << bare.err;
}

// A stack the player changed and saved a copy of lists back as a description
// that builds that copy's bytes, with or without the libraries.
TEST(Qrvstack, AStackThePlayerSavedListsBackAsItsOwnBytes) {
    Build(kEveryClass, "PLAYED.STA");
    const std::filesystem::path saved = WorkFolder() / "SAVED.STA";
    // The player is given drive C as the root folder, so a path such as /tmp/a becomes C:\tmp\a by
    // adding the drive and turning each slash round.
    std::string dosSaved = "C:";
    for (char c : saved.string()) dosSaved += c == '/' ? '\\' : c;
    // The script stands in single quotes for the shell, so its own double quotes and backslashes
    // pass unchanged, and CR parts its statements. The field and the name are changed before the
    // script goes to the next card, so both changes belong to the card it started on.
    const std::string command = "env -u QRV_INPUT QRV_DRIVES=C=/ " + std::string(QRV_BINARY_DIR) +
                                "/bin/qrvscript --stack " + (WorkFolder() / "PLAYED.STA").string() +
                                " -e 'put \"changed\" into bkgnd field 1\rset the name of this card to \"Played\"\r"
                                "go next card\rsave a copy as \"" + dosSaved + "\"' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string copy = ReadFile(saved);
    ASSERT_GT(copy.size(), 512u);
    const std::string listing = List(saved.string());
    // The run's own card, as the player left it.
    EXPECT_NE(listing.find("name \"Played\""), std::string::npos) << listing;
    EXPECT_NE(listing.find("bkgddata 1 text \"changed\""), std::string::npos) << listing;
    const std::filesystem::path source = WriteText("saved.txt", listing);
    for (const char* options : {"", "--no-plugins "}) {
        SCOPED_TRACE(options);
        const BuilderRun run =
            Qrvstack(std::string(options) + "build " + source.string() + " " + (WorkFolder() / "REBUILT.STA").string());
        // A failed build must end the test here, or the second round could compare the file the
        // first round left.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(ReadFile(WorkFolder() / "REBUILT.STA") == copy) << "the listing builds the copy's bytes";
    }
}

// A build that fails leaves what was at the output and nothing beside it,
// and says which line it refuses and the word refused.
TEST(Qrvstack, AFailedBuildLeavesTheOutputAsItWasAndNamesTheLine) {
    // These bytes are what must still be at the output after each row, so they are kept before the
    // first failing build.
    const std::string earlier = Build(kFullDescription, "KEPT.STA");
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } rows[] = {
        {"an ID given twice", "stack\nbackground 1\ncard 2 background 1\ncard 2 background 1\n",
         "line 4: ID 2 is given twice"},
        {"a card of no background", "stack\nbackground 1\ncard 2 background 9\n",
         "line 3: card 2 names no background of the stack: 9"},
        {"a refused property", std::string(kButtonInWords).replace(std::string(kButtonInWords).find("checkBox"), 8, "3"),
         "line 7: the property style refuses 3"},
        {"a missing picture", "stack\nbackground 1\n  name \"x\"\n  picture \"none.png\"\ncard 2 background 1\n",
         "line 4: picture "},
        {"a setting of no part", "stack\nbackground 1\n  set width 100\n  set colour 3\n",
         "line 4: a background has no setting colour"},
        {"a property of an object given its bytes",
         "stack\nbackground 1\ncard 2 background 1\n  object +BUT 1\n    info -\n    property style \"3\"\n  end\n",
         "line 6: object +BUT is given its info and takes no property"},
        {"a stream without the object's bytes",
         "stack\nbackground 1\ncard 2 background 1\n  object +BUT 1\n    stream hex:00\n  end\n",
         "line 5: object +BUT: a stream and chunks go with the object's info"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::filesystem::path source = WriteText("failing.txt", row.text);
        // Each description is built twice: over a stack that exists, which must keep its bytes,
        // and to a name that has none, which must stay absent. The search for leftovers comes last
        // and so covers both builds.
        const BuilderRun run = Qrvstack("build " + source.string() + " " + (WorkFolder() / "KEPT.STA").string());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
        EXPECT_TRUE(ReadFile(WorkFolder() / "KEPT.STA") == earlier) << "the output is as it was";
        const BuilderRun fresh = Qrvstack("build " + source.string() + " " + (WorkFolder() / "NEW.STA").string());
        EXPECT_EQ(fresh.status, 1);
        EXPECT_FALSE(std::filesystem::exists(WorkFolder() / "NEW.STA")) << "no broken file";
        EXPECT_TRUE(BuildingFiles().empty()) << "nothing is left beside it";
    }
}

// A Japanese output name reaches the file as the player's argument does,
// not as its UTF-8 bytes read as Shift-JIS.
TEST(Qrvstack, AJapaneseStackNameIsTheFilesNameAsTyped) {
    // The name goes through the whole round: written by the build, found by the file system under
    // the same UTF-8 name, and opened again for the listing.
    const std::string first = Build(kFullDescription, "日本.sta");
    ASSERT_GT(first.size(), 512u);
    EXPECT_TRUE(std::filesystem::exists(WorkFolder() / "日本.sta"));
    EXPECT_TRUE(Build(List("日本.sta"), "SAME.STA") == first);
    EXPECT_TRUE(BuildingFiles().empty());
}
