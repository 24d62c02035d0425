"""calfmt over a Dask DataFrame column, one partition at a time.

    >>> import dask.dataframe as dd, calfmt.dask
    >>> frame = dd.read_csv("orders-*.csv", parse_dates=["placed"])
    >>> frame["shown"] = calfmt.dask.format(frame["placed"], "DTDATE")

The result is a lazy Dask Series of str with the column's partitions and
index; Dask's scheduler (threads, processes or a distributed cluster) runs it.
"""
import pandas as pd

import calfmt


def _format_partition(partition, fmt, options):
    return calfmt.format(partition, fmt, **options)


def format(column, fmt, **options):
    """calfmt.format(partition, fmt, **options) over every partition of the
    Dask Series `column`. The format, width, locale and options are checked
    here, before anything is computed."""
    import dask.dataframe as dd

    if isinstance(column, dd.DataFrame):
        raise TypeError("calfmt.dask.format takes one column: pass frame['name'], not the DataFrame")
    if not isinstance(column, dd.Series):
        raise TypeError(f"calfmt.dask.format takes a Dask Series, not {type(column).__name__}; "
                        "calfmt.format takes pandas and numpy values")
    empty = column._meta if isinstance(column._meta, pd.Series) else pd.Series([], dtype=object)
    meta = calfmt.format(empty, fmt, **options)
    return column.map_partitions(_format_partition, fmt, options, meta=meta)
