// What a module hands its host, shown for every module calfmt loads: its
// descriptor, its image information and version records, and what its entry
// routine returns. calfmt-modules prints it.
#include "lib/module_report.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/civil.h"
#include "core/prepared_field.h"
#include "host/host.h"
#include "host/loader.h"
#include "host/statuses.h"
#include "lib/module_search.h"

namespace calfmt::lib {
namespace {

using host::Host;
using host::Module;

// A routine's field text together with the status the routine returned for it.
struct Rendered {
    std::string field;
    calfmt_status status;
};

// One call of a routine; positions it leaves alone show '~'. The widths
// shown here are the modules' own (at most 37), well inside the field.
constexpr int32_t kFieldRoom = 64;
// Fills a stack field with '~', builds the request through PreparedField with no missing-value
// text, and points its value and field at locals. A width above kFieldRoom returns a placeholder
// with ST_OK without calling the routine, so the buffer is never overrun.
Rendered render(calfmt_routine routine, double value, int32_t width, bool validate) {
    if (width > kFieldRoom) return {"(wider than calfmt-modules shows)", ST_OK};
    char field[kFieldRoom];
    std::memset(field, '~', sizeof field);
    calfmt_request request = PreparedField(routine, width, {}, 0, validate).request();
    request.value = &value;
    request.field = field;
    const calfmt_status status = routine(&request);
    // Exactly `width` characters are taken, including any '~' left, and a width of zero or less
    // gives an empty string.
    return {std::string(field, static_cast<std::size_t>(width > 0 ? width : 0)), status};
}

// The image fields are fixed-size arrays that may fill up with no terminating NUL, so the length
// stops at the array's size.
std::string fixed(const char *chars, std::size_t size) { return {chars, strnlen(chars, size)}; }

void show_text(const char *label, const char *text) {
    // The label is padded to 22 columns, then the text's byte length is shown in 3 columns before
    // the quoted text.
    std::printf("  %-22s %3zu \"%s\"\n", label, std::strlen(text), text);
}

void show_versions(const calfmt_version_records &v) {
    std::printf("  version records:\n");
    show_text("release", v.release_text);
    show_text("build tree", v.build_tree_label);
    std::printf("  %-22s     %" PRIu64 "\n", "build time", v.build_time);
    show_text("label", v.label_8);
    show_text("kind", v.kind);
    show_text("label", v.label_19);
    show_text("hotfix", v.hotfix);
    show_text("description", v.description);
    show_text("image description", v.image_description);
    show_text("label", v.label_5);
    show_text("build time text", v.build_time_text);
}

void show_module(Host &host, const std::string &dir, const char *name) {
    const std::string path = dir + "/" + name + ".so";
    Module module(path);
    // The image information is what binding returns; every module shares the one Host from
    // report_modules.
    const calfmt_image_info &info = module.bind(host);
    const calfmt_module_descriptor &d = module.descriptor();
    std::printf("%s  (%s)\n", module.name().c_str(), path.c_str());
    std::printf("  descriptor: magic %08" PRIX32 ", number %016" PRIX64 "\n", d.magic, d.module_number);
    std::printf("  image: \"%s\" release %s, id \"%s\", built \"%s\"\n", info.marker,
                fixed(info.release_short, sizeof info.release_short).c_str(),
                fixed(info.release_id, sizeof info.release_id).c_str(),
                fixed(info.build_date, sizeof info.build_date).c_str());
    std::printf("  legal notice: \"%s\"\n", info.legal_notice);
    show_versions(info.versions);

    // calbasic's entry routine hands over a routine table; each of the other two hands over a
    // descriptor list and a routine list.
    if (std::strcmp(name, "calbasic") == 0) {
        calfmt_routine_table *table = module.routine_table();
        if (table == nullptr) {
            std::printf("  entry routine: no routine table (allocation failed)\n");
            return;
        }
        std::printf("  entry routine: routine table of %d slots\n", CALFMT_BASIC_SLOTS);
        const double day = 23442;  // 7 March 2024
        for (int slot : {3, 14, 42, 1, 29}) {
            // Slot numbers count from 1, hence the minus one. The width is fixed at 11 and the
            // call is not validated.
            const auto r = render(table->slot[slot - 1], day, 11, false);
            std::printf("    slot %2d, 7 March 2024, width 11: \"%s\" %s\n", slot, r.field.c_str(),
                        host::status_name(r.status).c_str());
        }
    } else {
        const calfmt_descriptor_list *descriptors = module.descriptor_list();
        const calfmt_routine_list *routines = module.routine_list();
        if (descriptors == nullptr || routines == nullptr) {
            std::printf("  entry routine: no format lists (allocation failed)\n");
            return;
        }
        // Only the first descriptor is shown, whatever the count.
        const calfmt_format_descriptor &f = *descriptors->descriptor;
        std::printf("  entry routine: %d format, %s, widths %u to %u, default %u\n", descriptors->count,
                    fixed(f.name, sizeof f.name).c_str(), unsigned{f.min_width}, unsigned{f.max_width},
                    unsigned{f.default_width});
        // The same day count in seconds plus 13 hours: 23442 × kSecondsPerDay + 46800.
        const double seconds = 23442.0 * calfmt::kSecondsPerDay + 13 * 3600;  // 7 March 2024, 13:00
        // Each width the module itself declares is rendered with validation on: the minimum, the
        // default and the maximum.
        for (int width : {f.min_width, f.default_width, f.max_width}) {
            const auto r = render(routines->routine[0], seconds, width, true);
            std::printf("    7 March 2024 13:00, width %2d: \"%s\" %s\n", width, r.field.c_str(),
                        host::status_name(r.status).c_str());
        }
    }
    std::printf("\n");
}

}  // namespace


void report_modules() {
    std::string looked;
    const std::string dir = find_module_dir("", "", looked);
    // An empty folder means nothing was found, or a setting was refused; `looked` says which.
    if (dir.empty()) throw std::runtime_error("no modules: " + looked);
    Host host;
    // The three are bound in this order to one host. A module that fails to load or bind throws,
    // and that ends the report.
    for (const char *name : {"calbasic", "calstmpw", "calstmpd"}) show_module(host, dir, name);
}

}  // namespace calfmt::lib
