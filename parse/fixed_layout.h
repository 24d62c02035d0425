// The widest digit dates ("07/03/2024", "2024-03-07", "07032024") and the
// month-abbreviation dates ("07MAR2024", "07-MAR-2024") keep every part at a
// fixed place. A text of such a layout is read from its places and checked
// byte for byte against the layout, with no render: the texts read most go
// fastest. The layout is learned from the format's own renders when the
// parser is made, and used only where probe days render exactly as the
// layout writes them; the round-trip tests read every day of the range
// through it against the render.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "parse/parser.h"

namespace calfmt::parse {

class FixedLayout {
public:
    // Learns the layout the format shows at `width`, if it is one of the
    // fixed ones; `names_ascii_only` keeps a layout with names off where the
    // caller's texts are UTF-8 and a name is not plain ASCII.
    void learn(const Render &render, double unit, int32_t width, bool utf8);

    bool on() const { return width_ != 0; }
    int32_t width() const { return width_; }

    // The day of `text` (exactly width() bytes), or false when the text is
    // not a day of the range written in the layout: the caller then reads it
    // the long way, which says why.
    bool read(std::string_view text, int32_t &day) const;

private:
    enum class Part : uint8_t { literal, day, month, year, month_name };
    struct Slot {
        Part part;
        uint8_t at;
        char literal;
    };
    bool fits(const Render &render, double unit, int32_t width, std::string_view shape);
    void prepare();

    int32_t width_ = 0;
    std::array<Slot, 8> slots_{};
    uint8_t count_ = 0;
    std::array<uint32_t, 12> month_forms_{};  // three folded bytes of each month's abbreviation
    // What read() looks at: the separators as the first and the last eight
    // bytes of the text (they overlap below width 16) compared under a mask,
    // and where each part begins (-1: not shown).
    uint64_t head_bytes_ = 0, head_mask_ = 0, tail_bytes_ = 0, tail_mask_ = 0;
    int8_t day_at_ = -1, month_at_ = -1, year_at_ = -1, name_at_ = -1;
};

}  // namespace calfmt::parse
