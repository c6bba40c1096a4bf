"""Scripted TCP peers for the socket tests, on loopback.

Usage: peers.py MODE [ARG]. Prints the listening port on the first line of
standard output, then serves until killed.

  echo [COUNT]  sends back everything, closes after the client's half-close
                (or after COUNT bytes)
  sink DELAY    reads nothing for DELAY seconds, then everything; prints
                "<bytes> <sha256>" when the client closes
  reset         accepts, reads a little, then resets the connection
  silent        accepts and never answers
  lines TEXT    sends TEXT (with \\r\\n escapes) and closes
  acceptclose   accepts and closes every connection at once
  udpecho       a UDP socket that sends every datagram back
  socks5open    a SOCKS 5 proxy that asks for no authentication, answers a
                connect with a bound address of type 3 and echoes afterwards
  socks4 REPLY  a SOCKS 4 proxy: records the request bytes in hex on standard
                output, answers 00 REPLY 0.. and on 0x5A echoes afterwards
"""
import hashlib
import socket
import struct
import sys
import threading


def serve(handler, receive_buffer=None):
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if receive_buffer:
        # Kept small so that the loopback buffers cannot swallow what is sent.
        server.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    server.bind(("127.0.0.1", 0))
    server.listen(4096)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=handler, args=(conn,), daemon=True).start()


def recv_all(conn):
    while True:
        data = conn.recv(65536)
        if not data:
            return
        yield data


def echo(conn, count=None):
    total = 0
    for data in recv_all(conn):
        conn.sendall(data)
        total += len(data)
        if count is not None and total >= count:
            break
    conn.close()


def sink(delay):
    def handler(conn):
        threading.Event().wait(delay)
        digest, total = hashlib.sha256(), 0
        for data in recv_all(conn):
            digest.update(data)
            total += len(data)
        print(total, digest.hexdigest(), flush=True)
        conn.close()
    return handler


def reset(conn):
    conn.recv(16)
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def silent(conn):
    threading.Event().wait()


def lines(text):
    def handler(conn):
        conn.sendall(text.encode().decode("unicode_escape").encode("latin-1"))
        conn.close()
    return handler


def accept_close(conn):
    conn.close()


def socks4(reply):
    def handler(conn):
        request = b""
        while len(request) < 9 or request[8:].count(b"\0") < (2 if request[4:8] == b"\0\0\0\1" else 1):
            data = conn.recv(1024)
            if not data:
                return
            request += data
        print(request.hex(), flush=True)
        conn.sendall(bytes([0, reply, 0, 0, 0, 0, 0, 0]))
        if reply == 0x5A:
            echo(conn)
        else:
            conn.close()
    return handler


def socks5_open(conn):
    greeting = conn.recv(3)
    conn.sendall(b"\x05\x00")
    request = conn.recv(1024)
    name = b"bound.name"
    conn.sendall(b"\x05\x00\x00\x03" + bytes([len(name)]) + name + b"\x12\x34" + b"early")
    echo(conn)


def udp_echo():
    server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    server.bind(("127.0.0.1", 0))
    print(server.getsockname()[1], flush=True)
    while True:
        data, sender = server.recvfrom(65536)
        server.sendto(data, sender)


def main():
    mode = sys.argv[1]
    if mode == "udpecho":
        return udp_echo()
    arg = sys.argv[2] if len(sys.argv) > 2 else None
    handlers = {
        "echo": lambda: (lambda conn: echo(conn, int(arg))) if arg else echo,
        "sink": lambda: sink(float(arg)),
        "reset": lambda: reset,
        "silent": lambda: silent,
        "lines": lambda: lines(arg),
        "acceptclose": lambda: accept_close,
        "socks5open": lambda: socks5_open,
        "socks4": lambda: socks4(int(arg, 16)),
    }
    serve(handlers[mode](), 65536 if mode == "sink" else None)


if __name__ == "__main__":
    main()
