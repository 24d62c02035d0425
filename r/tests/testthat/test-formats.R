test_that("the catalogue lists every format with its widths and an example", {
  formats <- cf_formats()
  expect_s3_class(formats, "data.frame")
  expect_identical(nrow(formats), 66L)
  expect_identical(names(formats), c("name", "slot", "module", "unit", "min_width", "max_width",
                                     "default_width", "example"))
  expect_identical(formats$slot[1:64], 1:64)
  expect_identical(formats$name[65:66], c("DTWKDATX", "DTDATE"))
  expect_identical(formats$unit[65:66], c("seconds", "seconds"))
  expect_true(all(formats$min_width <= formats$default_width & formats$default_width <= formats$max_width))
  expect_identical(formats$example[[3]], "07/03/2024")
  # Each example is what cf_format shows for the moment.
  moment <- as.POSIXct("2024-03-07 12:30:00", tz = "UTC")
  # By slot: a few routines serve two slots under one name.
  chosen <- ifelse(is.na(formats$slot), formats$name, formats$slot)
  shown <- vapply(chosen, function(f) cf_format(moment, f, trim = TRUE), "", USE.NAMES = FALSE)
  expect_identical(sub("^ +", "", shown), formats$example)
  german <- cf_formats("de_DE")
  expect_identical(german$example[german$name == "DTDATE"], "07MÄR24")
})
