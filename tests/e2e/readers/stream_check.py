#!/usr/bin/python3
# Reads lumet record's streams with readers lumet does not contain (numpy,
# pandas, soundfile, python3-zmq) and prints what they see as JSON.
#   stream_check.py f32 STREAM CSV        numpy.frombuffer of a raw float32 stream beside the CSV's table
#   stream_check.py sox STREAM WAV        the WAV sox made of the stream beside the stream itself
#   stream_check.py publish FOLDER CSV -- LUMET ARGUMENTS...
#       runs lumet with three subscribers on the endpoint its --publish names: "first"
#       started before the run, "late" connecting 3 s after the first description came,
#       "paused" not reading for 5 s once a second of rows is in; then their rows beside the CSV's.
import json
import sys
import threading
import time

import numpy


def csv_table(path):
    import pandas
    table = pandas.read_csv(path)
    # The CSV's shortest texts read back to the floats written; empty fields are NaN.
    return table.iloc[:, 1:].to_numpy(dtype=numpy.float64).astype(numpy.float32)


def same_values(rows, table):
    """Whether rows equal table to the bit, NaN where the table has nothing; the first difference."""
    if rows.shape != table.shape:
        return False, None
    both_nan = numpy.isnan(rows) & numpy.isnan(table)
    differ = ~(both_nan | (rows == table))
    where = numpy.argwhere(differ)
    return len(where) == 0, (where[0].tolist() if len(where) else None)


def check_f32(stream, csv):
    table = csv_table(csv)
    data = numpy.frombuffer(open(stream, "rb").read(), "<f4")
    width = table.shape[1]
    rows = data.reshape(-1, width) if data.size % width == 0 else data.reshape(1, -1)
    equal, difference = same_values(rows, table)
    return {"floats": int(data.size), "rows": int(rows.shape[0]), "csvRows": int(table.shape[0]),
            "channels": width, "equal": equal, "firstDifference": difference,
            "nan": int(numpy.isnan(rows).sum()), "csvEmpty": int(numpy.isnan(table).sum())}


def check_sox(stream, wav):
    import soundfile
    data, rate = soundfile.read(wav, dtype="float32", always_2d=True)
    raw = numpy.frombuffer(open(stream, "rb").read(), "<f4").reshape(-1, data.shape[1])
    frames = min(len(raw), len(data))
    valued = ~numpy.isnan(raw[:frames])
    largest = float(numpy.max(numpy.abs(data[:frames][valued] - raw[:frames][valued]), initial=0.0))
    return {"rate": rate, "frames": int(data.shape[0]), "streamRows": int(raw.shape[0]),
            "channels": int(data.shape[1]), "largestDifference": largest, "valued": int(valued.sum())}


class Subscriber(threading.Thread):
    """Keeps each block whose rows message came just before its samples and
    whose next rows message (or the end) continues it: a block around a gap
    could be another's samples, so it is left out."""

    def __init__(self, endpoint, connect_after=None, pause_after_seconds=None, pause_seconds=0.0):
        super().__init__(daemon=True)
        import zmq
        self.zmq = zmq
        self.socket = zmq.Context.instance().socket(zmq.SUB)
        self.socket.setsockopt(zmq.RCVTIMEO, 30000)
        if pause_after_seconds is not None:
            # Little room on this side, so the pause shows as a gap at the publisher's end.
            self.socket.setsockopt(zmq.RCVHWM, 4)
            self.socket.setsockopt(zmq.RCVBUF, 4096)
        self.socket.subscribe(b"")
        self.endpoint = endpoint
        self.connect_after = connect_after  # an Event and seconds after it, or None: connect now
        self.pause_after_seconds = pause_after_seconds
        self.pause_seconds = pause_seconds
        self.first_description = threading.Event()
        self.report = {"descriptions": 0, "description": None, "blocks": [], "orphans": 0,
                       "dropped": 0, "end": None, "timedOut": False, "paused": False}
        self.kept = {}
        if connect_after is None:
            self.socket.connect(endpoint)
            self.connected = time.monotonic()

    def run(self):
        if self.connect_after is not None:
            event, seconds = self.connect_after
            event.wait(60)
            time.sleep(seconds)
            self.socket.connect(self.endpoint)
            self.connected = time.monotonic()
        report = self.report
        announced = None  # the rows message just before, not yet followed by its samples
        held = None  # (first, count, values) waiting for the next rows message to confirm it
        while True:
            try:
                topic, body = self.socket.recv_multipart()
            except self.zmq.Again:
                report["timedOut"] = True
                break
            if topic == b"description":
                report["descriptions"] += 1
                if report["description"] is None:
                    report["description"] = json.loads(body)
                    report["descriptionAfter"] = time.monotonic() - self.connected
                    self.first_description.set()
            elif topic == b"rows":
                rows = json.loads(body)
                if held is not None:
                    if held[0] + held[1] == rows["first"]:
                        self.keep(held)
                    else:
                        report["dropped"] += 1
                held = None
                if announced is not None:
                    report["orphans"] += 1  # its samples were lost
                announced = rows
            elif topic == b"samples":
                if announced is None:
                    report["orphans"] += 1
                    continue
                values = numpy.frombuffer(body, "<f4")
                width = values.size // max(announced["count"], 1)
                if values.size != announced["count"] * width or (
                        report["description"] is not None and width != len(report["description"]["channels"])):
                    report["orphans"] += 1
                    announced = None
                    continue
                held = (announced["first"], announced["count"], values.reshape(-1, width))
                report["blocks"].append([announced["first"], announced["count"]])
                announced = None
                if (self.pause_after_seconds is not None and not report["paused"]
                        and report["description"] is not None
                        and held[0] >= self.pause_after_seconds * report["description"]["rate"]):
                    report["paused"] = True
                    time.sleep(self.pause_seconds)
            elif topic == b"end":
                report["end"] = json.loads(body)
                if held is not None and held[0] + held[1] == report["end"]["rows"]:
                    self.keep(held)
                break
        self.socket.close(linger=0)

    def keep(self, block):
        self.kept[block[0]] = block

    def compare(self, table):
        report = self.report
        blocks = report["blocks"]
        report["inOrder"] = all(b[0] > a[0] for a, b in zip(blocks, blocks[1:]))
        report["gaps"] = [[a[0] + a[1], b[0]] for a, b in zip(blocks, blocks[1:]) if a[0] + a[1] != b[0]]
        report["firstRow"] = blocks[0][0] if blocks else None
        report["rowsReceived"] = int(sum(b[1] for b in blocks))
        starts = sorted(self.kept)
        report["rowsKept"] = int(sum(self.kept[s][1] for s in starts))
        differences = 0
        for start in starts:
            first, count, values = self.kept[start]
            equal, _ = same_values(values, table[first:first + count])
            differences += 0 if equal else 1
        report["blocksDiffering"] = differences
        report["blocksKept"] = len(starts)
        return report


def check_publish(folder, csv, command):
    import subprocess
    endpoint = command[command.index("--publish") + 1]
    first = Subscriber(endpoint)
    paused = Subscriber(endpoint, pause_after_seconds=1.0, pause_seconds=5.0)
    late = Subscriber(endpoint, connect_after=(first.first_description, 3.0))
    for subscriber in (first, paused, late):
        subscriber.start()
    started = time.monotonic()
    run = subprocess.run(command, capture_output=True, timeout=120, cwd=folder)
    seconds = time.monotonic() - started
    for subscriber in (first, paused, late):
        subscriber.join(40)
    table = csv_table(csv)
    return {"exit": run.returncode, "stderr": run.stderr.decode("utf-8", "replace"),
            "stdout": run.stdout.decode("utf-8", "replace"), "seconds": seconds, "csvRows": int(table.shape[0]),
            "first": first.compare(table), "late": late.compare(table), "paused": paused.compare(table)}


def main():
    kind = sys.argv[1]
    if kind == "f32":
        print(json.dumps(check_f32(sys.argv[2], sys.argv[3])))
    elif kind == "sox":
        print(json.dumps(check_sox(sys.argv[2], sys.argv[3])))
    elif kind == "publish":
        separator = sys.argv.index("--")
        print(json.dumps(check_publish(sys.argv[2], sys.argv[3], sys.argv[separator + 1:])))


if __name__ == "__main__":
    main()
