// Fuzzes the format routines through the production host: any slot of
// calbasic and the single formats of calstmpw and calstmpd, any width,
// decimals and validate flag, any double, and a host that may answer oddly:
// calendar parts that are NaN, huge or negative, date texts that are empty,
// fill their buffers or lack their zero byte, locale items of length 0 to 255
// or none at all, no locale table, a writer that fails. The field, the
// request, the value and every locale text sit against guard pages (after
// them or before them) or between guard bytes, as the input picks. Whatever
// happens, a routine must stay inside its field, read no byte outside what
// the host lent it, hand the request and the value back as they came and
// return one of the statuses, or the writer's.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/host_kernel.h"
#include "host/loader.h"
#include "testing/module_path.h"
#include "testing/guarded_render.h"

namespace {

using calfmt::testing::HostKernel;
using calfmt::host::Module;

constexpr int kBasicSlots = CALFMT_BASIC_SLOTS;

// Everything that lives for the whole run: one kernel, the three modules
// bound to it, and the routines they handed over.
struct Bound {
    HostKernel kernel;
    Module basic{calfmt::testing::module_path("calbasic")};
    Module stamp_w{calfmt::testing::module_path("calstmpw")};
    Module stamp_d{calfmt::testing::module_path("calstmpd")};
    std::vector<calfmt_routine> routines;  // calbasic's 64 slots, then the single formats
    bool host_changed = true;
    calfmt::testing::Guard text_guard = calfmt::testing::Guard::bytes;
    calfmt_status writer_status = ST_OK;

    Bound() {
        basic.bind(kernel);
        calfmt_routine_table *table = basic.routine_table();
        if (table == nullptr) __builtin_trap();
        routines.assign(table->slot, table->slot + kBasicSlots);
        for (Module *m : {&stamp_w, &stamp_d}) {
            m->bind(kernel);
            const calfmt_routine_list *list = m->routine_list();
            if (list == nullptr || list->routine[0] == nullptr) __builtin_trap();
            routines.push_back(list->routine[0]);
        }
    }

    // Back to the ordinary host after an input that changed it.
    void restore() {
        if (!host_changed) return;
        kernel.restore_services();
        kernel.set_locale(calfmt::host::english_texts());
        kernel.set_locale_table_present(true);
        kernel.set_locale_guard(0);
        kernel.set_missing_status(ST_OK);
        writer_status = ST_OK;
        host_changed = false;
    }

    // Locale texts where this input wants them; moved only when that changes.
    void place_texts(calfmt::testing::Guard guard) {
        if (guard == text_guard) return;
        kernel.place_locale_texts(guard);
        text_guard = guard;
    }
};

Bound &bound() {
    static Bound instance;
    return instance;
}

// Host answers worth trying: edges of the 32-bit range, of the parts'
// ranges, and values that are no number at all.
constexpr double kOddAnswers[] = {
    0.0, -0.0, 1, -1, 7, 9, 10, 12, 13, 31, 32, 99, 100, 999, 1000, 9999, 10000, 19999, 20000,
    2024067, 1582001, 20000366, -2024067, 0.5, -0.5, 366, 367, 2147483647.0, 2147483648.0,
    -2147483648.0, -2147483649.0, 1e300, -1e300, __builtin_nan(""), -__builtin_nan(""),
    __builtin_inf(), -__builtin_inf(),
};

double odd_answer(FuzzedDataProvider &in) {
    if (in.ConsumeBool()) return in.PickValueInArray(kOddAnswers);
    const uint64_t bits = in.ConsumeIntegral<uint64_t>();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// The value to render: any bit pattern, a day or second in range, or an edge.
double pick_value(FuzzedDataProvider &in, bool seconds) {
    const double scale = seconds ? 86400.0 : 1.0;
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: {
        const uint64_t bits = in.ConsumeIntegral<uint64_t>();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    case 1:
        return static_cast<double>(in.ConsumeIntegralInRange<int64_t>(-138061, 6589335)) * scale +
               in.ConsumeProbability<double>() * scale;
    case 2: {
        constexpr double kEdges[] = {-138061, -138061.5, -138062, 6589335.999, 6589336, 0, -1, 1e300};
        return in.PickValueInArray(kEdges) * scale;
    }
    case 3: {
        // Unscaled: signed zeros, subnormals, the ends of the double range.
        constexpr double kRaw[] = {-0.0, 0.0, 4.9406564584124654e-324, -4.9406564584124654e-324,
                                   -1e-300, 86399.5, -0.5, 1.7976931348623157e308, -1.7976931348623157e308};
        return in.PickValueInArray(kRaw);
    }
    default:
        return in.ConsumeFloatingPoint<double>();
    }
}

// A queue of answers shared by the copies the host makes of an override.
std::function<double(double)> answers_from(std::vector<double> answers) {
    auto next = std::make_shared<std::size_t>(0);
    return [answers = std::move(answers), next](double) { return answers[(*next)++ % answers.size()]; };
}

void make_host_odd(Bound &b, FuzzedDataProvider &in) {
    const uint8_t what = in.ConsumeIntegral<uint8_t>();
    if (what == 0) return;
    b.host_changed = true;
    HostKernel &k = b.kernel;
    if (what & 0x01) {
        constexpr int kDayServices[] = {CALFMT_CAL_DAY_OF_MONTH, CALFMT_CAL_ORDINAL, CALFMT_CAL_MONTH,
                                        CALFMT_CAL_QUARTER, CALFMT_CAL_WEEKDAY, CALFMT_CAL_YEAR};
        for (int routine : kDayServices) {
            if (!in.ConsumeBool()) continue;
            std::vector<double> answers(in.ConsumeIntegralInRange<std::size_t>(1, 3));
            for (double &a : answers) a = odd_answer(in);
            k.override_calendar(routine, answers_from(std::move(answers)));
        }
    }
    if (what & 0x02) {
        const double y = odd_answer(in), m = odd_answer(in), d = odd_answer(in);
        k.override_split([y, m, d](double *year, double *month, double *day, double) {
            *year = y;
            *month = m;
            *day = d;
        });
    }
    if (what & 0x04) {
        // Texts of any bytes: zero-terminated within their buffers, or
        // filling a buffer to its last byte with no zero byte at all.
        std::array<std::string, 3> texts;
        std::array<bool, 3> terminated{};
        constexpr std::size_t kRoom[] = {32, 16, 8};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            terminated[i] = in.ConsumeBool();
            if (terminated[i]) {
                texts[i] = in.ConsumeRandomLengthString(kRoom[i] - 1);
                texts[i] = texts[i].c_str();  // no zero inside
            } else {
                texts[i].assign(kRoom[i], static_cast<char>(in.ConsumeIntegralInRange<int>(1, 255)));
            }
        }
        k.override_date_texts([texts, terminated](double, double, double, char *month, char *day, char *year) {
            char *buffers[] = {month, day, year};
            for (std::size_t i = 0; i < texts.size(); ++i) {
                std::memcpy(buffers[i], texts[i].data(), texts[i].size() + (terminated[i] ? 1 : 0));
            }
        });
    }
    if (what & 0x08) {
        // Month names, abbreviations and weekday names of length 0 to 255.
        for (int n = in.ConsumeIntegralInRange(1, 4); n > 0; --n) {
            const int item = in.ConsumeIntegralInRange(CALFMT_ITEM_MONTH_NAME + 1, CALFMT_LOCALE_ITEMS - 1);
            std::string chars = in.ConsumeRandomLengthString(255);
            if (in.ConsumeBool()) chars.assign(in.ConsumeBool() ? 255 : 0, 'W');
            k.set_locale_item(item, chars);
        }
    }
    if (what & 0x10) {
        k.remove_locale_item(in.ConsumeIntegralInRange(0, CALFMT_LOCALE_ITEMS - 1));
    }
    if (what & 0x20) {
        if (in.ConsumeBool()) {
            k.set_locale_table_present(false);
        } else {
            k.set_locale_guard(in.ConsumeIntegralInRange<uint64_t>(1, UINT64_MAX));
        }
    }
    if (what & 0x40) {
        b.writer_status = in.ConsumeIntegral<uint32_t>();
        k.set_missing_status(b.writer_status);
    }
    if (what & 0x80) {
        constexpr int kServices[][2] = {{164, 5}, {164, 9}, {164, 13}, {164, 14}, {164, 18},
                                        {164, 19}, {164, 20}, {164, 21}, {39, 186}, {39, 4}};
        const auto &s = kServices[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kServices) - 1)];
        k.remove_service(s[0], s[1]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Bound &b = bound();
    b.restore();
    b.kernel.reset_records();
    FuzzedDataProvider in(data, size);

    const std::size_t which = in.ConsumeIntegralInRange<std::size_t>(0, b.routines.size() - 1);
    calfmt::testing::RenderCall call;
    call.width = in.ConsumeIntegralInRange<int32_t>(-5, 60);
    call.decimals = in.ConsumeIntegralInRange<int32_t>(-3, 40);
    call.validate = in.ConsumeBool();
    call.value = pick_value(in, which >= static_cast<std::size_t>(kBasicSlots));
    call.guard = in.PickValueInArray(calfmt::testing::kGuards);
    b.place_texts(call.guard);
    make_host_odd(b, in);

    const calfmt::testing::Rendered r = calfmt::testing::render(b.routines[which], call);
    if (!r.guards_intact) __builtin_trap();   // wrote outside its field
    if (!r.request_intact) __builtin_trap();  // left the request changed
    if (std::memcmp(&r.value_after, &call.value, sizeof call.value) != 0) __builtin_trap();  // or the value
    // A routine that sets the output length sets it to the width.
    if (r.output_length != calfmt::testing::Rendered::kUnwritten && r.output_length != call.width) __builtin_trap();
    // One of the statuses, or what the writer returned when it was called.
    if (!calfmt::host::is_routine_status(r.status) &&
        (r.status != b.writer_status || b.kernel.missing_calls().empty()))
        __builtin_trap();
    return 0;
}
