#!/usr/bin/env python3
"""Stands between the game and a real speech-dispatcher server and writes down what was said.

Listens on a Unix socket; each client that connects is joined to the server at SERVER_SOCKET.
Before the client's first line, it asks the server for the connection's event notifications
(SET SELF NOTIFICATION ALL on), and keeps those events from the client, which never asked for
them unless it asked for them too: its own notification settings are answered here, so that
they never turn the proxy's off. Appended to LOG, one line each, with the wall-clock time in seconds first:

  TIME said ID TEXT   the server queued the client's message ID (its lines joined by spaces)
  TIME cancel         the client asked to cancel what it has being said
  TIME begin ID       the server began to say message ID
  TIME end ID         ... said it whole
  TIME cancelled ID   ... stopped it before its end

It ends by itself after LIFETIME seconds, so that no test can leave it behind.

Usage: speech-events-proxy.py SOCKET SERVER_SOCKET LOG [LIFETIME]
"""
import os
import socket
import sys
import threading
import time

EVENTS = {"701": "begin", "702": "end", "703": "cancelled"}


class Log:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8", buffering=1)
        self.lock = threading.Lock()

    def write(self, text):
        with self.lock:
            self.file.write(f"{time.time():.3f} {text}\n")


def lines_of(connection):
    """The CRLF-ended lines read from a socket, until it closes."""
    pending = b""
    while True:
        data = connection.recv(4096)
        if not data:
            return
        pending += data
        while b"\r\n" in pending:
            line, pending = pending.split(b"\r\n", 1)
            yield line.decode("utf-8", "replace")


def client_to_server(client, server, log, texts, wanted):
    """Forwards the client's lines, noting the cancels and each message's text."""
    in_message = False
    message = []
    try:
        for line in lines_of(client):
            if in_message:
                if line == ".":
                    texts.append(" ".join(message))
                    message = []
                    in_message = False
                else:
                    message.append(line[1:] if line.startswith("..") else line)
            elif line.upper() == "SPEAK":
                in_message = True
            elif line.upper().startswith("CANCEL"):
                log.write("cancel")
            elif line.upper().startswith("SET SELF NOTIFICATION "):
                kind, setting = line.split()[3:5]
                kinds = EVENTS.values() if kind.lower() == "all" else [kind.lower()]
                for each in kinds:
                    (wanted.add if setting.lower() == "on" else wanted.discard)(each)
                client.sendall(b"261 OK NOTIFICATION SET\r\n")
                continue
            server.sendall(line.encode() + b"\r\n")
    except OSError:
        pass
    for end in (server, client):
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def server_to_client(server, client, log, texts, wanted):
    """Forwards the server's replies; notes its events, forwarding only those the client wants."""
    event = []
    try:
        for line in lines_of(server):
            code, last = line[:3], line[3:4] == " "
            if code in EVENTS:
                event.append(line)
                if last:
                    log.write(f"{EVENTS[code]} {event[0][4:]}")
                    if EVENTS[code] in wanted:
                        client.sendall("".join(each + "\r\n" for each in event).encode())
                    event = []
                continue
            if code == "225" and not last and texts:
                log.write(f"said {line[4:]} {texts.pop(0)}")
            client.sendall(line.encode() + b"\r\n")
    except OSError:
        pass
    try:
        client.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass


def join(client, server_path, log):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.connect(server_path)
    server.sendall(b"SET SELF NOTIFICATION ALL on\r\n")
    reply = b""
    while b"\r\n" not in reply:
        reply += server.recv(1)
    texts, wanted = [], set()
    threading.Thread(target=server_to_client, args=(server, client, log, texts, wanted),
                     daemon=True).start()
    client_to_server(client, server, log, texts, wanted)


def main():
    socket_path, server_path, log_path = sys.argv[1:4]
    lifetime = float(sys.argv[4]) if len(sys.argv) > 4 else 300.0
    threading.Timer(lifetime, lambda: os._exit(0)).start()
    log = Log(log_path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(socket_path)
    listener.listen(4)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=join, args=(client, server_path, log), daemon=True).start()


if __name__ == "__main__":
    main()
