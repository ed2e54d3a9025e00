"""Reading the X server's screen from Python through libX11 (ctypes, standard library only): fast enough to poll
every few milliseconds what a user would see during a start-up."""
import ctypes
import ctypes.util
import os

ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the data and the row length that reading pixels needs.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The root window of $DISPLAY. grab() returns a Region of 24-bit pixels."""

    def __init__(self):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self.xlib
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage = None  # a macro in Xlib; the image is freed through its own function pointer below
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x.XOpenDisplay(os.environ.get("DISPLAY", "").encode())
        if not self.display:
            raise RuntimeError("cannot open the X display")
        self.root = x.XDefaultRootWindow(self.display)

    def grab(self, left, top, width, height):
        image = self.xlib.XGetImage(self.display, self.root, left, top, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        im = image.contents
        if im.bits_per_pixel != 32:
            self._free(image)
            raise RuntimeError("expected a 24-bit screen in 32-bit pixels")
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        region = Region(left, top, im.width, im.height, im.bytes_per_line, data)
        self._free(image)
        return region

    def _free(self, image):
        # XImage's destroy_image is its 13th field after the 12 above and a few more: use XDestroyImage's
        # underlying call, XFree on the data and the structure, as Xlib's own _XDestroyImage does.
        self.xlib.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
        self.xlib.XFree(ctypes.cast(image, ctypes.c_void_p))

    def client_area(self, window):
        """(x, y, width, height) of a window on the screen, or None (xdotool 3.2016 counts the frame twice)."""
        x = self.xlib
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_ulong)]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        left, top, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not x.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(left), ctypes.byref(top),
                                       ctypes.byref(child)):
            return None
        root, gx, gy = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not x.XGetGeometry(self.display, window, ctypes.byref(root), ctypes.byref(gx), ctypes.byref(gy),
                              ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth)):
            return None
        return (left.value, top.value, width.value, height.value)

    def close(self):
        self.xlib.XCloseDisplay(self.display)


class Region:
    """Pixels of a grabbed rectangle, in screen coordinates."""

    def __init__(self, left, top, width, height, stride, data):
        self.left, self.top, self.width, self.height, self.stride, self.data = left, top, width, height, stride, data

    def pixel(self, x, y):
        """(r, g, b) at screen point (x, y), or None outside the region."""
        x -= self.left
        y -= self.top
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        at = y * self.stride + x * 4
        b, g, r = self.data[at], self.data[at + 1], self.data[at + 2]
        return (r, g, b)
