#!/usr/bin/python3
# Reads a recording back with readers lumet does not contain (pandas and
# Python's csv, soundfile, sigrok-cli) and prints what they see as JSON.
#   read_back.py csv FILE        pandas' default read_csv and csv.reader
#   read_back.py wav FILE        soundfile: frames, NaN count and values per channel
#   read_back.py sr FILE         sigrok-cli -O csv: the rows after its header line
#   read_back.py mne FILE        MNE's EDF+/BDF+ reader: channels, units, values and annotations
#                                (their texts, onsets and durations)
#   read_back.py zip FILE        Python's zipfile: each entry's name, method and size, and
#                                the text entries (version, metadata)
import csv
import json
import math
import struct
import subprocess
import sys


def values(column):
    return [None if math.isnan(v) else v for v in column]


def read_csv(path):
    import pandas
    table = pandas.read_csv(path)
    with open(path, newline="", encoding="utf-8") as f:
        widths = sorted({len(row) for row in csv.reader(f)})
    return {"columns": list(table.columns), "rows": len(table), "widths": widths,
            "dtypes": [str(t) for t in table.dtypes],
            "values": [values(table[c].tolist()) for c in table.columns[1:]]}


def read_wav(path):
    import soundfile
    data, rate = soundfile.read(path, dtype="float32", always_2d=True)
    return {"rate": rate, "frames": data.shape[0], "channels": data.shape[1],
            "values": [values([float(v) for v in data[:, c]]) for c in range(data.shape[1])]}


def read_sr(path):
    out = subprocess.run(["sigrok-cli", "-i", path, "-O", "csv"], capture_output=True, check=True).stdout
    lines = out.decode("utf-8", "replace").splitlines()
    channels = [l for l in lines if l.startswith("; Channels")]
    rate = [l for l in lines if l.startswith("; Samplerate")]
    # sigrok-cli 0.7.2 prints its analog lines ("ch1: 0.5 V DC") before the table: the rows follow the header line.
    header = next(i for i, l in enumerate(lines) if l.startswith("V DC"))
    rows = [[float(f) for f in l.split(",")] for l in lines[header + 1:] if l]
    return {"channelLine": channels[0] if channels else "", "rateLine": rate[0] if rate else "",
            "units": lines[header].split(","), "values": [values(list(c)) for c in zip(*rows)]}


def read_mne(path):
    import mne
    raw = mne.io.read_raw_bdf(path, preload=True, verbose="error") if path.endswith(".bdf") else \
        mne.io.read_raw_edf(path, preload=True, verbose="error")
    # MNE gives values in the SI unit (volts for V, mV and uV alike).
    return {"channels": raw.ch_names, "rate": raw.info["sfreq"],
            "values": [list(map(float, row)) for row in raw.get_data()],
            "annotations": [a["description"] for a in raw.annotations],
            "onsets": [float(a["onset"]) for a in raw.annotations],
            "durations": [float(a["duration"]) for a in raw.annotations]}


def read_zip(path):
    import zipfile
    with zipfile.ZipFile(path) as archive:
        entries = [{"name": i.filename, "stored": i.compress_type == zipfile.ZIP_STORED, "size": i.file_size}
                   for i in archive.infolist()]
        texts = {name: archive.read(name).decode("utf-8") for name in ("version", "metadata")
                 if name in archive.namelist()}
        floats = {i.filename: values(list(struct.unpack("<%df" % (i.file_size // 4), archive.read(i.filename))))
                  for i in archive.infolist() if i.filename.startswith("analog-")}
    return {"entries": entries, "texts": texts, "floats": floats}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    print(json.dumps({"csv": read_csv, "wav": read_wav, "sr": read_sr, "zip": read_zip, "mne": read_mne}[kind](path)))
