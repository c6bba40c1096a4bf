"""SMTP peers that flood, trickle, stall or end lines with LF alone.

Usage: smtphostile.py MODE [--bind HOST] [--port PORT]. Prints the listening
port on the first line of standard output, then serves until killed.

  flood     sends "220-" continuation lines as fast as the client takes them,
            never the last line; prints "sent N" (bytes) once the client goes
  trickle   the same, a line every 50 ms
  stall     greets, accepts HELO, then answers nothing more
  lfonly    a server that ends every reply line with LF alone; each message
            it takes is printed as "message N" (its line count), each
            command as "> LINE"
"""
import socket
import sys
import threading
import time


def endless(conn, pause):
    sent = 0
    try:
        while True:
            line = b"220-still greeting %d\r\n" % sent
            conn.sendall(line)
            sent += len(line)
            if pause:
                time.sleep(pause)
    except OSError:
        print("sent", sent, flush=True)


def lines(conn):
    buffer = b""
    while True:
        data = conn.recv(65536)
        if not data:
            return
        buffer += data
        while b"\r\n" in buffer:
            line, buffer = buffer.split(b"\r\n", 1)
            yield line


def stall(conn):
    conn.sendall(b"220 stall.test\r\n")
    for line in lines(conn):
        if line.upper().startswith(b"HELO"):
            conn.sendall(b"250 hello\r\n")


def lfonly(conn):
    conn.sendall(b"220 lf.test ready\n")
    in_data, count = False, 0
    for line in lines(conn):
        if in_data:
            if line == b".":
                in_data = False
                print("message", count, flush=True)
                conn.sendall(b"250 taken\n")
            else:
                count += 1
            continue
        print(">", line.decode("latin-1"), flush=True)
        verb = line[:4].upper()
        if verb == b"DATA":
            in_data, count = True, 0
            conn.sendall(b"354 go on\n")
        elif verb == b"QUIT":
            conn.sendall(b"221 bye\n")
            return
        elif verb in (b"HELO", b"EHLO"):
            conn.sendall(b"250-lf.test\n250 8BITMIME\n")
        else:
            conn.sendall(b"250 ok\n")


def serve(conn, mode):
    with conn:
        if mode == "flood":
            endless(conn, 0)
        elif mode == "trickle":
            endless(conn, 0.05)
        elif mode == "stall":
            stall(conn)
        else:
            lfonly(conn)


def main():
    mode, host, port, rest = sys.argv[1], "127.0.0.1", 0, sys.argv[2:]
    while rest:
        option, value, rest = rest[0], rest[1], rest[2:]
        if option == "--bind":
            host = value
        elif option == "--port":
            port = int(value)
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((host, port))
    server.listen(16)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, mode), daemon=True).start()


main()
