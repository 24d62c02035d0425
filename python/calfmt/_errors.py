"""The exceptions of calfmt."""


class CalfmtError(Exception):
    """libcalfmt refused a call: an unknown format or locale, a width outside
    the format's bounds, no module folder, a damaged module.

    ``status`` is the name of the library's code, e.g. ``"CALFMT_E_FORMAT"``.
    """

    def __init__(self, message, status):
        super().__init__(message)
        self.status = status

    # Pickled with its fields, so that a worker process's error (multiprocessing,
    # concurrent.futures, Dask) comes back as this class, fields and all.
    def __reduce__(self):
        return (type(self), (self.args[0], self.status), self.__dict__)


class CalfmtValueError(CalfmtError):
    """Values could not be shown in full (``errors="raise"``).

    ``status`` is the first such value's status (``"ST_VALUE_OUT_OF_RANGE"``,
    ``"CALFMT_TEXT_CUT"``, or ``"NOT_A_VALUE"`` for a text that is no date),
    ``index`` where it is: its label in a pandas Series' index, else its
    position in the flattened input; ``count`` how many values failed.
    """

    def __init__(self, message, status, index, count):
        super().__init__(message, status)
        self.index = index
        self.count = count

    def __reduce__(self):
        return (type(self), (self.args[0], self.status, self.index, self.count), self.__dict__)
