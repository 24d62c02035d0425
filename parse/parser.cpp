// To be written: the parser (missing and empty texts, the width, the
// readings turned into days and kept when they render back to the text).
#include "parse.h"

namespace calfmt::parse {

struct Parser::State {
    host::FormatInfo format;
};

Parser::Parser(const host::FormatInfo &format, const host::LocaleTexts &, Render, const Settings &)
    : state_(new State{format}) {}
Parser::~Parser() { delete state_; }
Parser::Parser(Parser &&other) noexcept : state_(other.state_) { other.state_ = nullptr; }
Parser &Parser::operator=(Parser &&other) noexcept {
    std::swap(state_, other.state_);
    return *this;
}
Result Parser::parse(std::string_view) const { return {}; }
const host::FormatInfo &Parser::format() const { return state_->format; }

const char *status_text(Status) { return "malformed"; }
const char *kind_text(Kind) { return "day"; }

}  // namespace calfmt::parse
