library(testthat)
library(calfmt)

test_check("calfmt")
