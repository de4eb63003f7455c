#!/usr/bin/python3
"""Rewrites a zip so that its bytes depend on nothing but what it holds.

    normalize_zip.py ZIP [SOURCE_DATE_EPOCH]

CPack's zip lists the files in the order the file system returns them and
stores local times, so the same files packed on another machine or in
another time zone give another zip. Here the entries come in byte order of
their names, every entry carries the source date (as UTC; left as it is
when none is given), folders and programs get mode 755 and other files 644,
and no extra fields are written. The contents are kept as they are.
"""
import os
import sys
import time
import zipfile

S_IFDIR, S_IFREG = 0o040000, 0o100000
MSDOS_DIRECTORY = 0x10
UNIX = 3


def normalized_info(old, date_time):
    info = zipfile.ZipInfo(old.filename, date_time=date_time)
    info.create_system = UNIX
    if old.is_dir():
        info.external_attr = (S_IFDIR | 0o755) << 16 | MSDOS_DIRECTORY
        info.compress_type = zipfile.ZIP_STORED
    else:
        executable = (old.external_attr >> 16) & 0o111
        info.external_attr = (S_IFREG | (0o755 if executable else 0o644)) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def normalize(path, epoch=None):
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    entries.sort(key=lambda entry: entry[0].filename.encode("utf-8"))
    stamp = time.gmtime(epoch)[:6] if epoch is not None else None
    temporary = path + ".normalizing"
    with zipfile.ZipFile(temporary, "w") as target:
        for old, data in entries:
            target.writestr(normalized_info(old, stamp or old.date_time), data, compresslevel=9)
    os.replace(temporary, path)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: normalize_zip.py ZIP [SOURCE_DATE_EPOCH]")
    epoch = int(sys.argv[2]) if len(sys.argv) == 3 and sys.argv[2] else None
    normalize(sys.argv[1], epoch)


if __name__ == "__main__":
    main()
