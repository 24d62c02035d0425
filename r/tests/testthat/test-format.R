# cf_format: each kind of input R holds, and what a result keeps.

day <- as.Date("2024-03-07")

test_that("each kind of input gives the text its day or moment shows", {
  cases <- list(
    list(x = day, format = "day_month_year_slash", want = "07/03/2024"),
    list(x = day, format = 3, want = "07/03/2024"),
    list(x = day, format = "fmt_day_month_year_slash", want = "07/03/2024"),
    list(x = day, format = "DAY_MONTH_YEAR_SLASH", want = "07/03/2024"),
    list(x = structure(19789L, class = "Date"), format = 3, want = "07/03/2024"),
    list(x = structure(19789.75, class = "Date"), format = 3, want = "07/03/2024"),
    list(x = 23442, format = 3, want = "07/03/2024"),
    list(x = 23442L, format = 3, want = "07/03/2024"),
    list(x = 0, format = 3, want = "01/01/1960"),
    list(x = "2024-03-07", format = 3, want = "07/03/2024"),
    list(x = " 2024-03-07T23:59:59 ", format = 3, want = "07/03/2024"),
    list(x = as.POSIXct("2024-03-07 23:30:00", tz = "UTC"), format = 3, want = "07/03/2024"),
    # The day in the time's own zone: 00:30 in Tokyo is still the 6th in UTC.
    list(x = as.POSIXct("2024-03-07 00:30:00", tz = "Asia/Tokyo"), format = 3, want = "07/03/2024"),
    list(x = as.POSIXct("2024-03-07 23:30:00", tz = "America/New_York"), format = 3, want = "07/03/2024"),
    list(x = as.POSIXlt("2024-03-07 12:00:00", tz = "UTC"), format = 3, want = "07/03/2024")
  )
  for (case in cases) {
    expect_identical(cf_format(case$x, case$format), case$want,
                     label = paste(deparse(case$x), "in", case$format))
  }
})

test_that("the timestamp formats take seconds: R's since 1970, calfmt's since 1960", {
  utc <- as.POSIXct("2024-03-07 12:30:00", tz = "UTC")
  shown <- cf_format(utc, "DTWKDATX", trim = TRUE)
  expect_identical(shown, "Thursday, 7 March 2024")
  expect_identical(cf_format(as.numeric(utc) + 315619200, "DTWKDATX", trim = TRUE), shown)
  expect_identical(cf_format(day, "DTWKDATX", trim = TRUE), shown)
  # 00:30 on the 7th in Tokyo: the 6th in UTC, the 7th on the clock.
  tokyo <- as.POSIXct("2024-03-07 00:30:00", tz = "Asia/Tokyo")
  expect_identical(cf_format(tokyo, "DTWKDATX", trim = TRUE), shown)
})

test_that("NA in gives NA out, names and shape kept, widths and trimming as asked", {
  x <- as.Date(c(a = "2024-03-07", b = NA, c = "1960-01-01"))
  expect_identical(cf_format(x, 3), c(a = "07/03/2024", b = NA, c = "01/01/1960"))
  expect_identical(cf_format(c(NA, NaN, 0), 3), c(NA, NA, "01/01/1960"))
  expect_identical(cf_format(c("", ".", NA, "1960-01-01"), 3), c(NA, NA, NA, "01/01/1960"))
  expect_identical(cf_format(NA, 3), NA_character_)
  expect_identical(cf_format(as.Date(character()), 3), character())
  m <- matrix(as.numeric(0:3), 2, dimnames = list(c("r1", "r2"), c("c1", "c2")))
  shown <- cf_format(m, 3)
  expect_identical(dim(shown), c(2L, 2L))
  expect_identical(dimnames(shown), dimnames(m))
  expect_identical(shown[["r2", "c2"]], "04/01/1960")
  expect_identical(cf_format(day, 3, width = 8), "07/03/24")
  expect_identical(nchar(cf_format(day, "DTWKDATX")), 29L)
  expect_identical(cf_format(day, "DTWKDATX", width = 37), paste0(strrep(" ", 15), "Thursday, 7 March 2024"))
})

test_that("a long vector renders as one value at a time does, on one thread or many", {
  set.seed(7)
  days <- as.Date("1900-01-01") + sample.int(73000, 20000, replace = TRUE)
  days[c(5, 500)] <- NA
  one_by_one <- vapply(as.list(days), function(d) cf_format(d, "weekday_date"), "")
  expect_identical(cf_format(days, "weekday_date"), one_by_one)
  expect_identical(cf_format(days, "weekday_date", threads = 4), one_by_one)
  expect_identical(cf_format(days, 3), format(days, "%d/%m/%Y"))
  seconds <- as.numeric(days - as.Date("1960-01-01")) * 86400 + 3600
  expect_identical(cf_format(seconds, "DTDATE", threads = 3),
                   vapply(seconds, function(s) cf_format(s, "DTDATE"), ""))
})

test_that("a locale's names come back marked UTF-8", {
  shown <- cf_format(as.Date("2024-03-07"), "DTDATE", locale = "de_DE")
  expect_identical(shown, "07MÄR24")
  expect_identical(Encoding(shown), "UTF-8")
  expect_identical(nchar(shown), 7L)
  long <- cf_format(as.Date("2024-03-07") + 0:2000, "word_date", locale = "de_DE")
  expect_true(all(Encoding(long[grepl("[^ -~]", long)]) == "UTF-8"))
  expect_true(all(nchar(long) == nchar(long[1])))
})

test_that("texts shared among the values that show one day outlive the collector", {
  # A day's one string goes into every place that shows it; with a
  # collection at every allocation, then full ones after, each is still
  # the right text.
  days <- rep(as.Date("2024-03-01") + c(0:29, NA), length.out = 1500)
  gctorture(TRUE)
  shown <- cf_format(days, 3)
  gctorture(FALSE)
  for (i in 1:3) gc()
  expect_identical(shown, format(days, "%d/%m/%Y"))
})
