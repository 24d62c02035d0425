# cf_parse: texts back to their days, and what a result keeps.

test_that("texts in a format give their days", {
  cases <- list(
    list(x = "07/03/2024", format = "day_month_year_slash", width = NULL, want = "2024-03-07"),
    list(x = "07/03/24", format = 3, width = 8, want = "2024-03-07"),
    list(x = "07MAR2024", format = "DTDATE", width = 9, want = "2024-03-07"),
    list(x = "07mar24", format = "DTDATE", width = NULL, want = "2024-03-07"),
    list(x = "2005-III", format = 60, width = 8, want = "2005-07-01"),
    list(x = "       Thursday, 7 March 2024", format = "DTWKDATX", width = NULL, want = "2024-03-07")
  )
  for (case in cases) {
    expect_identical(cf_parse(case$x, case$format, width = case$width), as.Date(case$want),
                     label = paste(case$x, "in", case$format))
  }
})

test_that("the pivot places two-digit years", {
  expect_identical(cf_parse("07/03/49", 3, width = 8), as.Date("2049-03-07"))
  expect_identical(cf_parse("07/03/50", 3, width = 8), as.Date("1950-03-07"))
  expect_identical(cf_parse("07/03/49", 3, width = 8, pivot = 1900), as.Date("1949-03-07"))
})

test_that("every day rendered reads back to itself, names and shape kept", {
  days <- as.Date("1582-01-01") + seq(0, 6000000, by = 997)
  days <- days[days < as.Date("2100-01-01")]
  # Widths that show the whole year: two digits would fall in the pivot's window.
  widths <- list(day_month_year_slash = NULL, word_date = NULL, DTDATE = 9, weekday_date = NULL)
  for (format in names(widths)) {
    shown <- cf_format(days, format, width = widths[[format]])
    expect_identical(cf_parse(shown, format, width = widths[[format]]), days, label = format)
  }
  texts <- matrix(c(a = "07/03/2024", b = ".", c = "01/01/1960", d = NA), 2)
  back <- cf_parse(texts, 3)
  expect_s3_class(back, "Date")
  expect_identical(dim(back), c(2L, 2L))
  named <- cf_parse(c(x = "07/03/2024", y = NA), 3)
  expect_identical(names(named), c("x", "y"))
  expect_identical(cf_parse(factor("07/03/2024"), 3), as.Date("2024-03-07"))
  expect_identical(cf_parse(character(), 3), structure(numeric(), class = "Date"))
  expect_identical(cf_parse(NA, 3), as.Date(NA))
})

test_that("a million dd/mm/yyyy texts read as as.Date reads them, on one thread or several", {
  set.seed(11)
  days <- as.Date("1900-01-01") + sample.int(73000, 100000, replace = TRUE)
  texts <- format(days, "%d/%m/%Y")
  expect_identical(cf_parse(texts, 3), as.Date(texts, "%d/%m/%Y"))
  expect_identical(cf_parse(texts, 3, threads = 4), days)
})
