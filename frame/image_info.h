// The static records a host reads in place: the image-information block with
// its version records, and the module descriptor. Each module supplies what
// is its own (name, entry routine, number, kind, description); the rest is
// common and comes from the build.
#pragma once

#include <calfmt/calfmt.h>

#include "frame/build_texts.h"
#include "calfmt_build_info.h"  // generated: version and build time

namespace calfmt {

// What differs between the modules.
struct ModuleIdentity {
    const char *name;          // 8 characters, also the 8-character label
    calfmt_entry_fn entry;
    uint64_t number;           // the descriptor's 64-bit number
    const char *kind;          // "sup" for calbasic, "base" for the others
    const char *description;   // 311, 20 or 18 characters
};

// Defined by each module with make_descriptor / make_image_info below.
extern const calfmt_module_descriptor module_descriptor;
extern const calfmt_image_info module_image_info;

namespace texts {
inline constexpr char kVersion[] = CALFMT_VERSION;
inline constexpr auto kReleaseShort = FixedText<4>{{'0' + CALFMT_VERSION_MAJOR % 10, '.',
                                                    '0' + CALFMT_VERSION_MINOR / 10 % 10,
                                                    '0' + CALFMT_VERSION_MINOR % 10, '\0'}};
inline constexpr auto kReleaseId = padded<16>("calfmt " CALFMT_VERSION);
inline constexpr auto kReleaseText = padded<18>("release " CALFMT_VERSION);
inline constexpr auto kBuildTree = padded<30>("calfmt/" CALFMT_VERSION);
inline constexpr auto kLabel19 = padded<19>("calendar formatting");
inline constexpr auto kLabel5 = padded<5>(CALFMT_VERSION);
inline constexpr auto kLegal = padded<88>(" calfmt calendar formatting modules " CALFMT_VERSION
                                          ", Copyright (c) the calfmt authors.");
inline constexpr auto kBuildDate = build_date_text(CALFMT_BUILD_EPOCH);
inline constexpr auto kBuildTime = build_time_text(CALFMT_BUILD_EPOCH);
// Patched in the image by release tooling; the module never reads them.
inline constexpr char kHotfix[] = "TAV_VERSION_HOTFIX_NUMBER=                                       ";
inline constexpr char kImageDescription[] =
    "VERCON_IMAGE_DESCRIPTION=                                        ";
static_assert(text_length(kHotfix) == 65 && text_length(kImageDescription) == 65);
}  // namespace texts

template <std::size_t N>
constexpr void copy_into(char (&out)[N], const char *text) {
    for (std::size_t i = 0; i < N && text[i] != '\0'; ++i) out[i] = text[i];
}

constexpr calfmt_module_descriptor make_descriptor(const ModuleIdentity &id) {
    calfmt_module_descriptor d{};
    d.magic = CALFMT_DESCRIPTOR_MAGIC;
    d.word_04 = 0x400;
    d.word_08 = 0x400;
    copy_into(d.name, id.name);
    d.entry = id.entry;
    d.word_20 = 1;
    d.word_24 = 0x25D3;
    d.module_number = id.number;
    return d;
}

constexpr calfmt_image_info make_image_info(const calfmt_image_info *self,
                                            const calfmt_module_descriptor *descriptor,
                                            const ModuleIdentity &id) {
    calfmt_image_info info{};
    copy_into(info.marker, CALFMT_IMAGE_MARKER);
    info.magic = CALFMT_IMAGE_MAGIC;
    info.word_1c = 8;
    copy_into(info.release_short, texts::kReleaseShort.chars);
    copy_into(info.release_id, texts::kReleaseId.chars);
    copy_into(info.build_date, texts::kBuildDate.chars);
    info.self_at_70 = &self->descriptor;
    info.legal_notice = texts::kLegal.chars;
    copy_into(info.text_001, "001");
    info.descriptor = descriptor;
    calfmt_version_records &v = info.versions;
    v.release_text = texts::kReleaseText.chars;
    v.build_tree_label = texts::kBuildTree.chars;
    v.empty_1 = "";
    v.build_time = static_cast<uint64_t>(CALFMT_BUILD_EPOCH);
    v.base = "base";
    v.label_8 = id.name;
    v.kind = id.kind;
    v.label_19 = texts::kLabel19.chars;
    v.empty_2 = "";
    v.version = "version";
    v.separator = "::";
    v.empty_3 = "";
    v.hotfix = texts::kHotfix;
    v.description = id.description;
    v.image_description = texts::kImageDescription;
    v.label_5 = texts::kLabel5.chars;
    v.build_time_text = texts::kBuildTime.chars;
    return info;
}

}  // namespace calfmt

// Defines the module's two records from a constexpr ModuleIdentity.
#define CALFMT_DEFINE_MODULE_RECORDS(identity)                                              \
    namespace calfmt {                                                                      \
    constinit const calfmt_module_descriptor module_descriptor = make_descriptor(identity); \
    constinit const calfmt_image_info module_image_info =                                   \
        make_image_info(&module_image_info, &module_descriptor, identity);                  \
    }
