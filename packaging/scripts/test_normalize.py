#!/usr/bin/python3
"""Tests of normalize_zip.py, normalize_ar.py and normalize_tar.py: two
packages of the same files, packed in other orders, at other times, by
other users and with other modes, come out byte for byte alike."""
import contextlib
import io
import os
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import normalize_ar  # noqa: E402
import normalize_tar  # noqa: E402
import normalize_zip  # noqa: E402

EPOCH = 1797619649  # 2026-12-18 18:47:29 UTC
FILES = {"Tobrel-1/": None, "Tobrel-1/Tobrel.EXE": b"MZ program", "Tobrel-1/README.txt": b"read me\r\n"}


def make_zip(path, order, date_time, modes):
    with zipfile.ZipFile(path, "w") as z:
        for name in order:
            info = zipfile.ZipInfo(name, date_time=date_time)
            info.create_system = 3
            info.external_attr = modes[name] << 16
            z.writestr(info, FILES[name] or b"", zipfile.ZIP_DEFLATED)


@contextlib.contextmanager
def local_time_zone(zone):
    """The process's local time zone is `zone` meanwhile."""
    saved = os.environ.get("TZ")
    os.environ["TZ"] = zone
    time.tzset()
    try:
        yield
    finally:
        if saved is None:
            del os.environ["TZ"]
        else:
            os.environ["TZ"] = saved
        time.tzset()


class NormalizeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_order_times_and_modes_no_longer_show(self):
        a, b = self.path("a.zip"), self.path("b.zip")
        make_zip(a, ["Tobrel-1/", "Tobrel-1/Tobrel.EXE", "Tobrel-1/README.txt"], (2026, 12, 19, 3, 47, 28),
                 {"Tobrel-1/": 0o040775, "Tobrel-1/Tobrel.EXE": 0o100775, "Tobrel-1/README.txt": 0o100664})
        make_zip(b, ["Tobrel-1/README.txt", "Tobrel-1/", "Tobrel-1/Tobrel.EXE"], (2030, 1, 1, 0, 0, 0),
                 {"Tobrel-1/": 0o040700, "Tobrel-1/Tobrel.EXE": 0o100700, "Tobrel-1/README.txt": 0o100600})
        with open(a, "rb") as f, open(b, "rb") as g:
            self.assertNotEqual(f.read(), g.read())
        for path in (a, b):
            normalize_zip.normalize(path, EPOCH)
        with open(a, "rb") as f, open(b, "rb") as g:
            self.assertEqual(f.read(), g.read())

    def test_sorted_by_name_at_the_source_date_in_utc_with_plain_modes(self):
        # Packed in time zones off UTC by a part of an hour, either way (POSIX
        # zone strings: no zone files needed), the time is still UTC.
        for zone in ("NPT-5:45", "NST3:30", "UTC0"):
            with self.subTest(zone=zone), local_time_zone(zone):
                self.check_sorted_at_the_source_date_in_utc_with_plain_modes()

    def check_sorted_at_the_source_date_in_utc_with_plain_modes(self):
        path = self.path("z.zip")
        make_zip(path, ["Tobrel-1/Tobrel.EXE", "Tobrel-1/README.txt", "Tobrel-1/"], (2027, 6, 1, 12, 0, 0),
                 {"Tobrel-1/": 0o040700, "Tobrel-1/Tobrel.EXE": 0o100750, "Tobrel-1/README.txt": 0o100600})
        normalize_zip.normalize(path, EPOCH)
        with zipfile.ZipFile(path) as z:
            infos = z.infolist()
            self.assertEqual([i.filename for i in infos],
                             ["Tobrel-1/", "Tobrel-1/README.txt", "Tobrel-1/Tobrel.EXE"])
            # In UTC, to the two seconds a zip's time can hold.
            self.assertEqual({i.date_time for i in infos}, {(2026, 12, 18, 18, 47, 28)})
            self.assertEqual([i.external_attr >> 16 for i in infos], [0o040755, 0o100644, 0o100755])
            self.assertEqual({i.extra for i in infos}, {b""})
            for name, data in FILES.items():
                if data is not None:
                    self.assertEqual(z.read(name), data)

    def test_without_a_source_date_each_entry_keeps_its_time(self):
        path = self.path("t.zip")
        make_zip(path, ["Tobrel-1/Tobrel.EXE"], (2027, 6, 1, 12, 0, 0), {"Tobrel-1/Tobrel.EXE": 0o100755})
        normalize_zip.normalize(path)
        with zipfile.ZipFile(path) as z:
            self.assertEqual(z.infolist()[0].date_time, (2027, 6, 1, 12, 0, 0))


def ar_member(name, mode, data):
    header = (name.ljust(16) + "1797619649".ljust(12) + "0".ljust(6) + "0".ljust(6) +
              mode.ljust(8) + str(len(data)).ljust(10) + "`\n").encode()
    return header + data + b"\n" * (len(data) % 2)


class NormalizeArTest(unittest.TestCase):
    def archive(self, mode):
        return b"!<arch>\n" + b"".join(ar_member(name, mode, data) for name, data in [
            ("debian-binary", b"2.0\n"), ("control.tar.gz", b"odd"), ("data.tar.gz", b"even")])

    def test_member_modes_of_any_umask_become_644(self):
        group_writable, plain = self.archive("100664"), self.archive("100644")
        self.assertNotEqual(group_writable, plain)
        self.assertEqual(normalize_ar.normalize(group_writable), plain)
        self.assertEqual(normalize_ar.normalize(plain), plain)

    def test_a_member_of_odd_size_is_followed_by_its_padding(self):
        archive = self.archive("100600")
        self.assertEqual(len(normalize_ar.normalize(archive)), len(archive))
        self.assertEqual(normalize_ar.normalize(archive).count(b"100644  "), 3)

    def test_other_files_are_refused(self):
        with self.assertRaises(ValueError):
            normalize_ar.normalize(b"PK\3\4 a zip")
        with self.assertRaises(ValueError):
            normalize_ar.normalize(self.archive("100644")[:-30])  # a header cut short
        with self.assertRaises(ValueError):
            normalize_ar.normalize(self.archive("100644")[:-3])  # a member cut short


# name: (type, mode, data or link target)
TREE = {
    "tobrel-1/": (tarfile.DIRTYPE, 0o775, None),
    "tobrel-1/tools/": (tarfile.DIRTYPE, 0o700, None),
    "tobrel-1/tools/test.sh": (tarfile.REGTYPE, 0o764, b"#!/bin/sh\n"),
    "tobrel-1/README.md": (tarfile.REGTYPE, 0o600, b"# Tobrel\n"),
    "tobrel-1/readme": (tarfile.SYMTYPE, 0o777, "README.md"),
    "tobrel-1/SOURCE_DATE_EPOCH": (tarfile.REGTYPE, 0o664, b"1797619649\n"),
}


def make_tar(path, order, mtime, user, tree=TREE):
    with tarfile.open(path, "w:xz", format=tarfile.GNU_FORMAT) as t:
        for name in order:
            kind, mode, data = tree[name]
            info = tarfile.TarInfo(name.rstrip("/"))
            info.type, info.mode, info.mtime = kind, mode, mtime
            info.uid, info.gid, info.uname, info.gname = user
            if kind == tarfile.SYMTYPE:
                info.linkname = data
            elif kind == tarfile.REGTYPE:
                info.size = len(data)
            t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)


class NormalizeTarTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_order_times_owners_and_modes_no_longer_show(self):
        a, b = self.path("a.tar.xz"), self.path("b.tar.xz")
        make_tar(a, list(TREE), 1797700000.5, (1000, 1000, "ham", "ham"))
        make_tar(b, sorted(TREE, reverse=True), 1600000000, (0, 0, "root", "root"))
        with open(a, "rb") as f, open(b, "rb") as g:
            self.assertNotEqual(f.read(), g.read())
        for path in (a, b):
            normalize_tar.normalize(path, EPOCH)
        with open(a, "rb") as f, open(b, "rb") as g:
            self.assertEqual(f.read(), g.read())

    def test_sorted_by_name_at_the_source_date_owned_by_0_with_plain_modes(self):
        path = self.path("t.tar.xz")
        make_tar(path, list(TREE), 1600000000, (1000, 1000, "ham", "ham"))
        normalize_tar.normalize(path, EPOCH)
        with tarfile.open(path, "r:xz") as t:
            members = t.getmembers()
            self.assertEqual([m.name for m in members], [
                "tobrel-1", "tobrel-1/README.md", "tobrel-1/SOURCE_DATE_EPOCH", "tobrel-1/readme",
                "tobrel-1/tools", "tobrel-1/tools/test.sh"])
            self.assertEqual({(m.mtime, m.uid, m.gid, m.uname, m.gname) for m in members},
                             {(EPOCH, 0, 0, "", "")})
            self.assertEqual({m.name: m.mode for m in members}, {
                "tobrel-1": 0o755, "tobrel-1/README.md": 0o644, "tobrel-1/SOURCE_DATE_EPOCH": 0o644,
                "tobrel-1/readme": 0o777, "tobrel-1/tools": 0o755, "tobrel-1/tools/test.sh": 0o755})
            self.assertEqual(t.getmember("tobrel-1/readme").linkname, "README.md")
            self.assertTrue(t.getmember("tobrel-1/readme").issym())
            for name, (kind, _, data) in TREE.items():
                if kind == tarfile.REGTYPE:
                    self.assertEqual(t.extractfile(name).read(), data)

    def test_without_a_source_date_each_entry_keeps_its_time(self):
        path = self.path("k.tar.xz")
        make_tar(path, ["tobrel-1/README.md"], 1600000000, (0, 0, "", ""))
        normalize_tar.normalize(path)
        with tarfile.open(path, "r:xz") as t:
            self.assertEqual(t.getmember("tobrel-1/README.md").mtime, 1600000000)

    def test_other_entries_and_doubled_names_are_refused(self):
        tree = dict(TREE, **{"tobrel-1/fifo": (tarfile.FIFOTYPE, 0o644, None)})
        path = self.path("f.tar.xz")
        make_tar(path, ["tobrel-1/README.md", "tobrel-1/fifo"], 1600000000, (0, 0, "", ""), tree)
        with self.assertRaises(ValueError):
            normalize_tar.normalize(path, EPOCH)
        make_tar(path, ["tobrel-1/README.md", "tobrel-1/README.md"], 1600000000, (0, 0, "", ""))
        with self.assertRaises(ValueError):
            normalize_tar.normalize(path, EPOCH)


if __name__ == "__main__":
    unittest.main()
