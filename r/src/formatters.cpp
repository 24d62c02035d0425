/*
 * Keeps one opened libcalfmt formatter per locale in a fixed table of 16 file-global slots, and
 * checks a chosen format and width. formatter_for looks a locale up, or opens one into an empty
 * slot or over the least recently used slot, using a counter that rises on each hit.
 * close_formatters closes every slot when the package unloads. choose resolves a format and its
 * width and leaves a printable reason in Message on failure.
 */
#include "formatters.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace calfmt_r {
namespace {

// libcalfmt holds up to 32 sets of names at once; a session rarely asks for
// more than a few locales, and the one used longest ago makes room.
constexpr int kKept = 16;
constexpr size_t kLocaleBytes = 96;

struct Kept {
    char locale[kLocaleBytes];
    calfmt_formatter *formatter;
    unsigned long last_use;
};
Kept kept[kKept];
unsigned long uses = 0;

}  // namespace

void Message::set(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
}

calfmt_formatter *formatter_for(const char *locale, Message &message) {
    // Rejecting 96 or more bytes means the snprintf into the slot below never truncates, so later
    // strcmp lookups match exactly.
    if (strlen(locale) >= kLocaleBytes) {
        message.set("locale \"%.40s...\" is no locale name (too long)", locale);
        return nullptr;
    }
    Kept *room = &kept[0];
    for (Kept &k : kept) {
        if (k.formatter && strcmp(k.locale, locale) == 0) {
            k.last_use = ++uses;
            return k.formatter;
        }
        // An empty slot always takes room; among full slots the smallest last_use wins.
        if (!k.formatter || (room->formatter && k.last_use < room->last_use)) room = &k;
    }
    calfmt_options options{};
    options.size = sizeof options;
    options.locale = locale;
    calfmt_formatter *opened = nullptr;
    // Opening comes before the evicted formatter is closed, so a failed open leaves the table as
    // it was.
    const calfmt_error error = calfmt_open(&options, &opened);
    if (error != CALFMT_OK) {
        message.set("%s (%s)", calfmt_last_error_message(), calfmt_error_name(error));
        return nullptr;
    }
    if (room->formatter) calfmt_close(room->formatter);
    snprintf(room->locale, kLocaleBytes, "%s", locale);
    room->formatter = opened;
    room->last_use = ++uses;
    return opened;
}

void close_formatters() {
    for (Kept &k : kept) {
        if (k.formatter) calfmt_close(k.formatter);
        k.formatter = nullptr;
    }
}

bool choose(const calfmt_formatter *formatter, const char *format, int width, Chosen &chosen, Message &message) {
    calfmt_error error = calfmt_find_format(formatter, format, &chosen.id);
    if (error == CALFMT_OK) error = calfmt_format_info_of(formatter, chosen.id, &chosen.info);
    if (error != CALFMT_OK) {
        message.set("%s (%s); cf_formats() lists every format", calfmt_last_error_message(),
                    calfmt_error_name(error));
        return false;
    }
    const calfmt_format_info &info = chosen.info;
    // Width 0 skips the bounds check and takes the default below.
    if (width != 0 && (width < info.min_width || width > info.max_width)) {
        message.set("width %d is outside %s's widths %d to %d (CALFMT_E_WIDTH)", width, info.name,
                    static_cast<int>(info.min_width), static_cast<int>(info.max_width));
        return false;
    }
    chosen.asked = width;
    chosen.width = width != 0 ? width : info.default_width;
    return true;
}

}  // namespace calfmt_r
