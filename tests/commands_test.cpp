// The window's commands without a window: Open, Save as, the error boxes' texts and how the
// report's bytes are shown and saved. Run on Linux and, cross-built, under wine.
#include "app/commands.h"
#include "app/report_text.h"
#include "report/differences.h"
#include "report/sources.h"

#include "temp_dir.h"
#ifndef _WIN32
#include "file_size_limit.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace ruk {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The example logs, copied into a folder whose path holds no role letters.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path examples = fs::path(RUK_SOURCE_DIR) / "examples";
        ck_ = dir_.write("match42_CK.log", readFile(examples / "match42_CK.log"));
        nk_ = dir_.write("match42_NK.log", readFile(examples / "match42_NK.log"));
        golden_ = readFile(fs::path(RUK_SOURCE_DIR) / "tests" / "golden" / "match42.txt");
        ASSERT_FALSE(golden_.empty());
    }

    TempDir dir_;
    std::string ck_;
    std::string nk_;
    std::string golden_;
};

TEST_F(Commands, OpenGivesTheReport) {
    EXPECT_EQ(reportOf({ck_, nk_}), golden_);
    const commands::Outcome outcome = commands::open({ck_, nk_});
    EXPECT_FALSE(outcome.failed());
    EXPECT_EQ(outcome.report, golden_);
    EXPECT_EQ(outcome.logNames, (std::vector<std::string>{"match42_CK.log", "match42_NK.log"}));
    // Every Open starts from a fresh analysis: the same logs give the same report again.
    EXPECT_EQ(commands::open({ck_, nk_}).report, golden_);
}

// Asked to keep where each game begins, Open hands the starts over in its outcome, and keeps
// none when it failed.
TEST_F(Commands, OpenKeepsTheStartsOfTheGamesWhenAsked) {
    RunStarts starts;
    ReadControl control;
    control.starts = &starts;
    commands::Outcome outcome = commands::open({ck_, nk_}, &control);
    ASSERT_FALSE(outcome.failed());
    ASSERT_EQ(outcome.starts.logs.size(), 2u);
    EXPECT_EQ(outcome.starts.logs[1].path(), nk_);
    EXPECT_EQ(ReportSources(std::move(outcome.starts)).games(), 3u); // the report's blocks
    EXPECT_TRUE(commands::open({ck_, nk_}).starts.logs.empty());
    const commands::Outcome failed =
        commands::open({ck_, (dir_.path() / "missing_CK.log").string()}, &control);
    EXPECT_TRUE(failed.failed());
    EXPECT_TRUE(failed.starts.logs.empty());
    EXPECT_TRUE(starts.logs.empty());
}

TEST_F(Commands, OpenOfAMissingLogNamesIt) {
    const std::string missing = (dir_.path() / "missing_CK.log").string();
    const commands::Outcome outcome = commands::open({ck_, missing, nk_});
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(outcome.error, "File not found.\n\n" + missing);
    EXPECT_TRUE(outcome.report.empty());
    EXPECT_TRUE(outcome.logNames.empty());
}

TEST_F(Commands, DifferencesListTheDisagreeingGames) {
    EXPECT_EQ(differences(golden_, 2), "");
    // The example's second game with the second log's line cut short, its third with a move
    // changed: one line each, numbered as the report's games.
    std::string report = golden_;
    report.replace(report.find("TTPCUC\r\n\r\n"), 6, "TTPC");
    report.replace(report.rfind("PPPCKP"), 6, "PPPNKP");
    EXPECT_EQ(differences(report, 2), "2\t5\tU\t-\n3\t4\tCK\tNK\n");
}

TEST_F(Commands, SaveAsWritesTheBytesAndReplacesWithoutAsking) {
    const std::string saved = dir_.write("saved.txt", "an older and longer text than the new one");
    EXPECT_EQ(commands::saveAs(saved, golden_).error, "");
    EXPECT_EQ(readFile(saved), golden_);
    EXPECT_EQ(commands::saveAs(saved, "").error, "");
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(readFile(saved), "");
    EXPECT_EQ(entriesIn(dir_.path()), 3u) << "no temporary file left";
}

TEST_F(Commands, SaveAsFailuresNameTheFileAndKeepWhatWasThere) {
    const std::string intoMissingFolder = (dir_.path() / "no-such-folder" / "out.txt").string();
    const std::string folder = (dir_.path() / "folder").string();
    fs::create_directory(folder);
    for (const std::string& path : {intoMissingFolder, folder}) {
        const std::string error = commands::saveAs(path, golden_).error;
        const std::string prefix = "Cannot create file \"" + path + "\". ";
        EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
        ASSERT_GT(error.size(), prefix.size() + 1) << "the system's reason follows";
        EXPECT_EQ(error.back(), '.');
        EXPECT_NE(error.substr(error.size() - 2), "..");
    }
    EXPECT_FALSE(fs::exists(intoMissingFolder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

#ifndef _WIN32
using ruk::testing::FileSizeLimit;

TEST_F(Commands, FailedWriteLeavesTheOldFile) {
    TempDir target;
    const std::string saved = target.write("report.txt", "old report\r\n");
    std::string error;
    {
        const FileSizeLimit limit(16);
        error = commands::saveAs(saved, golden_).error;
    }
    EXPECT_EQ(error, "Stream write error.");
    EXPECT_EQ(readFile(saved), "old report\r\n");
    EXPECT_EQ(entriesIn(target.path()), 1u) << "nothing else is left in the folder";
}

// A full device (a private node, so that a faulty build can only harm that one) is written into
// and reports the failure; it stays a device.
TEST_F(Commands, FullDeviceIsAStreamWriteError) {
    TempDir target;
    const fs::path full = target.path() / "full";
    if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "making a device node is not permitted here";
    }
    EXPECT_EQ(commands::saveAs(full.string(), golden_).error, "Stream write error.");
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_EQ(entriesIn(target.path()), 1u);
}

// Saving onto a symbolic link replaces the file it points to, keeps its permissions and keeps
// the link; a dangling link makes its file. Relative links are read from the link's folder.
TEST_F(Commands, SaveAsThroughSymbolicLinks) {
    TempDir target;
    const fs::path real = target.write("real.txt", "old report\r\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = target.path() / "link.txt";
    const fs::path chain = target.path() / "chain.txt";
    fs::create_symlink("real.txt", link); // relative
    fs::create_symlink(link, chain);      // a link to a link
    for (const fs::path& name : {link, chain}) {
        EXPECT_EQ(commands::saveAs(name.string(), golden_ + name.filename().string()).error, "");
        EXPECT_TRUE(fs::is_symlink(name));
        EXPECT_EQ(readFile(real), golden_ + name.filename().string());
    }
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const fs::path dangling = target.path() / "dangling.txt";
    fs::create_symlink(target.path() / "made.txt", dangling);
    EXPECT_EQ(commands::saveAs(dangling.string(), golden_).error, "");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(readFile(target.path() / "made.txt"), golden_);

    const fs::path loop = target.path() / "loop.txt";
    fs::create_symlink(loop, loop);
    const std::string error = commands::saveAs(loop.string(), golden_).error;
    EXPECT_EQ(error.rfind("Cannot create file \"" + loop.string() + "\". ", 0), 0u) << error;
    EXPECT_TRUE(fs::is_symlink(loop));
    EXPECT_EQ(entriesIn(target.path()), 6u) << "no temporary file left";
}

// A path that is not UTF-8 (possible on POSIX) is shown one byte per character.
TEST(CommandTexts, PathBytesThatAreNotUtf8AreShownAsLatin1) {
    const commands::Outcome outcome = commands::open({"/no/such/\xE9t\xE9.log"});
    EXPECT_EQ(outcome.error, "File not found.\n\n/no/such/\xC3\xA9t\xC3\xA9.log");
}
#endif

TEST(CommandTexts, BoxTextEndsWithAFullStop) {
    const std::pair<const char*, const char*> cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"Done.", "Done."},
        {"Odd (x)", "Odd (x)"}, // ')' sorts before '.'
        {"Odd -", "Odd -"},
        {"", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9."}, // a byte above 127 sorts after '.'
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(commands::boxText(text), shown) << text;
    }
}

TEST(CommandTexts, LogNamesAreTheFileNames) {
    EXPECT_EQ(commands::logNames({"/a/b/one_CK.log", "two.log", "/c/d\xE9.log"}),
              (std::vector<std::string>{"one_CK.log", "two.log", "d\xC3\xA9.log"}));
#ifdef _WIN32
    EXPECT_EQ(commands::logNames({"C:\\logs\\one.log", "D:two.log"}),
              (std::vector<std::string>{"one.log", "two.log"}));
#endif
}

TEST(CommandTexts, DefaultExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"my-report", "my-report.txt"}, // a name that is not there
        {"/home/u/report", "/home/u/report.txt"},
        {"C:\\logs\\report", "C:\\logs\\report.txt"},
        {"report.log", "report.log"},
        {"report.", "report."},
        {"dir.d/report", "dir.d/report.txt"},
        {"C:\\dir.d\\report", "C:\\dir.d\\report.txt"},
        {"/home/u/", "/home/u/"},
        {"", ""},
#ifdef _WIN32
        // Devices, in every folder and in any case, are taken as given.
        {"NUL", "NUL"},
        {"C:\\logs\\con", "C:\\logs\\con"},
        {"\\\\.\\pipe\\reports", "\\\\.\\pipe\\reports"},
#endif
    };
    for (const auto& [typed, path] : cases) {
        EXPECT_EQ(commands::withDefaultExtension(typed), path) << typed;
    }
}

TEST(ShownText, Utf8IsShownAsItIsAndOtherBytesOneByteACharacter) {
    EXPECT_EQ(toShown("AS   QH\r\n").utf8, "AS   QH\r\n");
    EXPECT_FALSE(toShown("AS   QH\r\n").eightBit);
    EXPECT_EQ(toShown("\xC3\xA9").utf8, "\xC3\xA9");

    const ShownText latin = toShown("\xE9S\r\n");
    EXPECT_TRUE(latin.eightBit);
    EXPECT_EQ(latin.utf8, "\xC3\xA9S\r\n");
    EXPECT_EQ(fromShown(latin.utf8, latin.eightBit), "\xE9S\r\n");
    // A typed character that one byte holds stays one byte; one that it cannot hold turns the
    // whole text to UTF-8 rather than be lost.
    EXPECT_EQ(fromShown(latin.utf8 + "\xC3\xA8", true), "\xE9S\r\n\xE8");
    EXPECT_EQ(fromShown(latin.utf8 + "\xE2\x82\xAC", true), latin.utf8 + "\xE2\x82\xAC");
    EXPECT_EQ(savedBytes(latin.utf8 + "x", true), "\xE9S\r\nx\r\n");
    // UTF-8 text is saved as UTF-8 even when every character would fit one byte.
    EXPECT_EQ(fromShown("\xC3\xA9", false), "\xC3\xA9");
}

TEST(ShownText, Utf8Validation) {
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("plain ASCII, long enough for the eight-byte steps"));
    EXPECT_TRUE(isValidUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1"));
    for (const char* bad : {"\xE9", "\xC0\xAF" /* overlong */, "\xED\xA0\x80" /* surrogate */,
                            "\xF4\x90\x80\x80" /* past U+10FFFF */, "ok\xE2\x82" /* cut short */}) {
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
    }
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(all)), all);
    EXPECT_EQ(utf8ToLatin1("\xE2\x82\xAC"), std::nullopt);
}

TEST(ShownText, EveryLineIsSavedWithCrLf) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"x", "x\r\n"},
    };
    for (const auto& [text, saved] : cases) {
        EXPECT_EQ(withCrLf(text), saved) << text;
    }
}

} // namespace
} // namespace ruk
