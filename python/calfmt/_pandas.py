"""The Series accessor: ``series.calfmt.format(fmt, ...)`` and ``.parse(fmt, ...)``.

It is registered once pandas is imported, whichever of pandas and calfmt
comes first, and calfmt never imports pandas itself: a finder waits on the
import system for pandas and registers right after pandas has loaded."""
import importlib.abc
import inspect
import sys


def series_method(function, first="self"):
    """`function` with its first argument (the values) given by the caller
    (the accessor's Series), showing `function`'s signature, its first
    parameter named `first`, and its docstring."""
    signature = inspect.signature(function)
    parameters = list(signature.parameters.values())
    shown = signature.replace(parameters=[parameters[0].replace(name=first)] + parameters[1:])

    def method(self, *args, **kwargs):
        return function(self._series, *args, **kwargs)

    method.__signature__ = shown
    method.__name__ = method.__qualname__ = function.__name__
    method.__doc__ = function.__doc__
    return method


def _register():
    import pandas as pd

    import calfmt

    if "calfmt" in getattr(pd.Series, "_accessors", set()):
        return

    @pd.api.extensions.register_series_accessor("calfmt")
    class CalfmtAccessor:
        """``series.calfmt.format(fmt, ...)``: calfmt.format over the Series;
        ``series.calfmt.parse(fmt, ...)``: calfmt.parse over it."""

        def __init__(self, series):
            self._series = series

        format = series_method(calfmt.format)
        parse = series_method(calfmt.parse)


class _AfterPandas(importlib.abc.MetaPathFinder):
    def find_spec(self, name, path=None, target=None):
        if name != "pandas":
            return None
        sys.meta_path.remove(self)
        for finder in sys.meta_path:
            found = finder.find_spec(name, path, target) if hasattr(finder, "find_spec") else None
            if found is not None and found.loader is not None and hasattr(found.loader, "exec_module"):
                load = found.loader.exec_module

                def exec_module(module, load=load):
                    load(module)
                    _register()

                found.loader.exec_module = exec_module
                return found
        return None


def register_when_imported():
    if "pandas" in sys.modules:
        _register()
    elif not any(isinstance(finder, _AfterPandas) for finder in sys.meta_path):
        sys.meta_path.insert(0, _AfterPandas())
