// calfmt with a damaged, unsafe or planted module: an error that names the
// file and exit status 1, never a signal from inside the dynamic loader,
// never a hang, and never a file from a place nobody chose.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "tests/cli_support.h"
#include "tests/damaged_modules.h"

namespace {

using namespace module_copies;

// How a run differs from a plain one: the folder it runs in, variables set
// (or removed, when null), and calfmt found through $PATH by name alone.
struct Setting {
    fs::path cwd;
    std::map<std::string, std::optional<std::string>> env;
    bool through_path = false;
};

// calfmt in a child that cannot outlive 30 seconds: a hang shows as
// SIGALRM (status 142), not as a test that never ends.
Outcome run(const std::vector<std::string> &args, const Setting &setting = {}) {
    const fs::path dir = fs::temp_directory_path() / ("calfmt_modules_run_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        if (std::freopen("/dev/null", "rb", stdin) == nullptr ||
            std::freopen((dir / "out").c_str(), "wb", stdout) == nullptr ||
            std::freopen((dir / "err").c_str(), "wb", stderr) == nullptr)
            _exit(127);
        if (!setting.cwd.empty() && chdir(setting.cwd.c_str()) != 0) _exit(127);
        for (const auto &[name, value] : setting.env) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        const std::string tool = CALFMT_TOOL;
        if (setting.through_path) setenv("PATH", fs::path(tool).parent_path().c_str(), 1);
        std::vector<char *> argv{const_cast<char *>(setting.through_path ? "calfmt" : tool.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (setting.through_path) execvp("calfmt", argv.data());
        else execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    Outcome r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), read_file(dir / "out"),
              read_file(dir / "err")};
    fs::remove_all(dir);
    return r;
}

class CliDamagedModuleTest : public ::testing::TestWithParam<Damage> {};

TEST_P(CliDamagedModuleTest, ExitsOneNamingTheFile) {
    const ModuleFolder folder;
    const fs::path file = folder.damage_calbasic(GetParam().make);
    const std::vector<std::string> args{"--modules", folder.dir().string(), "-f", "3", "2024-03-07"};
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 1) << describe(args) << "\n" << r.err;
    EXPECT_TRUE(r.err.starts_with("calfmt: ")) << r.err;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

// A few of the loader's refusals (module_check_test has them all): the cut
// file users met as a bus error, the FIFO that hung calfmt, the padded file
// every further formatter copied, a file anyone may write.
std::vector<Damage> file_damages() {
    std::vector<Damage> chosen;
    for (const Damage &d : damaged_modules()) {
        const std::string name = d.name;
        if (name == "cut_at_5000_bytes" || name == "empty" || name == "text_file" || name == "another_module" ||
            name == "other_machine" || name == "fifo" || name == "symlink_to_fifo" || name == "padded_to_4_gib" ||
            name == "anyone_may_write")
            chosen.push_back(d);
    }
    return chosen;
}

INSTANTIATE_TEST_SUITE_P(SomeDamages, CliDamagedModuleTest, ::testing::ValuesIn(file_damages()),
                         [](const auto &info) { return std::string(info.param.name); });

// calfmt binds every module before it renders: a damaged calbasic stops a
// timestamp format's run too, said once with the file, never a crash.
TEST(CliModulesTest, ADamagedCalbasicStopsEveryRunWithItsName) {
    const ModuleFolder folder;
    folder.damage_calbasic(write([] { return cut(module_bytes("calbasic"), 5000); }));
    const Outcome r = run({"--modules", folder.dir().string(), "-f", "DTDATE", "2024-03-07T13:00:00"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("calbasic.so: cut short"), std::string::npos) << r.err;
}

// A FIFO under a timestamp module's name: every way of reaching that module
// ends with the FIFO named, whether as calbasic's second copy or on its own.
TEST(CliModulesTest, AFifoForATimestampModuleNeverHangs) {
    const ModuleFolder folder;
    const fs::path fifo = folder.dir() / "calstmpw.so";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--all", "2024-03-07"}, {"--list"}, {"-f", "DTWKDATX", "2024-03-07T13:00:00"}}) {
        std::vector<std::string> full{"--modules", folder.dir().string()};
        full.insert(full.end(), args.begin(), args.end());
        const Outcome r = run(full);
        EXPECT_EQ(r.status, 1) << describe(full) << "\n" << r.err;
        EXPECT_NE(r.err.find(fifo.string() + ": is not a regular file: it is a FIFO"), std::string::npos)
            << describe(full) << "\n" << r.err;
    }
}

// A folder with a decoy library under every name calfmt loads, in the
// folder itself and where an install beside it would put them: what a
// shared or downloaded folder may hold. Removed at the end.
class DecoyFolder {
public:
    DecoyFolder() : root_(fs::temp_directory_path() / ("calfmt_decoys_" + std::to_string(getpid()))) {
        fs::remove_all(root_);
        for (const fs::path &at : {work(), root_ / "libexec" / "calfmt", root_ / "lib" / "calfmt", work() / "evil"})
            fs::create_directories(at);
        for (const fs::path &decoy :
             {work() / "calfmt-icu.so", root_ / "libexec" / "calfmt" / "calfmt-icu.so", work() / "calbasic.so",
              root_ / "lib" / "calfmt" / "calbasic.so", work() / "evil" / "calbasic.so", work() / "evil" / "calstmpw.so"})
            fs::copy_file(CALFMT_DECOY, decoy);
    }
    ~DecoyFolder() { fs::remove_all(root_); }
    fs::path work() const { return root_ / "work"; }
    fs::path mark() const { return root_ / "mark"; }
    bool loaded() const { return fs::exists(mark()); }

private:
    fs::path root_;
};

// Run by name through $PATH from a folder whose parent holds a plugin, and
// with relative folders in the variables: nothing is loaded from the
// current folder, and a relative variable is refused with a message.
TEST(CliModulesTest, NothingIsLoadedFromTheCurrentFolder) {
    const DecoyFolder decoys;
    const std::string mark = decoys.mark().string();
    const auto setting = [&](std::map<std::string, std::optional<std::string>> env) {
        env["CALFMT_DECOY_MARK"] = mark;
        return Setting{decoys.work(), std::move(env), true};
    };
    const struct {
        const char *name;
        std::vector<std::string> args;
        Setting setting;
        int status;
        std::string out, err_has;
    } cases[] = {
        {"by_name_through_path", {"--locale", "de_DE", "-f", "1", "2024-03-07"}, setting({{"CALFMT_MODULES", {}}}), 0,
         "07-M\xC3\x84R-2024\n", ""},
        {"modules_dot", {"-f", "3", "2024-03-07"}, setting({{"CALFMT_MODULES", "."}}), 1, "",
         "$CALFMT_MODULES is \".\", not an absolute path"},
        {"modules_relative", {"--all", "2024-03-07"}, setting({{"CALFMT_MODULES", "evil"}}), 1, "",
         "$CALFMT_MODULES is \"evil\", not an absolute path"},
        {"plugin_relative", {"--locale", "de_DE", "-f", "1", "2024-03-07"},
         setting({{"CALFMT_MODULES", {}}, {"CALFMT_ICU_PLUGIN", "calfmt-icu.so"}}), 1, "",
         "$CALFMT_ICU_PLUGIN is \"calfmt-icu.so\", not an absolute path"},
        // Typed on the command line, a relative folder is the user's: made absolute and shown so.
        {"modules_option_relative", {"--modules", "nowhere", "-f", "3", "2024-03-07"}, setting({}), 1, "",
         "no calbasic.so in " + (decoys.work() / "nowhere").string() + " (--modules)"},
    };
    for (const auto &c : cases) {
        const Outcome r = run(c.args, c.setting);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_FALSE(decoys.loaded()) << c.name << ": a decoy library was loaded";
    }
}

// calfmt copied out of the build tree finds neither the build's modules nor
// its plugin: the build tree is known only to code inside it. Named, both serve.
TEST(CliModulesTest, ACopyOutsideTheBuildTreeUsesOnlyWhatItIsGiven) {
    const fs::path dir = fs::temp_directory_path() / ("calfmt_copied_" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    const fs::path tool = dir / "bin" / "calfmt";
    fs::copy_file(CALFMT_TOOL, tool, fs::copy_options::overwrite_existing);
    const auto run_copy = [&](const std::map<std::string, std::optional<std::string>> &env) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(30);
            if (std::freopen((dir / "out").c_str(), "wb", stdout) == nullptr ||
                std::freopen((dir / "err").c_str(), "wb", stderr) == nullptr)
                _exit(127);
            for (const auto &[name, value] : env) {
                if (value) setenv(name.c_str(), value->c_str(), 1);
                else unsetenv(name.c_str());
            }
            execl(tool.c_str(), tool.c_str(), "--locale", "de_DE", "-f", "1", "2024-03-07", nullptr);
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        return Outcome{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, read_file(dir / "out"), read_file(dir / "err")};
    };
    const std::string modules = built_module("calbasic").parent_path().string();

    const Outcome alone = run_copy({{"CALFMT_MODULES", {}}, {"CALFMT_ICU_PLUGIN", {}}});
    EXPECT_EQ(alone.status, 1);
    EXPECT_NE(alone.err.find("cannot find the modules: no calbasic.so beside calfmt (" + (dir / "bin").string()),
              std::string::npos) << alone.err;
    EXPECT_EQ(alone.err.find(modules), std::string::npos) << alone.err;

    const Outcome no_plugin = run_copy({{"CALFMT_MODULES", modules}, {"CALFMT_ICU_PLUGIN", {}}});
    EXPECT_EQ(no_plugin.status, 1);
    EXPECT_NE(no_plugin.err.find("set CALFMT_ICU_PLUGIN"), std::string::npos) << no_plugin.err;

    const Outcome named = run_copy({{"CALFMT_MODULES", modules}, {"CALFMT_ICU_PLUGIN", CALFMT_TEST_ICU_PLUGIN}});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, "07-M\xC3\x84R-2024\n");
    fs::remove_all(dir);
}

}  // namespace
