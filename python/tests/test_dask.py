"""calfmt.dask.format over the partitions of a Dask column: the same as
calfmt.format over the whole pandas column, on one process and on a cluster
of worker processes."""
import dask
import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest

import calfmt
import calfmt.dask
from waits import WAIT


def frame(partitions):
    days = np.arange(-138061, 6589336, 997, dtype=np.float64)  # the whole range of days
    days[::101] = np.nan
    # Timestamps within pandas' nanosecond range (1678 to 2261), as seconds since 1970.
    stamps = pd.to_datetime((days % 100000 - 30000) * 86400 + np.arange(days.size) * 37 - 315619200, unit="s")
    pandas_frame = pd.DataFrame({"day": days, "stamp": stamps})
    return pandas_frame, dd.from_pandas(pandas_frame, npartitions=partitions)


# Five-digit years that the word date's field cuts are not shown: masked alike.
def expected(pandas_frame):
    return {"day": calfmt.format(pandas_frame["day"], "word_date", errors="mask"),
            "stamp": calfmt.format(pandas_frame["stamp"], "DTWKDATX", missing="?")}


def computed(dask_frame, **compute):
    return {"day": calfmt.dask.format(dask_frame["day"], "word_date", errors="mask").compute(**compute),
            "stamp": calfmt.dask.format(dask_frame["stamp"], "DTWKDATX", missing="?").compute(**compute)}


def test_partitions_on_one_process_agree_with_the_whole_column():
    pandas_frame, dask_frame = frame(7)
    want, got = expected(pandas_frame), computed(dask_frame, scheduler="threads")
    for column in want:
        pd.testing.assert_series_equal(got[column], want[column])


def test_bad_arguments_are_refused_before_computing():
    _, dask_frame = frame(2)
    with pytest.raises(calfmt.CalfmtError, match="CALFMT_E_FORMAT"):
        calfmt.dask.format(dask_frame["day"], "no_such_format")
    with pytest.raises(TypeError, match="one column"):
        calfmt.dask.format(dask_frame, "DTDATE")


@pytest.mark.cluster
def test_a_local_cluster_of_worker_processes_agrees_with_one_process():
    from distributed import Client, LocalCluster

    pandas_frame, dask_frame = frame(40)
    # distributed gives a connection 30 s, less than a worker process can take to start on a busy machine.
    with dask.config.set({"distributed.comm.timeouts.connect": WAIT, "distributed.comm.timeouts.tcp": WAIT}), \
            LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        got = computed(dask_frame)
        workers = client.run(lambda: __import__("calfmt").__file__)
    want = expected(pandas_frame)
    for column in want:
        pd.testing.assert_series_equal(got[column], want[column])
    assert len(workers) == 2
