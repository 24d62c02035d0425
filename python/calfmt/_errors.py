"""The exceptions of calfmt."""


class CalfmtError(Exception):
    """libcalfmt refused a call: an unknown format or locale, a width outside
    the format's bounds, no module folder, a damaged module.

    ``status`` is the name of the library's code, e.g. ``"CALFMT_E_FORMAT"``.
    """

    def __init__(self, message, status):
        super().__init__(message)
        self.status = status


class CalfmtValueError(CalfmtError):
    """Values could not be shown in full (``errors="raise"``).

    ``status`` is the first such value's status (``"ST_VALUE_OUT_OF_RANGE"``,
    or ``"NOT_A_VALUE"`` for a text that is no date), ``index`` its position
    in the flattened input and ``count`` how many values failed.
    """

    def __init__(self, message, status, index, count):
        super().__init__(message, status)
        self.index = index
        self.count = count
