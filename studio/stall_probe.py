#!/usr/bin/env python3
"""How long other local users can stall the studio: starts plexview --serve on a
copy of the examples and, for each way in, probes /api/menus every two seconds
while the connections are held, and after they are let go.

  studio/stall_probe.py BUILD_DIR [SECONDS]

Talks to 127.0.0.1 only; every phase is bounded by SECONDS (default 40)."""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

PROBE_EVERY = 2.0
PROBE_TIMEOUT = 3.0


def examples_copy(build):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'examples')
    work = tempfile.mkdtemp(prefix='plexview-stall-')
    for name in os.listdir(source):
        if re.search(r'\.(json|cfg|ICN)$', name, re.I):
            shutil.copy(os.path.join(source, name), work)
    for name in os.listdir(work):
        if name.endswith('.json'):
            subprocess.run([os.path.join(build, 'plexmenu/plexmenu'), 'build', name], cwd=work,
                           check=True, stdout=subprocess.DEVNULL)
    return work


class Studio:
    def __init__(self, build, work):
        self.child = subprocess.Popen([os.path.join(build, 'plexview/plexview'), '--serve', work],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.child.stdout.readline()
        m = re.search(r'http://127\.0\.0\.1:(\d+)/(\S*)', line)
        if not m:
            raise SystemExit('no address in: ' + line)
        self.port = int(m.group(1))
        rest = m.group(2)
        token = re.search(r'token=([0-9a-f]+)', rest).group(1)
        # Before the header, the token came as a cookie.
        if rest.startswith('?'):
            self.auth = 'Cookie: plexview_studio_%d=%s\r\n' % (self.port, token)
        else:
            self.auth = 'X-Plexview-Studio: %s\r\n' % token

    def request(self, path):
        return ('GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n%sConnection: close\r\n\r\n' %
                (path, self.port, self.auth)).encode()

    def ask(self, path, timeout=PROBE_TIMEOUT):
        """The reply's status and seconds taken, or None when none came in time."""
        start = time.monotonic()
        try:
            with socket.create_connection(('127.0.0.1', self.port), timeout=timeout) as s:
                s.settimeout(max(0.01, timeout - (time.monotonic() - start)))
                s.sendall(self.request(path))
                reply = b''
                while b'\r\n' not in reply:
                    left = timeout - (time.monotonic() - start)
                    if left <= 0:
                        return None
                    s.settimeout(left)
                    piece = s.recv(4096)
                    if not piece:
                        return None
                    reply += piece
                return int(reply.split(b' ')[1]), time.monotonic() - start
        except OSError:
            return None

    def stop(self):
        self.child.terminate()
        try:
            self.child.wait(10)
        except subprocess.TimeoutExpired:
            self.child.kill()


def probe(studio, seconds):
    """Answered probes out of those sent over `seconds`, and the slowest answer."""
    answered, sent, slowest = 0, 0, 0.0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        started = time.monotonic()
        sent += 1
        got = studio.ask('/api/menus')
        if got and got[0] == 200:
            answered += 1
            slowest = max(slowest, got[1])
        time.sleep(max(0.0, PROBE_EVERY - (time.monotonic() - started)))
    return '%d of %d answered, slowest %.2f s' % (answered, sent, slowest)


def slow_headers(studio, seconds):
    stop = threading.Event()
    sockets = []
    for _ in range(14):
        s = socket.create_connection(('127.0.0.1', studio.port))
        s.sendall(b'GET /api/menus HTTP/1.1\r\n')
        sockets.append(s)

    def drip():
        n = 0
        while not stop.wait(4.0):
            n += 1
            for s in sockets:
                try:
                    s.sendall(b'X-Drip-%d: 1\r\n' % n)
                except OSError:
                    pass
    t = threading.Thread(target=drip)
    t.start()
    result = probe(studio, seconds)
    stop.set()
    t.join()
    for s in sockets:
        s.close()
    return result


def idle_connections(studio, seconds):
    sockets = []
    for _ in range(1900):
        try:
            sockets.append(socket.create_connection(('127.0.0.1', studio.port), timeout=2))
        except OSError:
            break
    opened = len(sockets)
    result = probe(studio, seconds)
    for s in sockets:
        s.close()
    return '%d opened; %s' % (opened, result)


def waits_closed(studio, seconds):
    version = 1
    with socket.create_connection(('127.0.0.1', studio.port)) as s:
        s.sendall(studio.request('/api/wait?since=0'))
        m = re.search(rb'"version":(\d+)', s.recv(65536))
        version = int(m.group(1)) if m else 1
    sockets = []
    for _ in range(12):
        s = socket.create_connection(('127.0.0.1', studio.port))
        s.sendall(studio.request('/api/wait?since=%d' % version))
        sockets.append(s)
    time.sleep(1)
    for s in sockets:
        s.close()
    start = time.monotonic()
    first = None
    while time.monotonic() - start < seconds:
        got = studio.ask('/api/menus')
        if got and got[0] == 200:
            first = time.monotonic() - start
            break
        time.sleep(0.2)
    after = probe(studio, min(seconds, 10))
    return 'first answer %s after the close; then %s' % (
        'never (%d s)' % seconds if first is None else '%.2f s' % first, after)


def main():
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 40
    work = examples_copy(build)
    try:
        for name, scenario in [('14 slow-header connections', slow_headers),
                               ('1,900 idle connections', idle_connections),
                               ('12 /api/wait closed at once', waits_closed)]:
            studio = Studio(build, work)
            try:
                print('%s: %s' % (name, scenario(studio, seconds)), flush=True)
            finally:
                studio.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
