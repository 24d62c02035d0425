\name{cf_formats}
\alias{cf_formats}
\title{The catalogue of calfmt formats}
\description{
Every format \code{\link{cf_format}} renders and \code{\link{cf_parse}}
reads: the 64 slots of \code{calbasic} and the timestamp formats
\code{DTWKDATX} and \code{DTDATE}.
}
\usage{
cf_formats(locale = NULL)
}
\arguments{
  \item{locale}{\code{NULL} for the English names, or an ICU locale name:
    the default widths and examples are that locale's.}
}
\value{
A data frame, one row a format:
\item{name}{the name \code{format} arguments take (a routine name, or the
  format's own name for \code{DTWKDATX} and \code{DTDATE}).}
\item{slot}{its \code{calbasic} slot, \code{NA} for the timestamp formats.}
\item{module}{the module that renders it: \code{calbasic}, \code{calstmpw}
  or \code{calstmpd}.}
\item{unit}{what its numbers count: \code{"days"} since 1960-01-01, or
  \code{"seconds"} since its midnight.}
\item{min_width, max_width}{the widths it can be shown at.}
\item{default_width}{the narrowest width that shows every date whole in
  the locale (\code{width = NULL}).}
\item{example}{2024-03-07 12:30:00 shown at the default width, blanks in
  front dropped.}
}
\seealso{\code{\link{cf_format}}, \code{\link{cf_parse}}.}
\examples{
formats <- cf_formats()
head(formats)
formats[formats$unit == "seconds", ]
cf_formats("de_DE")[c(2, 3), c("name", "example")]
}
