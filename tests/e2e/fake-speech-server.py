#!/usr/bin/env python3
"""A speech server that misbehaves on purpose, for the game's speech to be tried against.

Listens on a Unix socket and speaks just enough SSIP for libspeechd: every command gets a
success reply and each message (SPEAK, its lines, a lone ".") gets "225 OK MESSAGE QUEUED".
The text of each message received is appended to LOG, one message a line. How it misbehaves:

  die    once the first message is queued or the first cancel answered, closes the connection
         and exits
  stall  accepts connections and never answers anything
  hang   answers the connection's set-up, then nothing from the first message on
  late   answers each request one second late

It ends by itself after LIFETIME seconds whatever happens, so that no test can leave it behind.

Usage: fake-speech-server.py MODE SOCKET LOG [LIFETIME]
"""
import os
import socket
import sys
import threading
import time

REPLY_DELAY_SECONDS = 1.0


def replies_for(line, in_message, message):
    """The reply to one line of the client's, and whether a message's text follows."""
    if in_message:
        if line == ".":
            return b"225-1\r\n225 OK MESSAGE QUEUED\r\n", False
        message.append(line[1:] if line.startswith("..") else line)
        return None, True
    if line.upper() == "SPEAK":
        return b"230 OK RECEIVING DATA\r\n", True
    if line.upper() == "QUIT":
        return b"231 HAPPY HACKING\r\n", False
    return b"200 OK\r\n", False


def serve(connection, mode, log_path):
    try:
        answer(connection, mode, log_path)
    except OSError:
        pass  # the client went away, as the game does when it ends


def answer(connection, mode, log_path):
    reader = connection.makefile("rb")
    in_message = False
    message = []
    stalled = mode == "stall"
    for raw in reader:
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        stalled = stalled or (mode == "hang" and line.upper() == "SPEAK")
        if stalled:
            continue
        reply, now_in_message = replies_for(line, in_message, message)
        finished_message = in_message and not now_in_message
        in_message = now_in_message
        if finished_message:
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(" ".join(message) + "\n")
            message = []
        if reply is None:
            continue
        if mode == "late":
            time.sleep(REPLY_DELAY_SECONDS)
        dies = mode == "die" and (finished_message or line.upper().startswith("CANCEL"))
        # Gone before the client can send again, however quickly it does: its next write fails.
        if dies:
            connection.shutdown(socket.SHUT_RD)
        connection.sendall(reply)
        if dies:
            connection.close()
            os._exit(0)


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in ("die", "stall", "hang", "late"):
        sys.exit(__doc__)
    mode, socket_path, log_path = sys.argv[1:4]
    lifetime = float(sys.argv[4]) if len(sys.argv) == 5 else 120.0
    threading.Timer(lifetime, lambda: os._exit(0)).start()
    open(log_path, "w", encoding="utf-8").close()
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(socket_path)
    listener.listen(8)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, mode, log_path), daemon=True).start()


if __name__ == "__main__":
    main()
