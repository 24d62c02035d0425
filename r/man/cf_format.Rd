\name{cf_format}
\alias{cf_format}
\title{Dates and date-times as fixed-width text in a calfmt format}
\description{
Renders a whole vector of dates, date-times or numbers in one of the 66
calfmt formats, in compiled code (no R call per value).
}
\usage{
cf_format(x, format, width = NULL, locale = NULL, threads = 1, trim = FALSE,
          errors = c("na", "stop"))
}
\arguments{
  \item{x}{the values:
    \itemize{
      \item a \code{Date}: its day (a fraction of a day is dropped); the
        timestamp formats (\code{DTWKDATX}, \code{DTDATE}) take its midnight;
      \item a \code{POSIXct} (or \code{POSIXlt}): its wall-clock time in its
        own time zone (the \code{tzone} attribute, else the session's), as
        \code{format(x)} shows it. The timestamp formats take its seconds
        (R counts from 1970-01-01, calfmt from 1960-01-01: 315619200 seconds
        are added), the date formats its day in that time zone;
      \item numbers (double or integer): days since 1960-01-01 for the date
        formats, seconds since 1960-01-01 00:00 for the timestamp formats,
        as they are;
      \item texts: ISO dates and date-times (\code{"2024-03-07"},
        \code{"2024-03-07T12:30:00"}, blanks around them allowed) or numbers
        in the format's unit, read as the \code{calfmt} tool reads them;
        \code{""} and \code{"."} are missing.
    }
    \code{NA} (and \code{NaN}) gives \code{NA}. Other types (factors,
    lists, logical values other than \code{NA}, \code{difftime}, ...) are
    an error.}
  \item{format}{one format: its name (\code{"day_month_year_slash"},
    \code{"DTWKDATX"}), its routine name (with or without \code{fmt_}) or
    its slot number (\code{3} or \code{"3"}), in any case. See
    \code{\link{cf_formats}}.}
  \item{width}{the field's width in characters; \code{NULL} is the format's
    default width in the locale (the narrowest that shows every date
    whole). A width outside the format's \code{min_width} to
    \code{max_width} is an error.}
  \item{locale}{\code{NULL} for the built-in English names of months and
    weekdays, or an ICU locale name such as \code{"de_DE"}. An unknown
    locale is an error.}
  \item{threads}{render with up to this many threads (a long vector gains;
    a short one is rendered on one).}
  \item{trim}{\code{FALSE} gives each field at its width, right-aligned
    with blanks in front, as calfmt writes fixed-width files; \code{TRUE}
    drops the blanks around it.}
  \item{errors}{what a value that cannot be shown gives (out of the
    calendar's range 1582-01-01 to 20000-12-26, \code{Inf}, a year the
    width has no room for, a text that is no date): \code{"na"} (the
    default, as \code{as.Date} and \code{as.numeric} do) gives \code{NA}
    there and one warning naming the first such element, its value and
    why, with how many more there are; \code{"stop"} is an error that says
    the same.}
}
\value{
A character vector as long as \code{x}, marked UTF-8 (names in locales
beyond ASCII), with the names, \code{dim} and \code{dimnames} of \code{x}.
}
\seealso{\code{\link{cf_parse}} reads the texts back; \code{\link{cf_formats}}.}
\examples{
d <- as.Date(c(placed = "2024-03-07", shipped = "2024-03-11", lost = NA))
cf_format(d, "day_month_year_slash")
cf_format(d, 3, width = 8)                       # slot 3; two digits of the year
cf_format(d, "DTDATE")                           # a timestamp format takes the midnight
cf_format(as.POSIXct("2024-03-07 12:30:00", tz = "UTC"), "DTWKDATX")
cf_format(as.POSIXct("2024-03-07 00:30:00", tz = "Asia/Tokyo"), "day_month_year_slash")
cf_format(0, "day_month_year_slash")             # numbers: days since 1960-01-01
cf_format("2024-03-07", "DTWKDATX", trim = TRUE) # ISO texts
cf_format(as.Date("2024-03-07"), "DTDATE", locale = "de_DE")
cf_format(as.Date("2024-03-07") + c(0, 9000000), "DTWKDATX")  # the year 26665: NA, with a warning
}
