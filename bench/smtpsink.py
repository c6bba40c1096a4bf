"""An SMTP sink on loopback for the mail benchmark: takes every message and
keeps nothing. Prints its port, then "message BYTES" for each message taken.

Usage: smtpsink.py
"""
import socket
import sys
import threading


def session(conn):
    with conn:
        conn.sendall(b"220 sink ready\r\n")
        buffer = b""
        while True:
            while b"\r\n" not in buffer:
                data = conn.recv(65536)
                if not data:
                    return
                buffer += data
            line, buffer = buffer.split(b"\r\n", 1)
            verb = line[:4].upper()
            if verb == b"DATA":
                conn.sendall(b"354 go on\r\n")
                size, tail = len(buffer), buffer[-5:]
                # The message ends at a line holding "." alone; only the end is looked at.
                while not (b"\r\n" + tail).endswith(b"\r\n.\r\n"):
                    data = conn.recv(1 << 20)
                    if not data:
                        return
                    size += len(data)
                    tail = (tail + data)[-5:]
                buffer = b""
                print("message", size, flush=True)
                conn.sendall(b"250 taken\r\n")
            elif verb == b"QUIT":
                conn.sendall(b"221 bye\r\n")
                return
            else:
                conn.sendall(b"250 ok\r\n")


def main():
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=session, args=(conn,), daemon=True).start()


main()
