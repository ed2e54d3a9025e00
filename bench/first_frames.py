"""What a user sees of a start-up, read off the screen: the first painted pixels and the moment the main window's
buttons and loading notice are drawn where they belong. Standard library only (bench/screen.py reads the X
server through libX11)."""

# The main window's buttons in client pixels at 15 twips a pixel (96 dpi), each with its face colour: two points
# inside each face, clear of the caption. Command2, Command31, Command32, Command1.
BUTTONS = [((4, 124), (85, 149), (128, 255, 128)), ((4, 244), (85, 277), (0, 255, 255)),
           ((4, 324), (85, 357), (0, 255, 255)), ((4, 452), (85, 477), (192, 255, 192))]
# The loading notice's caption (Label3 in Frame1), drawn in blue.
NOTICE = (464, 280, 337, 33)
NOTICE_BLUE_PIXELS = 20
PAINTED_SHARE = 0.5


def painted_share(row, baseline, left, width, y):
    """The share of the row's pixels that are neither black nor what the screen showed before the start."""
    if width <= 0:
        return 0.0
    painted = 0
    for x in range(left, left + width, 4):
        pixel = row.pixel(x, y)
        if pixel is not None and pixel != (0, 0, 0) and pixel != baseline.pixel(x, y):
            painted += 1
    return painted / float(len(range(left, left + width, 4)))


def buttons_in_place(strip, notice, client):
    """True when the four buttons show their colours at their places in the client area, and the notice's blue
    caption is there too."""
    cx, cy = client[0], client[1]
    for first, second, colour in BUTTONS:
        for x, y in (first, second):
            if strip.pixel(cx + x, cy + y) != colour:
                return False
    blue = 0
    nx, ny, nw, nh = NOTICE
    for y in range(cy + ny, cy + ny + nh):
        for x in range(cx + nx, cx + nx + nw, 2):
            p = notice.pixel(x, y)
            if p and p[2] >= 200 and p[0] <= 80 and p[1] <= 80:
                blue += 1
                if blue >= NOTICE_BLUE_PIXELS:
                    return True
    return False


class FrameWatch:
    """Polls the screen where the window settled at the previous start of the same program."""

    def __init__(self, screen, client, with_buttons):
        self.screen = screen
        self.client = client  # (x, y, width, height) of the settled client area
        self.with_buttons = with_buttons
        self.baseline = None
        self.first_paint = None
        self.buttons = None

    def _row(self):
        x, y, w, h = self.client
        return self.screen.grab(x, y + h // 2, w, 1), y + h // 2

    def take_baseline(self):
        self.baseline, _ = self._row()

    def done(self):
        return self.first_paint is not None and (self.buttons is not None or not self.with_buttons)

    def poll(self, now):
        x, y, w, h = self.client
        if self.first_paint is None:
            row, ry = self._row()
            if row and painted_share(row, self.baseline, x, w, ry) >= PAINTED_SHARE:
                self.first_paint = now
        if self.with_buttons and self.buttons is None:
            strip = self.screen.grab(x, y, 96, 490)
            nx, ny, nw, nh = NOTICE
            notice = self.screen.grab(x + nx, y + ny, nw, nh)
            if strip and notice and buttons_in_place(strip, notice, self.client):
                self.buttons = now
