#!/usr/bin/python3
# numpy's minimum, maximum, mean and RMS of each value column of a CSV that
# lumet recorded, from rows FIRST to FIRST + COUNT, as JSON.
#   numpy_statistics.py FILE FIRST COUNT
import json
import sys

import numpy

table = numpy.loadtxt(sys.argv[1], delimiter=",", skiprows=1, ndmin=2)
first, count = int(sys.argv[2]), int(sys.argv[3])
print(json.dumps([{"min": float(c.min()), "max": float(c.max()), "mean": float(c.mean()),
                   "rms": float(numpy.sqrt(numpy.mean(c * c)))}
                  for c in table[first:first + count, 1:].T]))
