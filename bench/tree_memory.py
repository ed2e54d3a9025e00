"""Memory of a process tree with every physical page counted once: the union of the pages that the tree's
processes have resident, from /proc/PID/pagemap (needs root for the frame numbers). PSS would split a page shared
with a process outside the tree (another browser on a shared machine) and so depend on what else runs."""
import array
import os

PAGE = os.sysconf("SC_PAGE_SIZE")
PRESENT = 1 << 63
PFN_MASK = (1 << 55) - 1


def resident_ranges(pid):
    """(start, end) of each mapping with resident pages."""
    ranges = []
    current = None
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                head = line.split(" ", 1)[0]
                if "-" in head and not head.endswith(":"):
                    start, end = head.split("-")
                    current = (int(start, 16), int(end, 16))
                elif head == "Rss:" and current and int(line.split()[1]) > 0:
                    ranges.append(current)
    except OSError:
        pass
    return ranges


def physical_pages(pid, into):
    """Adds the frame numbers of pid's resident pages to the set; False when the kernel hides them."""
    seen_frame = False
    try:
        with open("/proc/%d/pagemap" % pid, "rb") as pagemap:
            for start, end in resident_ranges(pid):
                pagemap.seek(start // PAGE * 8)
                entries = array.array("Q")
                entries.frombytes(pagemap.read((end - start) // PAGE * 8))
                for entry in entries:
                    if entry & PRESENT:
                        frame = entry & PFN_MASK
                        if frame:
                            seen_frame = True
                            into.add(frame)
    except OSError:
        return False
    return seen_frame


def unique_kib(pids):
    """KiB of distinct physical pages resident in the processes, or None where the frame numbers are hidden."""
    frames = set()
    for pid in pids:
        if not physical_pages(pid, frames):
            return None
    return len(frames) * PAGE // 1024


def gl_driver(pid):
    """The OpenGL driver mapped into a process: 'llvmpipe (Mesa swrast_dri)', another DRI driver, or None."""
    try:
        with open("/proc/%d/maps" % pid) as f:
            maps = f.read()
    except OSError:
        return None
    for line in maps.splitlines():
        path = line.split()[-1] if line.split() else ""
        if path.endswith("_dri.so"):
            name = os.path.basename(path)
            return "llvmpipe (Mesa %s)" % name[:-3] if name.startswith("swrast") else name[:-3]
    return None
