// The loader refuses a damaged or foreign module file with a message that
// names the file, before the dynamic loader maps it (a file cut short would
// kill the process with SIGBUS there) or before anything is read through
// records that are not a calfmt module's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/host.h"
#include "host/loader.h"
#include "tests/damaged_modules.h"
#include "host/module_check.h"

namespace calfmt::test {
namespace {

using namespace module_copies;

using host::Host;
using host::Module;

// Loads and binds as calfmt does; the error's text, or "" when all went well.
std::string load_error(const fs::path &file) {
    try {
        Host host;
        Module module(file.string());
        module.bind(host);
        if (module.routine_table() == nullptr) return "no routine table";
        return "";
    } catch (const std::runtime_error &e) {
        return e.what();
    }
}

class DamagedModuleTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedModuleTest, RefusedWithTheFileAndTheFault) {
    const ModuleFolder folder;
    const fs::path file = folder.damage_calbasic(GetParam().make);
    const std::string error = load_error(file);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedModuleTest, ::testing::ValuesIn(damaged_modules()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ModuleCheckTest, IntactCopiesLoad) {
    const ModuleFolder folder;
    for (const char *name : {"calbasic", "calstmpw", "calstmpd"}) {
        const fs::path file = folder.dir() / (std::string(name) + ".so");
        EXPECT_NO_THROW(host::check_module_file(file.string())) << name;
    }
    EXPECT_EQ(load_error(folder.dir() / "calbasic.so"), "");
}

// Bound under a name that is not a module's, a file is taken for what it holds.
TEST(ModuleCheckTest, AnyFileNameBindsTheModuleItHolds) {
    const ModuleFolder folder;
    const fs::path renamed = folder.dir() / "formats-v1.so";
    fs::copy_file(folder.dir() / "calstmpd.so", renamed);
    Host host;
    Module module(renamed.string());
    module.bind(host);
    EXPECT_EQ(module.name(), "calstmpd");
    EXPECT_THROW(module.routine_table(), std::runtime_error);
    EXPECT_NE(module.routine_list(), nullptr);
}

// Group-writable: the running user's own file (a user-private group) loads;
// another user's is refused, for that group may change what this user runs.
TEST(ModuleCheckTest, GroupWritableLoadsOnlyWhenTheUserOwnsIt) {
    const ModuleFolder folder;
    const fs::path file = folder.dir() / "calbasic.so";
    fs::permissions(file, fs::perms::group_write, fs::perm_options::add);
    EXPECT_EQ(load_error(file), "");
    if (::geteuid() != 0) GTEST_SKIP() << "giving the file to another user needs root";
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    const std::string error = load_error(file);
    EXPECT_NE(error.find(file.string() + ": its group may write the file"), std::string::npos) << error;
    EXPECT_NE(error.find("owned by uid 65534, not by this user"), std::string::npos) << error;
}

// The file is loaded through the descriptor it was checked through: a name
// swapped after the check still loads the file that was checked.
TEST(ModuleCheckTest, TheFileCheckedIsTheFileLoaded) {
    const ModuleFolder folder;
    const fs::path file = folder.dir() / "calbasic.so";
    host::CheckedFile checked(file.string());
    fs::rename(folder.dir() / "calstmpw.so", file);
    Host host;
    Module module(std::move(checked));
    module.bind(host);
    EXPECT_EQ(module.name(), "calbasic");
}

// A module loaded a second time through a descriptor keeps that
// descriptor's name as one of its own after the descriptor is closed; the
// next module opened on the same number is still the file given.
TEST(ModuleCheckTest, ADescriptorNumberUsedBeforeLoadsTheNewFile) {
    const ModuleFolder folder;
    const fs::path calbasic = folder.dir() / "calbasic.so";
    Host host;
    Module first(calbasic.string());
    std::optional<Module> again(std::in_place, calbasic.string());
    again.reset();
    for (const char *name : {"calstmpw", "calstmpd"}) {
        Module next((folder.dir() / (std::string(name) + ".so")).string());
        next.bind(host);
        EXPECT_EQ(next.name(), name);
    }
}

TEST(ModuleCheckTest, OwnMachineIsTheExecutables) {
    const Bytes self = file_bytes("/proc/self/exe");
    ASSERT_GE(self.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, self.data(), sizeof header);
    EXPECT_EQ(host::own_elf_machine(), header.e_machine);
}

}  // namespace
}  // namespace calfmt::test
