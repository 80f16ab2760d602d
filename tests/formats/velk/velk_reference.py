#!/usr/bin/python3
"""A second VELK coder, written plainly from the format's rules, to hold the
package's writer to the same bytes: velk_reference.py RAW.vlk CODED.vlk ...
reads uncompressed VELK files and writes what "VELK COMPRESSED" must write.
With --always-coded first, a coded file is written even where its first
sample and stream would be longer than the samples, which are raw otherwise."""
import struct
import sys


def limit(w):
    return (1 << w) - 1


def merge_sort(keys, idx):
    n = len(keys)
    keys, idx = list(keys), list(idx)
    if n < 6:
        for _ in range(n):
            for j in range(n - 1):
                if keys[j] < keys[j + 1]:
                    keys[j], keys[j + 1] = keys[j + 1], keys[j]
                    idx[j], idx[j + 1] = idx[j + 1], idx[j]
        return keys, idx
    h = n // 2
    ak, ai = merge_sort(keys[:h], idx[:h])
    bk, bi = merge_sort(keys[h:], idx[h:])
    ok, oi, i, j = [], [], 0, 0
    while i < len(ak) and j < len(bk):
        if bk[j] >= ak[i]:
            ok.append(bk[j]); oi.append(bi[j]); j += 1
        else:
            ok.append(ak[i]); oi.append(ai[i]); i += 1
    ok += ak[i:] + bk[j:]
    oi += ai[i:] + bi[j:]
    return ok, oi


class Bits:
    def __init__(self):
        self.value, self.count = 0, 0

    def put(self, code, width):
        self.value |= code << self.count
        self.count += width

    def escaped(self, v, width):
        m = limit(width)
        for _ in range(v // m):
            self.put(m, width)
        self.put(v % m, width)

    def data(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


def raw_file(head, colours, samples):
    header = bytearray(head)
    struct.pack_into("<H", header, 6, 0)
    return bytes(header) + colours + bytes(samples)


def encode(head, colours, samples, always_coded=False):
    bits_per_sample = struct.unpack_from("<h", head, 8)[0]
    m = [limit(w) for w in range(17)]
    counts, runs, cost = [0] * 511, [0] * 256, [0] * 17

    def tally(c):
        if c < 256:
            runs[c] += 1
        else:
            for w in range(1, 17):
                cost[w] += (c - 1) // m[w] + 1

    c = 0
    for k in range(1, len(samples)):
        d = samples[k - 1] - samples[k]
        counts[d + 255] += 1
        c += 1
        if d != 0:
            tally(c)
            c = 0
    if c != 0:
        tally(c)
    for w in range(1, 17):
        cost[w] += sum(((j - 1) // m[w] + 1) * runs[j] for j in range(1, 256))
        cost[w] *= w
    ranked, table = merge_sort(counts, range(511))

    best, u_best, n_best = bits_per_sample * len(samples), 8, 0
    for u in range(1, 9):
        for n in range(0, 17):
            if (u, n) == (8, 0):
                continue
            first = 0 if n == 0 else 1
            total = u * sum((r // m[u] + 1) * ranked[r] for r in range(first, 511))
            if n != 0:
                total += cost[n]
            if total < best:
                best, u_best, n_best = total, u, n

    if (u_best, n_best) == (8, 0):
        return raw_file(head, colours, samples)
    header = bytearray(head)
    struct.pack_into("<H", header, 6, 1)
    rank = [0] * 511
    for r, i in enumerate(table):
        rank[i] = r
    out = Bits()
    zeros = 0
    for k in range(1, len(samples)):
        d = samples[k - 1] - samples[k]
        if n_best == 0:
            out.escaped(rank[d + 255], u_best)
        elif d == 0:
            zeros += 1
        else:
            out.escaped(zeros, n_best)
            if u_best == 8:
                out.put(samples[k], 8)
            else:
                out.escaped(rank[d + 255], u_best)
            zeros = 0
    if n_best != 0:
        out.escaped(zeros, n_best)
    if 1 + len(out.data()) > len(samples) and not always_coded:
        return raw_file(head, colours, samples)
    preamble = struct.pack("<HH", u_best, n_best) + struct.pack("<511H", *table) + bytes([samples[0]])
    return bytes(header) + colours + preamble + out.data()


def main():
    # [--always-coded] pairs of names: RAW.vlk CODED.vlk [RAW.vlk CODED.vlk ...]
    names = sys.argv[1:]
    always_coded = names[:1] == ["--always-coded"]
    if always_coded:
        names = names[1:]
    for source, target in zip(names[0::2], names[1::2]):
        data = open(source, "rb").read()
        head, colours, samples = data[:256], data[256:1024], data[1024:]
        open(target, "wb").write(encode(head, colours, samples, always_coded))


main()
