"""What the benchmarks' little web sites share: a quiet threaded server on 127.0.0.1 and a handler that answers
with a whole body, uncached, and knows the maker's flag, notice and update pages."""

import http.server
import sys


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, handler):
        super().__init__(("127.0.0.1", 0), handler)

    def handle_error(self, request, client_address):
        # A browser that is stopped mid-request closes its connection: nothing to report in the table's output.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.server_address[1], path)


class PageHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def reply(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def reply_maker_page(self, path):
        """The maker's pages, quiet: the flag says "0", notice and update are empty; 404 for anything else."""
        if path == "/flag":
            self.reply(200, "text/plain; charset=utf-8", b"0")
        elif path in ("/notice", "/update"):
            self.reply(200, "text/html; charset=utf-8", b"<!DOCTYPE html><title>-</title><body></body>")
        else:
            self.reply(404, "text/plain", b"not found")

    def log_message(self, *args):
        pass
