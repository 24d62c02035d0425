// The records a host reads in place, byte for byte, in all three modules: the
// image-information block with its version records, and the module
// descriptor; and the two exports that hand them over.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "testing/host_kernel.h"
#include "host/loader.h"
#include "testing/module_path.h"
#include "testing/guarded_render.h"

// From header_c11.c, compiled as strict C11 against the public header.
extern "C" calfmt_routine calfmt_header_c11_probe(void);

namespace calfmt::test {
namespace {

using testing::HostKernel;
using host::Module;

struct ModuleCase {
    const char *name;
    const char *kind;              // seventh version word
    std::size_t description_size;  // fourteenth version word
};

constexpr ModuleCase kModules[] = {
    {"calbasic", "sup", 311},
    {"calstmpw", "base", 20},
    {"calstmpd", "base", 18},
};

// Test names and messages show the module's name, not the record's bytes.
void PrintTo(const ModuleCase &m, std::ostream *os) { *os << m.name; }

uint32_t le32(const unsigned char *p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint64_t le64(const unsigned char *p) { return uint64_t{le32(p)} | uint64_t{le32(p + 4)} << 32; }

const void *pointer_at(const unsigned char *p) {
    const void *value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

const char *text_at(const unsigned char *p) { return static_cast<const char *>(pointer_at(p)); }

bool all_zero(const unsigned char *p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

// `n` characters of text with no zero byte among them, then zeros to `size`.
void expect_zero_filled(const unsigned char *p, std::size_t n, std::size_t size, const char *what) {
    for (std::size_t i = 0; i < n; ++i) EXPECT_NE(p[i], 0) << what << " character " << i;
    EXPECT_TRUE(all_zero(p + n, size - n)) << what << " is not zero-filled after " << n << " characters";
}

class RecordsTest : public ::testing::TestWithParam<ModuleCase> {
protected:
    HostKernel kernel;
    Module module{testing::module_path(GetParam().name)};
    const unsigned char *block = nullptr;

    void SetUp() override {
        block = reinterpret_cast<const unsigned char *>(&module.bind(kernel));
    }
};

TEST_P(RecordsTest, ImageHeaderWords) {
    static const char kMarker[24] = "TAV_Image_Information=";  // its zero and one more
    EXPECT_EQ(std::memcmp(block, kMarker, 24), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(block), 22), "TAV_Image_Information=");
    EXPECT_TRUE(all_zero(block + 22, 2));
    const unsigned char magic[4] = {0xED, 0xEB, 0xBD, 0xB0};
    EXPECT_EQ(std::memcmp(block + 0x18, magic, 4), 0);
    EXPECT_EQ(le32(block + 0x1C), 8u);
    EXPECT_EQ(pointer_at(block + 0x58), block + 0x70);
    EXPECT_EQ(std::memcmp(block + 0x68, "001\0\0\0\0\0", 8), 0);
    EXPECT_EQ(pointer_at(block + 0x70), &module.descriptor());
    EXPECT_TRUE(all_zero(block + 0x78, 8));
    EXPECT_TRUE(all_zero(block + 0x108, 72)) << "the nine words after the version records";
}

TEST_P(RecordsTest, ReleaseTextsAndBuildDate) {
    const unsigned char *release = block + 0x20;  // d.dd in six bytes
    EXPECT_TRUE(std::isdigit(release[0]) && release[1] == '.' && std::isdigit(release[2]) &&
                std::isdigit(release[3]))
        << "short release text '" << std::string(reinterpret_cast<const char *>(release), 4) << "'";
    EXPECT_TRUE(all_zero(release + 4, 2));

    expect_zero_filled(block + 0x26, 16, 20, "release identifier");

    // "Mmm dd yyyy", a blank before a single-digit day.
    const std::string date(reinterpret_cast<const char *>(block + 0x3A), 11);
    static const std::set<std::string> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    EXPECT_TRUE(kMonths.count(date.substr(0, 3))) << "build date '" << date << "'";
    EXPECT_EQ(date[3], ' ') << date;
    EXPECT_TRUE((date[4] == ' ' || (date[4] >= '1' && date[4] <= '3')) && std::isdigit(date[5]))
        << "day of '" << date << "'";
    EXPECT_EQ(date[6], ' ') << date;
    for (int i = 7; i < 11; ++i) EXPECT_TRUE(std::isdigit(date[static_cast<size_t>(i)])) << date;
    EXPECT_TRUE(all_zero(block + 0x3A + 11, 19)) << "build date is not zero-filled";

    const char *legal = text_at(block + 0x60);
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(std::strlen(legal), 88u);
    EXPECT_EQ(legal[0], ' ');
}

// A version word that points to a text: its exact text when fixed, else its length.
struct TextWord {
    int word;            // 1..17
    const char *exact;   // null: only the length is fixed
    std::size_t length;
};

TEST_P(RecordsTest, VersionRecordTexts) {
    const std::string hotfix = "TAV_VERSION_HOTFIX_NUMBER=" + std::string(39, ' ');
    const std::string description = "VERCON_IMAGE_DESCRIPTION=" + std::string(40, ' ');
    const TextWord words[] = {
        {1, nullptr, 18},
        {2, nullptr, 30},
        {3, "", 0},
        {5, "base", 4},
        {6, nullptr, 8},
        {7, GetParam().kind, std::strlen(GetParam().kind)},
        {8, nullptr, 19},
        {9, "", 0},
        {10, "version", 7},
        {11, "::", 2},
        {12, "", 0},
        {13, hotfix.c_str(), 65},
        {14, nullptr, GetParam().description_size},
        {15, description.c_str(), 65},
        {16, nullptr, 5},
        {17, nullptr, 28},
    };
    for (const TextWord &w : words) {
        const char *text = text_at(block + 0x80 + 8 * (w.word - 1));
        ASSERT_NE(text, nullptr) << "version word " << w.word;
        EXPECT_EQ(std::strlen(text), w.length) << "version word " << w.word << " '" << text << "'";
        if (w.exact != nullptr) {
            EXPECT_STREQ(text, w.exact) << "version word " << w.word;
        }
    }
}

TEST_P(RecordsTest, BuildTimeTextStatesTheBuildTime) {
    const uint64_t seconds = le64(block + 0x80 + 8 * 3);
    const std::string text = text_at(block + 0x80 + 8 * 16);
    ASSERT_EQ(text.size(), 28u) << text;
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ASSERT_NE(gmtime_r(&moment, &utc), nullptr);
    char want[40];
    // %e puts a blank before a single-digit day, as the text does.
    ASSERT_EQ(std::strftime(want, sizeof want, "%a %b %e %H:%M:%S UTC %Y", &utc), 28u);
    EXPECT_EQ(text, want) << "build time " << seconds;
}

TEST_P(RecordsTest, ModuleDescriptor) {
    const auto *d = reinterpret_cast<const unsigned char *>(&module.descriptor());
    const unsigned char magic[4] = {0x00, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(d, magic, 4), 0);
    EXPECT_EQ(le32(d + 0x04), 0x400u);
    EXPECT_EQ(le32(d + 0x08), 0x400u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(d + 0x0C), 8), GetParam().name);
    EXPECT_TRUE(all_zero(d + 0x14, 4));
    EXPECT_NE(pointer_at(d + 0x18), nullptr) << "entry routine";
    EXPECT_EQ(le32(d + 0x20), 1u);
    EXPECT_EQ(le32(d + 0x24), 0x25D3u);
}

TEST_P(RecordsTest, McnMainReturnsTheSameBlockAndCallsNoService) {
    kernel.reset_records();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reinterpret_cast<const unsigned char *>(module.mcn_main()(kernel.vector(), nullptr)), block);
    }
    int junk = 0;  // the second argument is never used
    EXPECT_EQ(reinterpret_cast<const unsigned char *>(module.mcn_main()(kernel.vector(), &junk)), block);
    EXPECT_TRUE(kernel.call_log().empty());
    for (int group : {1, 39, 164}) EXPECT_FALSE(kernel.marked(group)) << "group " << group;
}

// A buffer larger than 208 bytes, filled with a canary byte first.
std::vector<unsigned char> call_tkvercn1(const Module &module, int *result) {
    std::vector<unsigned char> buffer(CALFMT_VERSION_BYTES + 64, 0xC3);
    *result = module.tkvercn1()(buffer.data());
    return buffer;
}

void expect_version_copy(const std::vector<unsigned char> &buffer, const unsigned char *block) {
    EXPECT_EQ(std::memcmp(buffer.data(), block + 0x80, CALFMT_VERSION_BYTES), 0)
        << "differs from the block's bytes 0x80..0x14F";
    EXPECT_TRUE(all_zero(buffer.data() + 136, 72)) << "bytes 136..207";
    for (std::size_t i = CALFMT_VERSION_BYTES; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], 0xC3) << "tkvercn1 wrote byte " << i;
    }
}

TEST_P(RecordsTest, Tkvercn1CopiesExactly208Bytes) {
    int result = -1;
    const std::vector<unsigned char> buffer = call_tkvercn1(module, &result);
    EXPECT_EQ(result, 0);
    expect_version_copy(buffer, block);
}

TEST(Tkvercn1, WorksBeforeBinding) {
    for (const ModuleCase &m : kModules) {
        Module unbound(testing::module_path(m.name));
        int result = -1;
        const std::vector<unsigned char> buffer = call_tkvercn1(unbound, &result);
        EXPECT_EQ(result, 0) << m.name;
        // Only now bind, to learn where the block is.
        HostKernel kernel;
        const auto *block = reinterpret_cast<const unsigned char *>(&unbound.bind(kernel));
        SCOPED_TRACE(m.name);
        expect_version_copy(buffer, block);
    }
}

INSTANTIATE_TEST_SUITE_P(EachModule, RecordsTest, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<ModuleCase> &info) {
                             return std::string(info.param.name);
                         });

// What the three modules must agree or differ on.
TEST(RecordsAcrossModules, SameShortLabelDistinctNumbers) {
    HostKernel kernel;
    std::vector<Module> modules;
    for (const ModuleCase &m : kModules) modules.emplace_back(testing::module_path(m.name));
    std::set<std::string> labels;
    std::set<uint64_t> numbers;
    for (Module &m : modules) {
        const calfmt_image_info &info = m.bind(kernel);
        labels.insert(info.versions.label_5);
        numbers.insert(m.descriptor().module_number);
    }
    EXPECT_EQ(labels.size(), 1u) << "the 5-character label differs between modules";
    EXPECT_EQ(numbers.size(), 3u) << "two modules share a descriptor number";
}

// A later mcn_main replaces the host vector: the module then marks the
// services it calls in the new kernel's byte array, not the old one's.
TEST(McnMain, ALaterCallReplacesTheHostVector) {
    HostKernel first;
    Module module(testing::module_path("calbasic"));
    module.bind(first);
    calfmt_routine_table *table = module.routine_table();
    ASSERT_NE(table, nullptr);
    const calfmt_routine slot3 = table->slot[2];

    HostKernel second;  // the module is bound to it next
    ASSERT_EQ(reinterpret_cast<const void *>(module.mcn_main()(second.vector(), nullptr)),
              &module.image_info());
    first.reset_records();
    second.reset_records();
    const testing::Rendered r = testing::render(slot3, {23442, 10, 0, false});
    EXPECT_EQ(r.field, "07/03/2024");
    EXPECT_TRUE(second.marked(CALFMT_GROUP_CALENDAR));
    EXPECT_FALSE(first.marked(CALFMT_GROUP_CALENDAR));
}

// The public header compiled as strict C11 is linked into this binary.
TEST(PublicHeader, CompilesAsC11) {
    const calfmt_routine probe = calfmt_header_c11_probe();
    ASSERT_NE(probe, nullptr);
    calfmt_request request{};
    request.width = 1;
    EXPECT_EQ(probe(&request), ST_OK);
    request.width = 0;
    EXPECT_EQ(probe(&request), ST_WIDTH_TOO_SMALL);
}

}  // namespace
}  // namespace calfmt::test
