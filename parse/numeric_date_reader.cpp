// To be written: the readings of this family.
#include "reader.h"

namespace calfmt::parse {

void read_numeric_date(const ReaderContext &, std::string_view, Readings &) {}

}  // namespace calfmt::parse
