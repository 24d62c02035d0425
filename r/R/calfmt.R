# The R functions: they check their arguments, turn R's date classes into
# values the library reads, and hand whole vectors to the compiled code
# (src/), which renders or reads every value in one call.

one_text <- function(value, what) {
  if (is.numeric(value) && length(value) == 1L && !is.na(value) && value == round(value))
    return(format(value, scientific = FALSE))
  if (!is.character(value) || length(value) != 1L || is.na(value))
    stop(sprintf("%s must be one text or slot number, not %s", what, describe(value)), call. = FALSE)
  value
}

locale_of <- function(locale) {
  if (is.null(locale)) return("")
  if (!is.character(locale) || length(locale) != 1L || is.na(locale))
    stop(sprintf("locale must be NULL or one ICU locale name such as \"de_DE\", not %s", describe(locale)),
         call. = FALSE)
  locale
}

whole_number <- function(value, what, lowest, highest, null_means = NULL) {
  if (is.null(value) && !is.null(null_means)) return(null_means)
  if (!is.numeric(value) || length(value) != 1L || is.na(value) || value != round(value) ||
      value < lowest || value > highest)
    stop(sprintf("%s must be a whole number from %s to %s%s, not %s", what,
                 format(lowest, scientific = FALSE), format(highest, scientific = FALSE),
                 if (is.null(null_means)) "" else " (or NULL)", describe(value)), call. = FALSE)
  as.integer(value)
}

describe <- function(value) {
  if (is.null(value)) return("NULL")
  shown <- if (is.atomic(value) && length(value) == 1L) paste0(" ", deparse(value, nlines = 1L)) else ""
  sprintf("%s of length %d%s", paste(class(value), collapse = "/"), length(value), shown)
}

# The failures the compiled code counted: an error naming the first, or a
# warning with NA in their places.
report_failures <- function(result, x, errors, verb) {
  failed <- attr(result, "calfmt_failed")
  if (is.null(failed)) return(result)
  status <- attr(result, "calfmt_status")
  attr(result, "calfmt_failed") <- NULL
  attr(result, "calfmt_status") <- NULL
  at <- failed[2L]
  shown <- if (is.character(x)) encodeString(x[[at]], quote = "\"") else format(x[[at]])
  others <- if (failed[1L] > 1) sprintf(" (and %s more)", format(failed[1L] - 1, big.mark = ",")) else ""
  text <- sprintf("element %s, %s, %s: %s%s", format(at, scientific = FALSE), shown, verb, status, others)
  if (errors == "stop") stop(text, call. = FALSE)
  warning(text, "; NA in its place", call. = FALSE)
  result
}

values_of <- function(x) {
  if (inherits(x, "Date")) {
    if (!is.numeric(unclass(x[0L]))) stop("a Date must hold numbers", call. = FALSE)
    return(list(values = x, kind = 1L))  # read as it is: no copy
  }
  if (inherits(x, "POSIXct")) {
    tz <- attr(x, "tzone")
    tz <- if (is.null(tz) || !nzchar(tz[[1L]])) Sys.timezone() else tz[[1L]]
    seconds <- x
    if (!is.na(tz) && !(tz %in% c("UTC", "GMT", "Etc/UTC", "Etc/GMT"))) {
      # The wall-clock time in its time zone, as format(x) shows it.
      lt <- as.POSIXlt(x)
      seconds <- as.numeric(as.Date(lt)) * 86400 + lt$hour * 3600 + lt$min * 60 + lt$sec
    }
    return(list(values = seconds, kind = 2L))
  }
  if (is.factor(x) || !(is.numeric(x) || is.character(x) || (is.logical(x) && all(is.na(x)))) || is.object(x))
    stop(sprintf(paste0("cf_format() shows Date, POSIXct, numbers (days since 1960-01-01, seconds for the ",
                        "timestamp formats) or ISO date texts, not %s"), describe(x)), call. = FALSE)
  if (is.logical(x)) x <- as.double(x)
  list(values = x, kind = 0L)
}

cf_format <- function(x, format, width = NULL, locale = NULL, threads = 1, trim = FALSE,
                      errors = c("na", "stop")) {
  errors <- match.arg(errors)
  format <- one_text(format, "format")
  width <- whole_number(width, "width", 1, 1000, null_means = 0L)
  locale <- locale_of(locale)
  threads <- whole_number(threads, "threads", 1, 1024)
  if (!is.logical(trim) || length(trim) != 1L || is.na(trim))
    stop("trim must be TRUE or FALSE", call. = FALSE)
  if (inherits(x, "POSIXlt")) x <- as.POSIXct(x)  # a list of fields: its moments as a vector
  if (is.character(x)) return(format_texts(x, format, width, locale, threads, trim, errors))
  source <- values_of(x)
  # The result takes x's names, dim and dimnames in the compiled code.
  result <- .Call(calfmt_r_format, source$values, source$kind, format, width, locale, threads, trim, x)
  report_failures(result, x, errors, "cannot be shown")
}

# ISO texts ("2024-03-07", "2024-03-07T12:30:00"), read as the calfmt tool
# reads them; "." and "" are missing.
format_texts <- function(x, format, width, locale, threads, trim, errors) {
  values <- .Call(calfmt_r_read_values, x, format, locale)
  values <- report_failures(values, x, errors, "is no ISO date or number")
  result <- .Call(calfmt_r_format, values, 0L, format, width, locale, threads, trim, x)
  report_failures(result, x, errors, "cannot be shown")
}

cf_parse <- function(x, format, width = NULL, pivot = NULL, locale = NULL, lenient = FALSE,
                     threads = 1, errors = c("na", "stop")) {
  errors <- match.arg(errors)
  format <- one_text(format, "format")
  width <- whole_number(width, "width", 1, 1000, null_means = 0L)
  if (identical(pivot, 0) || identical(pivot, 0L))
    stop("pivot 0 is not available: the window's first year must not be 0", call. = FALSE)
  pivot <- whole_number(pivot, "pivot", -999999, 999999, null_means = 0L)
  locale <- locale_of(locale)
  threads <- whole_number(threads, "threads", 1, 1024)
  if (!is.logical(lenient) || length(lenient) != 1L || is.na(lenient))
    stop("lenient must be TRUE or FALSE", call. = FALSE)
  if (is.factor(x)) x <- as.character(x)
  if (!is.character(x) && !(is.logical(x) && all(is.na(x))))
    stop(sprintf("cf_parse() reads texts (a character vector), not %s", describe(x)), call. = FALSE)
  texts <- if (is.character(x)) x else as.character(x)
  # A Date vector with x's names, dim and dimnames, made in the compiled code.
  days <- .Call(calfmt_r_parse, texts, format, width, pivot, lenient, locale, threads, x)
  report_failures(days, texts, errors, "gives no day")
}

cf_formats <- function(locale = NULL) {
  columns <- .Call(calfmt_r_formats, locale_of(locale))
  as.data.frame(columns, stringsAsFactors = FALSE)
}
