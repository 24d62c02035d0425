# calfmt's R package against base R on a million dates: cf_format against
# format(d, "%d/%m/%Y") and cf_parse against as.Date(x, "%d/%m/%Y"), every
# output compared with base R's first; medians of several runs of each
# (elapsed time, a gc() before each). Writes a Markdown report.
#
#   Rscript bench/r_bench.R [--values N] [--runs N] [--threads N] [--markdown FILE]
#
# The calfmt package must be on the library path (make bench-r installs it
# from this tree into build/r/bench/library first).

args <- commandArgs(trailingOnly = TRUE)
option <- function(name, default) {
  at <- match(paste0("--", name), args)
  if (is.na(at)) default else args[[at + 1L]]
}
values <- as.integer(option("values", "1000000"))
runs <- as.integer(option("runs", "5"))
threads <- as.integer(option("threads", "8"))
markdown <- option("markdown", "")

suppressPackageStartupMessages(library(calfmt))

# Elapsed and CPU (user + system) seconds of one run, a gc() before it.
timed <- function(f) {
  gc()
  t <- system.time(f())
  c(elapsed = t[["elapsed"]], cpu = t[["user.self"]] + t[["sys.self"]])
}

set.seed(1960)
# Random days of 1900 to 2099, as a date column of two centuries holds them
# (some 73,000 distinct days), and as many days as there are values, all
# distinct, from 1582 to 9999 (R's format shows four-digit years only).
spread <- as.Date("1900-01-01") + sample.int(73049L, values, replace = TRUE) - 1L
distinct <- as.Date("1582-01-01") + sample.int(3074324L, values) - 1L
texts <- format(spread, "%d/%m/%Y")

check <- function(what, got, want) {
  if (!identical(got, want)) stop(sprintf("%s differs from base R (first at %d)", what,
                                          which(got != want | is.na(got) != is.na(want))[1L]), call. = FALSE)
}
check("cf_format", cf_format(spread, "day_month_year_slash"), format(spread, "%d/%m/%Y"))
check("cf_format, distinct days", cf_format(distinct, "day_month_year_slash"), format(distinct, "%d/%m/%Y"))
check("cf_format, threads", cf_format(distinct, "day_month_year_slash", threads = threads),
      format(distinct, "%d/%m/%Y"))
check("cf_parse", cf_parse(texts, "day_month_year_slash"), as.Date(texts, "%d/%m/%Y"))
check("cf_parse, threads", cf_parse(texts, "day_month_year_slash", threads = threads), spread)

cases <- list(
  list("dd/mm/yyyy, days of 1900-2099", "format(d, \"%d/%m/%Y\")", function() format(spread, "%d/%m/%Y")),
  list("dd/mm/yyyy, days of 1900-2099", "cf_format(d, \"day_month_year_slash\")",
       function() cf_format(spread, "day_month_year_slash")),
  list("dd/mm/yyyy, all days distinct", "format(d, \"%d/%m/%Y\")", function() format(distinct, "%d/%m/%Y")),
  list("dd/mm/yyyy, all days distinct", "cf_format(d, \"day_month_year_slash\")",
       function() cf_format(distinct, "day_month_year_slash")),
  list("dd/mm/yyyy, all days distinct", sprintf("cf_format(..., threads = %d)", threads),
       function() cf_format(distinct, "day_month_year_slash", threads = threads)),
  list("dd/mm/yyyy texts to Date", "as.Date(x, \"%d/%m/%Y\")", function() as.Date(texts, "%d/%m/%Y")),
  list("dd/mm/yyyy texts to Date", "cf_parse(x, \"day_month_year_slash\")",
       function() cf_parse(texts, "day_month_year_slash")),
  list("dd/mm/yyyy texts to Date", sprintf("cf_parse(..., threads = %d)", threads),
       function() cf_parse(texts, "day_month_year_slash", threads = threads))
)

load <- tryCatch(strsplit(readLines("/proc/loadavg"), " ")[[1L]][1L], error = function(e) "?")
# The runs go round the cases in turn, so a change in the machine's load
# touches every case alike; each case's figure is the median of its runs.
times <- array(NA_real_, c(length(cases), runs, 2L))
for (run in seq_len(runs)) {
  for (k in seq_along(cases)) times[k, run, ] <- timed(cases[[k]][[3L]])
}
lines <- c(sprintf("| %s values | call | elapsed s | CPU s | faster than base R (elapsed) | (CPU) |",
                   format(values, big.mark = ",")),
           "|---|---|---:|---:|---:|---:|")
base <- c(NA_real_, NA_real_)
for (k in seq_along(cases)) {
  case <- cases[[k]]
  seconds <- apply(times[k, , , drop = FALSE], 3L, stats::median)
  if (startsWith(case[[2L]], "format(") || startsWith(case[[2L]], "as.Date(")) base <- seconds
  lines <- c(lines, sprintf("| %s | `%s` | %.3f | %.3f | %.1fx | %.1fx |", case[[1L]], case[[2L]], seconds[1L],
                            seconds[2L], base[1L] / seconds[1L], base[2L] / seconds[2L]))
  message(tail(lines, 1L))
}
lines <- c(lines, "", sprintf(paste("R %s, calfmt %s, medians of %d runs taken in turn, outputs compared with base R's",
                                    "first; load average %s as it began. CPU is user + system time of all threads."),
                              getRversion(), utils::packageVersion("calfmt"), runs, load))
if (nzchar(markdown)) writeLines(lines, markdown) else writeLines(lines)
