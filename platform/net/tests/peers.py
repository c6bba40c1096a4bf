"""Scripted TCP peers for the socket tests, on loopback.

Usage: peers.py MODE [ARG]. Prints the listening port on the first line of
standard output, then serves until killed.

  echo [COUNT]  sends back everything, closes after the client's half-close
                (or after COUNT bytes)
  sink          reads nothing of the first connection until a second one
                comes in, then everything; prints "<bytes> <sha256>" when the
                client closes
  reset         accepts, reads a little, then resets the connection
  silent        accepts and never answers
  lines TEXT    sends TEXT (with \\r\\n escapes) and closes
  held TEXT     the same, but only once a second connection has come in
  acceptclose   accepts and closes every connection at once
  udpecho       a UDP socket that sends every datagram back
  socks5open [BOUND]
                a SOCKS 5 proxy that asks for no authentication, records the
                greeting in hex on standard output, answers a connect with
                the bound address BOUND (name10, the default: a 10-byte name;
                name255: a 255-byte name; ipv4; ipv6) followed by "early",
                and echoes afterwards
  socks5close STAGE
                a SOCKS 5 proxy that closes the connection at STAGE: greeting
                (once it has come), auth (after choosing user and password
                and reading them) or request (after choosing no
                authentication and reading the connect request)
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


def when_told(then):
    """The first connection waits until a second one comes in, then runs THEN."""
    lock, go, seen = threading.Lock(), threading.Event(), []

    def handler(conn):
        with lock:
            seen.append(conn)
            first = len(seen) == 1
        if not first:
            conn.close()
            go.set()
            return
        go.wait()
        then(conn)
    return handler


def sink():
    def read_all(conn):
        digest, total = hashlib.sha256(), 0
        for data in recv_all(conn):
            digest.update(data)
            total += len(data)
        print(total, digest.hexdigest(), flush=True)
        conn.close()
    return when_told(read_all)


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


def recv_exactly(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            break
        data += chunk
    return data


def recv_greeting(conn):
    head = recv_exactly(conn, 2)
    return head + recv_exactly(conn, head[1]) if len(head) == 2 else head


def recv_connect_request(conn):
    head = recv_exactly(conn, 5)
    return head + recv_exactly(conn, head[4] + 2)  # a name (type 3) and the port


BOUND_ADDRESSES = {
    "name10": b"\x03\x0abound.name",
    "name255": b"\x03\xff" + b"n" * 255,
    "ipv4": b"\x01\x7f\x00\x00\x01",
    "ipv6": b"\x04" + b"\x00" * 15 + b"\x01",
}


def socks5_open(bound):
    def handler(conn):
        print(recv_greeting(conn).hex(), flush=True)
        conn.sendall(b"\x05\x00")
        recv_connect_request(conn)
        conn.sendall(b"\x05\x00\x00" + BOUND_ADDRESSES[bound] + b"\x12\x34" + b"early")
        echo(conn)
    return handler


def socks5_close(stage):
    def handler(conn):
        recv_greeting(conn)
        if stage == "auth":
            conn.sendall(b"\x05\x02")
            conn.recv(1024)
        elif stage == "request":
            conn.sendall(b"\x05\x00")
            recv_connect_request(conn)
        conn.close()
    return handler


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
        "sink": sink,
        "reset": lambda: reset,
        "silent": lambda: silent,
        "lines": lambda: lines(arg),
        "held": lambda: when_told(lines(arg)),
        "acceptclose": lambda: accept_close,
        "socks5open": lambda: socks5_open(arg or "name10"),
        "socks5close": lambda: socks5_close(arg),
        "socks4": lambda: socks4(int(arg, 16)),
    }
    serve(handlers[mode](), 65536 if mode == "sink" else None)


if __name__ == "__main__":
    main()
