// The production host: the host vector laid out as the modules read it, the
// calendar services, the missing-value writer, the allocator and the locale
// chain with its text table. calfmt, libcalfmt and any host that formats for
// real use it; the testing host (testing/) builds its odd answers on top of it.
//
// Every service answers straight away: no bookkeeping, no lock, no hook to
// look for. The date-texts and missing-value services read their host's
// texts: each host takes a seat while it lives (host/host_seats.h) and its
// table holds those services' copies for its seat, so hosts alive at once
// render with their own texts, on any threads.
#pragma once

#include <calfmt/calfmt.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "host/host_seats.h"
#include "host/locale_texts.h"

namespace calfmt::host {

// A service routine as the word its group's table holds (calfmt.h).
template <class Fn>
void *service_word(Fn fn) {
    return reinterpret_cast<void *>(fn);
}

class Host {
public:
    Host();
    virtual ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // The host vector to hand to mcn_main.
    void *vector();

    // The texts of the locale table and of the date-texts service (164/19):
    // English until set. Set them while no routine runs on this host: the
    // modules and the services read them without a lock.
    void set_locale(const LocaleTexts &texts);
    const LocaleTexts &locale() const;

    // What the missing-value writer shows at the right end of the field
    // (cut to its first characters when longer): "." until set; may be empty.
    void set_missing_text(std::string_view text);
    std::string_view missing_text() const;

    // ---- For a host built on this one ----
    static constexpr int kRoutinesPerGroup = 256;

    // The production services of each group in its table, every other entry
    // null; those that read their host are the copies for seat().
    void install_services();
    // The routine table of `group` (kRoutinesPerGroup entries), for putting other services in.
    void **services(int group);
    // Whether a module set the group's byte (0..255, the caller's promise)
    // since the last clear.
    bool group_marked(int group) const;
    void clear_group_marks();
    // A pointer-sized word of the host vector.
    void set_word(std::size_t offset, const void *word);

    // The production allocator: a block of at least one byte (contents as
    // malloc leaves them), freed with the host; null when malloc fails.
    void *allocate(std::size_t size);

    // Item `item` (0..120, the caller's promise) as a length byte (size, at
    // most 255) and the characters; a month or weekday item changes locale() too.
    void put_locale_item(int item, std::string_view chars);
    // The item's pointer in the table becomes null; its family text empty.
    void drop_locale_item(int item);
    // false: the locale chain ends in no table.
    void show_locale_table(bool present);
    // Hands every item still in the table, and the table, through place_text again.
    void republish_locale_texts();

protected:
    // The seat this host holds while it lives (host/host_seats.h): the
    // services that read their host are put in as the copies for it.
    std::size_t seat() const { return seat_.number(); }

    // Where a text the modules read (an item, slot = item number, or the
    // table, slot 121) is handed to them: by default the host's own copy.
    // Only called while the table is built.
    virtual const unsigned char *place_text(std::size_t slot, const unsigned char *bytes, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state_;
    HostSeat seat_;
};

// The production missing-value writer (39/186) with a host's missing text:
// `text` at the right end of the field (cut to its first characters when
// longer), blanks before it, the output length set to the width; ST_OK.
calfmt_status write_missing_text(calfmt_request *request, std::string_view text);

}  // namespace calfmt::host
