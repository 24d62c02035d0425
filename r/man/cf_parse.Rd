\name{cf_parse}
\alias{cf_parse}
\title{Texts in a calfmt format read back to dates}
\description{
Reads a whole vector of texts shown in one calfmt format back to the days
they stand for, in compiled code (no R call per text). A day is only given
when rendering it at the same width shows the text again, so a text is read
as its day or refused, never read as another day.
}
\usage{
cf_parse(x, format, width = NULL, pivot = NULL, locale = NULL, lenient = FALSE,
         threads = 1, errors = c("na", "stop"))
}
\arguments{
  \item{x}{a character vector (a factor is read as its texts). \code{NA}
    and the missing-value text \code{"."} (blanks around it allowed) give
    \code{NA}. Blanks in front belong to the text (fields are
    right-aligned): a text is read at the width it has.}
  \item{format}{one format, as in \code{\link{cf_format}}: a name, routine
    name or slot number.}
  \item{width}{the width the texts were shown at; \code{NULL} reads each
    text at its own length where that is a width of the format, else at
    the default width.}
  \item{pivot}{the first year of the 100-year window a two-digit year falls
    in; \code{NULL} is 1950 (1950 to 2049). A whole number from -999999 to
    999999, not 0.}
  \item{locale}{\code{NULL} for the English names, or an ICU locale name
    (texts with that locale's names, compared without regard to case).}
  \item{lenient}{\code{TRUE} tries blanks around a text and a few widths in
    turn.}
  \item{threads}{read with up to this many threads.}
  \item{errors}{what a text that gives no day gives (malformed, too long,
    no such day as 30/02/2024, ambiguous, empty): \code{"na"} (the default)
    gives \code{NA} there and one warning naming the first such element,
    its text and why (\code{malformed}, \code{no such day}, ...), with how
    many more there are; \code{"stop"} is an error that says the same.}
}
\details{
A text that names a period (a month, a quarter, a year) gives the period's
first day; one without a year (a narrow width, a single-part format) takes
the pivot window's first year that has the part. The timestamp formats show
a day, so their texts give that day.
}
\value{
A \code{Date} vector as long as \code{x}, with its names, \code{dim} and
\code{dimnames}.
}
\seealso{\code{\link{cf_format}}, \code{\link{cf_formats}}.}
\examples{
cf_parse(c("07/03/2024", ".", NA), "day_month_year_slash")
cf_parse("07MAR2024", "DTDATE", width = 9)
cf_parse("2005-III", 60, width = 8)     # a quarter: its first day
cf_parse("07MÄR24", "DTDATE", locale = "de_DE")
cf_parse(c("07/03/2024", "30/02/2024"), 3)   # NA for the second, with a warning
d <- as.Date("2024-03-07") + 0:3
identical(cf_parse(cf_format(d, "word_date"), "word_date"), d)
}
