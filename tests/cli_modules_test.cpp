// calfmt with a damaged module in its folder: an error that names the file
// and exit status 1, never a signal from inside the dynamic loader.
#include <gtest/gtest.h>

#include "cli_support.h"
#include "module_copies.h"

namespace {

using namespace module_copies;

class CliDamagedModuleTest : public ::testing::TestWithParam<Damage> {};

TEST_P(CliDamagedModuleTest, ExitsOneNamingTheFile) {
    const ModuleFolder folder;
    const fs::path file = folder.damage_calbasic(GetParam().make);
    const std::vector<std::string> args{"--modules", folder.dir().string(), "-f", "3", "2024-03-07"};
    const Outcome r = calfmt(args);
    EXPECT_EQ(r.status, 1) << describe(args) << "\n" << r.err;
    EXPECT_TRUE(r.err.starts_with("calfmt: ")) << r.err;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

// A few of the loader's refusals (module_check_test has them all);
// the cut file is the one users met as a bus error.
std::vector<Damage> file_damages() {
    std::vector<Damage> chosen;
    for (const Damage &d : damaged_modules()) {
        const std::string name = d.name;
        if (name == "cut_at_5000_bytes" || name == "empty" || name == "text_file" || name == "another_module" ||
            name == "other_machine")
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
    const Outcome r = calfmt({"--modules", folder.dir().string(), "-f", "DTDATE", "2024-03-07T13:00:00"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("calbasic.so: cut short"), std::string::npos) << r.err;
}

}  // namespace
