// calfmt -o FILE run as a process: FILE replaced whole and only when it
// may be, with its owner, group and mode; as an input, only by a run that
// succeeded; refused with a message where replacing it would do harm.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/cli_support.h"

namespace {

void write_file(const fs::path &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> names_in(const fs::path &dir) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// The uid and gid of `nobody`, whom root becomes to try what a user may not do.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// calfmt as `nobody` (from root), streams to files in `dir`.
Outcome calfmt_as_nobody(const std::vector<std::string> &args, const fs::path &dir) {
    Outcome r;
    r.status = run_calfmt(args, [&] {
        return std::freopen("/dev/null", "rb", stdin) != nullptr &&
               std::freopen((dir / ".out").c_str(), "wb", stdout) != nullptr &&
               std::freopen((dir / ".err").c_str(), "wb", stderr) != nullptr && setgroups(0, nullptr) == 0 &&
               setgid(kNogroup) == 0 && setuid(kNobody) == 0;
    });
    r.out = read_file(dir / ".out");
    r.err = read_file(dir / ".err");
    fs::remove(dir / ".out");
    fs::remove(dir / ".err");
    return r;
}

// Each test in a directory of its own, as the working directory.
class CliOutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("calfmt_output_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path old_, dir_;
};

// A run that fails leaves an input it would replace as it was, and says why.
TEST_F(CliOutputFile, AnInputIsReplacedOnlyByARunThatSucceeded) {
    const std::string open = "id,date,amount\n1,\"2024-03-07,5\n2,2024-03-08,6\n";
    const std::string dates = "2024-03-07\n2024-02-30\n";
    struct Run {
        std::vector<std::string> args;
        std::string file, text, err;
    };
    const std::vector<Run> runs = {
        {{"-f", "3", "--csv", "--field", "date", "--header", "-o", "f.csv", "f.csv"}, "f.csv", open,
         "calfmt: f.csv:2: a quote opened on this line is not closed by the end of the input: the 2 lines from here "
         "on are passed through as they came\ncalfmt: 2 values could not be shown\n"
         "calfmt: f.csv left as it was: 2 values could not be shown\n"},
        {{"--parse", "-f", "42", "--csv", "--field", "date", "--header", "-o", "f.csv", "f.csv"}, "f.csv", open,
         "calfmt: f.csv:2: a quote opened on this line is not closed by the end of the input: the 2 lines from here "
         "on are passed through as they came\ncalfmt: 2 values could not be read\n"
         "calfmt: f.csv left as it was: 2 values could not be read\n"},
        {{"-f", "3", "-o", "d.txt", "d.txt"}, "d.txt", dates,
         "calfmt: d.txt:2: \"2024-02-30\": no such day\ncalfmt: 1 value could not be shown\n"
         "calfmt: d.txt left as it was: 1 value could not be shown\n"},
        // Standard input is the file too.
        {{"-f", "3", "-o", "d.txt"}, "d.txt", dates,
         "calfmt: line 2: \"2024-02-30\": no such day\ncalfmt: 1 value could not be shown\n"
         "calfmt: d.txt left as it was: 1 value could not be shown\n"},
        {{"-f", "3", "--csv", "--field", "d", "-o", "d.txt", "d.txt"}, "d.txt", dates,
         "calfmt: d.txt: no field \"d\" in the header (it has \"2024-03-07\"); its lines are passed through as they "
         "came\ncalfmt: d.txt left as it was: d.txt: no field \"d\" in the header (it has \"2024-03-07\"); its lines "
         "are passed through as they came\n"},
    };
    for (const Run &run : runs) {
        write_file(run.file, run.text);
        Outcome r;
        r.status = run_calfmt(run.args, [&] {
            // Standard input is the file only where no operand names it.
            const bool named = run.args.end() - std::find(run.args.begin(), run.args.end(), "-o") > 2;
            const std::string in = named ? "/dev/null" : run.file;
            return std::freopen(in.c_str(), "rb", stdin) != nullptr &&
                   std::freopen((dir_ / "err").c_str(), "wb", stderr) != nullptr;
        });
        EXPECT_EQ(r.status, 1) << describe(run.args);
        EXPECT_EQ(read_file(dir_ / "err"), run.err) << describe(run.args);
        EXPECT_EQ(read_file(run.file), run.text) << describe(run.args);
        fs::remove("err");
        EXPECT_EQ(names_in("."), std::set<std::string>{run.file}) << describe(run.args);
        fs::remove(run.file);
    }
    // A file that is no input is written even when a value fails, as standard output would be.
    write_file("d.txt", dates);
    const Outcome other = calfmt({"-f", "3", "-o", "out.txt", "d.txt"});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(read_file("out.txt"), "07/03/2024\n**********\n");
}

// Harm refused before anything is read: the file, the links and the
// directory stay as they were.
TEST_F(CliOutputFile, RefusesWhatItCannotReplaceSafely) {
    write_file("d.txt", "2024-03-07\n");
    fs::create_hard_link("d.txt", "link.txt");
    fs::create_symlink("nowhere.txt", "dangling.txt");
    fs::create_symlink("loop2", "loop1");
    fs::create_symlink("loop1", "loop2");
    const std::set<std::string> before = names_in(".");
    run_cases({
        {{"-f", "3", "-o", "d.txt", "d.txt"}, "", "",
         "calfmt: cannot write d.txt: it has 2 hard links, and a new file in its place would leave the others with "
         "the old text (write elsewhere and copy it over)\n",
         1},
        {{"-f", "3", "-o", "dangling.txt", "link.txt"}, "", "",
         "calfmt: cannot write dangling.txt: it is a symbolic link to a file that does not exist\n", 1},
        {{"-f", "3", "-o", "loop1", "link.txt"}, "", "", "calfmt: cannot write loop1: it is a loop of symbolic links\n",
         1},
    });
    EXPECT_EQ(read_file("d.txt"), "2024-03-07\n");
    EXPECT_EQ(fs::hard_link_count("d.txt"), 2u);
    EXPECT_TRUE(fs::is_symlink("dangling.txt"));
    EXPECT_EQ(fs::read_symlink("loop1"), "loop2");
    EXPECT_EQ(names_in("."), before);
}

// A name of 255 bytes, the longest a directory entry holds, and a
// symbolic link: the file it names is replaced and the link kept.
TEST_F(CliOutputFile, LongNamesAndLinksToFilesWork) {
    for (const std::size_t length : {248u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".txt";
        write_file(name, "2024-03-07\n");
        const Outcome r = calfmt({"-f", "3", "-o", name, name});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(name), "07/03/2024\n");
        EXPECT_EQ(names_in("."), std::set<std::string>{name});
        fs::remove(name);
    }
    write_file("real.txt", "2024-03-07\n");
    fs::create_symlink("real.txt", "link.txt");
    const Outcome r = calfmt({"-f", "3", "-o", "link.txt", "link.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(read_file("real.txt"), "07/03/2024\n");
}

// Root replaces a user's file as the user's, with its mode; the user may
// not replace what they may not write, nor what is not theirs. Run as
// root only (it becomes nobody to try the latter).
TEST_F(CliOutputFile, OwnerGroupAndModeAreKeptAndTheirRightsHeeded) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to own files as another user";
    fs::permissions(dir_, fs::perms(0777));
    write_file("users.txt", "2024-03-07\n");
    ASSERT_EQ(chown("users.txt", kNobody, kNogroup), 0);
    ASSERT_EQ(chmod("users.txt", 02640), 0);
    const Outcome root = calfmt({"-f", "3", "-o", "users.txt", "users.txt"});
    EXPECT_EQ(root.status, 0) << root.err;
    struct stat st {};
    ASSERT_EQ(stat("users.txt", &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNogroup);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(read_file("users.txt"), "07/03/2024\n");

    if (calfmt_as_nobody({"--version"}, dir_).status != 0) GTEST_SKIP() << "nobody cannot run calfmt here";
    write_file("own.txt", "2024-03-07\n");  // nobody's own, but read-only
    ASSERT_EQ(chown("own.txt", kNobody, kNogroup), 0);
    ASSERT_EQ(chmod("own.txt", 0444), 0);
    write_file("roots.txt", "2024-03-07\n");
    ASSERT_EQ(chmod("roots.txt", 0644), 0);
    write_file("open.txt", "2024-03-07\n");  // root's, which anyone may write
    ASSERT_EQ(chmod("open.txt", 0666), 0);
    const struct {
        const char *file;
        std::string err;
    } cases[] = {
        {"own.txt", "calfmt: cannot write own.txt: Permission denied\n"},
        {"roots.txt", "calfmt: cannot write roots.txt: Permission denied\n"},
        {"open.txt", "calfmt: cannot write open.txt: its owner and group (0:0) cannot be given to the file that would "
                     "replace it: Operation not permitted\n"},
    };
    for (const auto &c : cases) {
        const Outcome r = calfmt_as_nobody({"-f", "3", "-o", c.file, c.file}, dir_);
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(read_file(c.file), "2024-03-07\n") << c.file;
        struct stat after {};
        ASSERT_EQ(stat(c.file, &after), 0);
        EXPECT_EQ(after.st_uid, std::string(c.file) == "own.txt" ? kNobody : 0u) << c.file;
    }
    EXPECT_EQ(names_in("."), (std::set<std::string>{"open.txt", "own.txt", "roots.txt", "users.txt"}));
}

}  // namespace
