// The names the loader hands to dlopen (/proc/self/fd/N). The dynamic loader
// hands back a file it has loaded already when asked for it through another
// descriptor, and keeps that descriptor's name as another name of the loaded
// library until it is unloaded; a later file given the same descriptor
// number must still load itself, not the library that kept the name.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "host/host.h"
#include "host/loader.h"
#include "host/module_check.h"
#include "testing/module_path.h"

namespace calfmt::test {
namespace {

// `path` loaded again through a descriptor of its own, as libcalfmt asks
// whether a host outside it holds the file; the descriptor is closed after.
void ask_whether_loaded(const std::string &path) {
    host::CheckedFile again(path);
    std::string error;
    void *handle = host::dlopen_checked(again, RTLD_NOW | RTLD_NOLOAD, error);
    ASSERT_NE(handle, nullptr) << error;  // the library loaded already
    host::dlclose_checked(handle);
}

TEST(LoaderNames, ADescriptorNameLeftWithALoadedLibraryIsNotUsedForAnotherFile) {
    host::Host host;
    host::Module basic(testing::module_path("calbasic"));
    basic.bind(host);
    for (const char *name : {"calstmpw", "calstmpd"}) {
        SCOPED_TRACE(name);
        ask_whether_loaded(testing::module_path("calbasic"));
        // Opened next, so it gets the number the question's descriptor had.
        host::Module stamp(testing::module_path(name));
        ASSERT_NO_THROW(stamp.bind(host));
        EXPECT_NE(stamp.routine_list(), nullptr);
        EXPECT_EQ(stamp.name().substr(0, std::string(name).size()), name);
    }
}

}  // namespace
}  // namespace calfmt::test
