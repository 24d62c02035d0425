// To be written: the names folded for matching.
#include "name_index.h"

namespace calfmt::parse {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

NameIndex::NameIndex(const host::LocaleTexts &) {}
uint16_t NameIndex::months_matching(std::string_view) const { return 0; }
uint8_t NameIndex::weekdays_matching(std::string_view) const { return 0; }

}  // namespace calfmt::parse
