\name{calfmt-package}
\alias{calfmt-package}
\alias{calfmt}
\docType{package}
\title{calfmt: calendar values as fixed-width text, and back}
\description{
An interface to \code{libcalfmt}, the calfmt C library: \code{\link{cf_format}}
renders dates, date-times and numbers in any of 66 fixed-width formats
(English names, or an ICU locale's), \code{\link{cf_parse}} reads such
texts back to dates and \code{\link{cf_formats}} lists the formats. Whole
vectors are rendered and read in compiled code.

calfmt counts days from 1960-01-01 (R from 1970-01-01); the functions take
and give R's \code{Date} and \code{POSIXct}, so the difference shows only
for plain numbers, which are days (or seconds, for the timestamp formats)
since 1960-01-01. The calendar runs from 1582-01-01 to 20000-12-26.

The library finds its modules and its ICU plugin from where it is
installed, or where the environment variables \code{CALFMT_MODULES} (a
folder) and \code{CALFMT_ICU_PLUGIN} (a file) name them, as absolute paths.
}
\examples{
cf_format(Sys.Date(), "word_date", trim = TRUE)
}
