# What cannot be rendered or read: clear errors, or NA with a warning.

test_that("values that cannot be shown give NA and one warning naming the first", {
  x <- c(0, Inf, 1e9, -Inf, 1)
  expect_warning(shown <- cf_format(x, 3), "element 2, Inf, cannot be shown: not a finite value \\(and 2 more\\)")
  expect_identical(shown, c("01/01/1960", NA, NA, NA, "02/01/1960"))
  expect_error(cf_format(x, 3, errors = "stop"), "element 2, Inf, cannot be shown")
  far <- as.Date("2024-03-07") + c(0, 9000000)  # the year 26665
  expect_warning(shown <- cf_format(far, "DTWKDATX"), "element 2, 26665-05-06, cannot be shown: ST_VALUE_OUT_OF_RANGE")
  expect_identical(is.na(shown), c(FALSE, TRUE))
  ten_thousand <- structure(2932897, class = "Date")  # 10000-01-01: its year has no room at width 10
  expect_warning(shown <- cf_format(ten_thousand, 3), "cannot be shown")
  expect_identical(shown, NA_character_)
  expect_identical(cf_format(ten_thousand, "weekday_date", trim = TRUE), "Saturday, January 1, 10000")
  expect_warning(shown <- cf_format(c("2024-03-07", "07/03/2024", " "), 3), "element 2, \"07/03/2024\", is no ISO")
  expect_identical(shown, c("07/03/2024", NA, NA))
})

test_that("inputs of other kinds are errors that say what is taken", {
  bad <- list(factor("2024-03-07"), TRUE, list(1), 1i, as.difftime(1, units = "days"), raw(1))
  for (x in bad) {
    expect_error(cf_format(x, 3), "cf_format\\(\\) shows Date, POSIXct, numbers", label = deparse(x))
  }
  expect_error(cf_parse(as.Date("2024-03-07"), 3), "cf_parse\\(\\) reads texts")
  expect_error(cf_parse(1, 3), "cf_parse\\(\\) reads texts")
})

test_that("arguments that name nothing are errors naming the argument", {
  cases <- list(
    list(call = quote(cf_format(0, "no_such_format")), message = "CALFMT_E_FORMAT"),
    list(call = quote(cf_format(0, 99)), message = "CALFMT_E_FORMAT"),
    list(call = quote(cf_format(0, c(3, 4))), message = "format must be one text"),
    list(call = quote(cf_format(0, NA)), message = "format must be one text"),
    list(call = quote(cf_format(0, 3, width = 1)), message = "width 1 is outside .* widths 2 to 10"),
    list(call = quote(cf_format(0, 3, width = 1e6)), message = "width must be a whole number"),
    list(call = quote(cf_format(0, 3, width = 8.5)), message = "width must be a whole number"),
    list(call = quote(cf_format(0, 3, locale = "xx_NOWHERE")), message = "CALFMT_E_LOCALE"),
    list(call = quote(cf_format(0, 3, locale = 1)), message = "locale must be NULL or one ICU locale name"),
    list(call = quote(cf_format(0, 3, threads = 0)), message = "threads must be a whole number"),
    list(call = quote(cf_format(0, 3, errors = "ignore")), message = "should be one of"),
    list(call = quote(cf_format(0, 3, trim = NA)), message = "trim must be TRUE or FALSE"),
    list(call = quote(cf_parse("x", "no_such_format")), message = "CALFMT_E_FORMAT"),
    list(call = quote(cf_parse("x", 3, width = 11)), message = "width 11 is outside"),
    list(call = quote(cf_parse("x", 3, pivot = 0)), message = "pivot 0 is not available"),
    list(call = quote(cf_parse("x", 3, pivot = 1e7)), message = "pivot must be a whole number"),
    list(call = quote(cf_parse("x", 3, locale = "xx_NOWHERE")), message = "CALFMT_E_LOCALE"),
    list(call = quote(cf_formats(locale = "xx_NOWHERE")), message = "CALFMT_E_LOCALE")
  )
  for (case in cases) expect_error(eval(case$call), case$message, label = deparse(case$call))
})

test_that("texts that give no day give NA and one warning, or an error naming the first", {
  texts <- c("07/03/2024", "30/02/2024", " 07/03/2024", "7/3/2024", "", "  .  ", NA, "07/03/2024x")
  expect_warning(days <- cf_parse(texts, 3, width = 10), "element 2, \"30/02/2024\", gives no day: no such day")
  expect_identical(days, as.Date(c("2024-03-07", NA, NA, NA, NA, NA, NA, NA)))
  expect_error(cf_parse(texts, 3, width = 10, errors = "stop"), "element 2, \"30/02/2024\", gives no day")
  expect_silent(cf_parse(c(".", NA), 3))
  expect_identical(cf_parse(" 07/03/2024 ", 3, lenient = TRUE), as.Date("2024-03-07"))
  # Bytes that are no UTF-8, and Latin-1 texts, are read as texts, never crash.
  latin1 <- iconv("07MÄR24", "UTF-8", "latin1")
  expect_identical(cf_parse(latin1, "DTDATE", locale = "de_DE"), as.Date("2024-03-07"))
  raw_bytes <- rawToChar(as.raw(c(0x30, 0x37, 0xff, 0x4d, 0x41, 0x52)))
  Encoding(raw_bytes) <- "bytes"
  expect_warning(cf_parse(raw_bytes, "DTDATE"), "gives no day")
})
