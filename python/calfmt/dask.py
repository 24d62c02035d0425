"""calfmt over a Dask DataFrame column, one partition at a time.

    >>> import dask.dataframe as dd, calfmt.dask
    >>> frame = dd.read_csv("orders-*.csv", parse_dates=["placed"])
    >>> frame["shown"] = calfmt.dask.format(frame["placed"], "DTDATE")
    >>> frame["read"] = calfmt.dask.parse(frame["shown"], "DTDATE")

The result is a lazy Dask Series with the column's partitions and index;
Dask's scheduler (threads, processes or a distributed cluster) runs it. An
error names the value by its index label within its partition.
"""
import inspect

import pandas as pd

import calfmt

__all__ = ["format", "parse"]


def _on_partition(partition, function, args, kwargs):
    return function(partition, *args, **kwargs)


def _column(column, name):
    import dask.dataframe as dd

    if isinstance(column, dd.DataFrame):
        raise TypeError(f"calfmt.dask.{name} takes one column: pass frame['name'], not the DataFrame")
    if not isinstance(column, dd.Series):
        raise TypeError(f"calfmt.dask.{name} takes a Dask Series, not {type(column).__name__}; "
                        f"calfmt.{name} takes pandas and numpy values")
    return column._meta if isinstance(column._meta, pd.Series) else pd.Series([], dtype=object)


def _over_partitions(function, empty_meta):
    name = function.__name__
    signature = inspect.signature(function)
    parameters = list(signature.parameters.values())

    def over(column, *args, **kwargs):
        meta = _column(column, name)
        if empty_meta is not None and meta.dtype != object:
            meta = pd.Series([], dtype=empty_meta)
        # The format, width, locale and options are checked here, on the
        # empty column, before anything is computed.
        meta = function(meta, *args, **kwargs)
        return column.map_partitions(_on_partition, function, args, kwargs, meta=meta)

    over.__name__ = over.__qualname__ = name
    over.__signature__ = signature.replace(parameters=[parameters[0].replace(name="column")] + parameters[1:])
    over.__doc__ = (f"calfmt.{name}(partition, ...) over every partition of the Dask Series `column`; "
                    f"the arguments are checked before anything is computed.\n\n{function.__doc__}")
    return over


format = _over_partitions(calfmt.format, None)
# Texts: the empty column is one of texts, whatever dtype Dask guessed for it.
parse = _over_partitions(calfmt.parse, object)
